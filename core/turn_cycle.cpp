// Handing the turn from player to player, the forced sale, the final phase
// and the game clock.
#include "core/board.h"
#include "core/engine.h"
#include "core/journal.h"
#include "core/sounds.h"

namespace kap {

// Writes the active player to the store under "Gamer".
void Engine::PublishActivePlayer() {
  Store().WriteInt("Gamer", state_.ActivePlayer);
}

// Switches off every action image for both players.
void Engine::DisableAllActions() {
  for (int p = 1; p <= 2; ++p) {
    for (const auto& spec : kActionImages) SetActionImage(p, spec.action, false);
  }
}

// Decides who moves next. A player held at the police cell loses a turn, and the hold counts down
// by one, but only while the other player stands elsewhere. When both stand on the police cell, no
// turn is skipped.
void Engine::EndTurn(int player, TurnEnd how) {
  const Int police = kPoliceCell;
  if (player == 1) {
    if (state_.Position[2] == police && state_.PoliceHold[2] > 0 && state_.Position[1] != police) {
      SetPoliceHold(2, state_.PoliceHold[2] - 1);
      Note(2, "пропускает ход: задержан полицией");
      GiveTurn(1);
    } else {
      GiveTurn(2);
    }
    return;
  }
  // A throw that has just put player 2 under the full hold of 2 hands the turn to player 1 without
  // counting it down.
  if (how == TurnEnd::Throw && state_.Position[2] == police && state_.PoliceHold[2] == 2) {
    GiveTurn(1);  // player 2 has just been detained by this move
    return;
  }
  if (state_.Position[1] == police && state_.PoliceHold[1] > 0 && state_.Position[2] != police) {
    SetPoliceHold(1, state_.PoliceHold[1] - 1);
    Note(1, "пропускает ход: задержан полицией");
    GiveTurn(2);
    return;
  }
  GiveTurn(1);
  // Reached when no turn is skipped. Ending player 2's turn by a throw, a buy, a firm sale or a
  // branch clears player 1's hold.
  const bool clears = how == TurnEnd::Throw || how == TurnEnd::Buy || how == TurnEnd::SellFirm ||
                      how == TurnEnd::Branch;
  if (clears) SetPoliceHold(1, 0);
}

// Observers hear of the handover before any state changes.
void Engine::GiveTurn(int player) {
  TellObservers([&](GameObserver& o) { o.TurnHandedOver(*this, player); });
  if (player == 2 && state_.VsComputer == 1) display_.player_panel_enabled = false;
  state_.ActivePlayer = player;
  // Counts turns begun in debt. The fifth one in a row (DebtTurns reaches 5) forces a sale, and
  // cash that is still negative afterwards means bankruptcy, which returns before the panel is
  // refreshed.
  if (state_.Cash[player] < 0) {
    state_.DebtTurns[player] += 1;
    if (state_.DebtTurns[player] > 4) {
      Note(player, "долг слишком долго: фирмы продаются за долги");
      // ForcedSale moves Position across the cells it sells and leaves CurrentCell back at its
      // starting value, so copying it back puts the player where they stood.
      state_.CurrentCell = state_.Position[player];
      ForcedSale(player);
      state_.Position[player] = state_.CurrentCell;
      if (state_.Cash[player] < 0) {
        Bankruptcy(player);
        return;
      }
    }
  } else {
    state_.DebtTurns[player] = 0;
  }
  // The dice keep their last faces until their next throw, so a person can
  // see what was thrown, also by the computer.
  Hooks().RefreshActionPanel();
  // The computer's move starts only after the panel has been refreshed.
  if (player == 2 && state_.VsComputer == 1) Hooks().ComputerTurn();
}

// Sells the player's firms one by one until cash is no longer negative. Plain firms in groups
// without a monopoly go first; only then are monopoly cells sold. Each sale goes through the hooks
// with the player placed on the cell, followed by a 500 ms pause.
void Engine::ForcedSale(int player) {
  const Int kept_cell = state_.CurrentCell;
  state_.ActivePlayer = player;
  PublishActivePlayer();
  // Once cash is non-negative: restores CurrentCell, clears AutoSale and the debt count, and ends
  // the sale.
  auto solvent = [&] {
    if (state_.Cash[player] < 0) return false;
    state_.CurrentCell = kept_cell;
    state_.AutoSale = 0;
    state_.DebtTurns[player] = 0;
    return true;
  };

  // Cells before the first firm see kNoGroup.
  Int group = kNoGroup;  // a special cell keeps the previous group
  for (int cell = 1; cell <= kCellCount; ++cell) {
    state_.CurrentCell = cell;
    if (IsFirm(cell)) group = GroupOfCell(cell);
    if (state_.CellState[cell] == player && MonopolyOf(state_, group) == 0) {
      state_.Position[player] = cell;
      state_.AutoSale = 1;
      state_.StandGroup[player] = group;
      Hooks().SellFirm(player);
      Wait(500);
      if (solvent()) return;
    }
  }
  for (int cell = 1; cell <= kCellCount; ++cell) {
    if (IsFirm(cell)) group = GroupOfCell(cell);
    const Int code = state_.CellState[cell];
    if (code == StateFor(player, 2) || code == StateFor(player, 3) ||
        (code == player && MonopolyOf(state_, group) == 1)) {
      state_.CurrentCell = cell;
      state_.Position[player] = cell;
      state_.AutoSale = 1;
      Hooks().SellMonopoly(player);
      Wait(500);
      if (solvent()) return;
    }
  }
  state_.CurrentCell = kept_cell;
}

// Runs only when all kFirmCount firms are bought, and the latch makes it run once per game.
void Engine::StartFinalPhase() {
  if (state_.FirmsBought != kFirmCount || state_.FinalPhaseLatch != 0) return;
  state_.FinalPhaseLatch = 1;
  state_.FinalPhase = 1;
  services_.pacing.StartTimer(TimerId::FinalCountdown, 1000);
  display_.final_bar.visible = true;
  display_.countdown_label.visible = true;
  // 3600 seconds on the bar match 59 minutes and 60 seconds on the counters.
  display_.final_bar.maximum = 3600;
  state_.FinalMinutes = 59;
  state_.FinalSeconds = 60;
  // Shop locks are lifted for both players when the final phase opens.
  state_.ShopLocked[1] = state_.ShopLocked[2] = 0;
  Note("Все фирмы проданы: начался финал, 60 минут");
  Voice(sounds::kFinalPhaseVoice);
}

// Advances the clock by one second, carrying into minutes and hours. Hours are not capped.
void Engine::GameClock() {
  if (++state_.ClockSeconds > 59) {
    state_.ClockSeconds = 0;
    if (++state_.ClockMinutes > 59) {
      state_.ClockMinutes = 0;
      ++state_.ClockHours;
    }
  }
  display_.clock_label.text = GameClockText();
  // The player panel stays disabled while the computer is the active player.
  display_.player_panel_enabled = !(state_.ActivePlayer == 2 && state_.VsComputer == 1);
}

}  // namespace kap
