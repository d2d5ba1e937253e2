#pragma once

#include <functional>

#include "core/engine.h"

namespace kap {

// The player actions of the action panel: buying and building, selling,
// credit, transfers and time, the firm exchange and the panel's states.
// Each handler acts for one player on the firm under that player's token.
class PlayerActions : public TurnHooks {
 public:
  explicit PlayerActions(Engine& engine);

  // The computer opponent's turn, plugged in by the computer library.
  void SetComputerTurn(std::function<void()> turn) { computer_turn_ = std::move(turn); }

  // Operations, by player.
  void Buy(int player);
  void BuildBranch(int player);
  void OpenShop(int player);
  void SellFirm(int player) override;
  void SellMonopoly(int player) override;
  Money LiquidateGroup();
  void TakeLoan(int player);
  void Repay(int player);
  void Transfer(int player);
  void BuyTime(int player);
  void Throw(int player) { engine_.ThrowDie(player); }

  // TurnHooks
  void RefreshActionPanel() override;
  void OfferFirmExchange() override;
  void ComputerTurn() override;

  // The handlers of the twenty action images, by their control names.
  void RxSpeedButton1Click7() { Throw(1); }
  void RxSpeedButton9Click() { Throw(2); }
  void RxSpeedButton1Click() { Buy(1); }
  void RxSpeedButton16Click() { Buy(2); }
  void RxSpeedButton2Click() { BuildBranch(1); }
  void RxSpeedButton15Click() { BuildBranch(2); }
  void RxSpeedButton8Click() { OpenShop(1); }
  void RxSpeedButton13Click() { OpenShop(2); }
  void RxSpeedButton3Click() { SellFirm(1); }
  void RxSpeedButton14Click() { SellFirm(2); }
  void RxSpeedButton17Click() { SellMonopoly(1); }
  void RxSpeedButton21Click() { SellMonopoly(2); }
  void RxSpeedButton5Click() { TakeLoan(1); }
  void RxSpeedButton10Click() { TakeLoan(2); }
  void RxSpeedButton6Click() { Repay(1); }
  void RxSpeedButton11Click() { Repay(2); }
  void RxSpeedButton7Click() { Transfer(1); }
  void RxSpeedButton12Click() { Transfer(2); }
  void RxSpeedButton18Click() { BuyTime(1); }
  void RxSpeedButton22Click() { BuyTime(2); }

  // Runs the handler of an action image for a player.
  void Click(int player, Action action);

 private:
  // After a loan visit the computer throws its die at once.
  void ComputerThrowsAfterLoan();
  void ActFor(int player);

  Engine& engine_;
  GameState& state_;
  DisplayModel& display_;
  std::function<void()> computer_turn_;
};

}  // namespace kap
