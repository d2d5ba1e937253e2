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
  void RxSpeedButton1Click7() { Click(1, Action::Throw); }
  void RxSpeedButton9Click() { Click(2, Action::Throw); }
  void RxSpeedButton1Click() { Click(1, Action::Buy); }
  void RxSpeedButton16Click() { Click(2, Action::Buy); }
  void RxSpeedButton2Click() { Click(1, Action::Branch); }
  void RxSpeedButton15Click() { Click(2, Action::Branch); }
  void RxSpeedButton8Click() { Click(1, Action::Shop); }
  void RxSpeedButton13Click() { Click(2, Action::Shop); }
  void RxSpeedButton3Click() { Click(1, Action::Sell); }
  void RxSpeedButton14Click() { Click(2, Action::Sell); }
  void RxSpeedButton17Click() { Click(1, Action::SellMonopoly); }
  void RxSpeedButton21Click() { Click(2, Action::SellMonopoly); }
  void RxSpeedButton5Click() { Click(1, Action::TakeLoan); }
  void RxSpeedButton10Click() { Click(2, Action::TakeLoan); }
  void RxSpeedButton6Click() { Click(1, Action::Repay); }
  void RxSpeedButton11Click() { Click(2, Action::Repay); }
  void RxSpeedButton7Click() { Click(1, Action::Transfer); }
  void RxSpeedButton12Click() { Click(2, Action::Transfer); }
  void RxSpeedButton18Click() { Click(1, Action::BuyTime); }
  void RxSpeedButton22Click() { Click(2, Action::BuyTime); }

  // Runs the handler of an action image for a player, then tells the
  // observer (the self-play harness checks the game after every handler).
  void Click(int player, Action action);
  void SetObserver(std::function<void(int player, Action action)> observer) {
    observer_ = std::move(observer);
  }

 private:
  void ActFor(int player);

  Engine& engine_;
  GameState& state_;
  DisplayModel& display_;
  std::function<void()> computer_turn_;
  std::function<void(int, Action)> observer_;
};

}  // namespace kap
