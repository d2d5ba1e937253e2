// What the cell a token stops on does.
#include "core/board.h"
#include "core/engine.h"
#include "core/journal.h"
#include "core/sounds.h"

namespace kap {

// Runs the stopping cell's effects in a fixed order, then records the stand group, offers an
// exchange against the computer and ends the turn with a throw. Each check rereads Position,
// because the lottery can move the token back before the later checks run.
void Engine::ResolveLanding(int player) {
  const int opponent = Opponent(player);
  GameStore& store = Store();

  if (state_.Position[player] == kLotteryCell) {
    LotteryEvent(player);
    // LotteryEvent only fills the pending amounts, and they are credited here; both are 0 when
    // nothing was won.
    AddMoney(player, state_.PendingCash, state_.PendingCapital);
  }

  const Int cell = state_.Position[player];
  // No rent is charged while the owner sits on the police cell. Otherwise the full rent moves from
  // the payer's cash and capital to the owner's.
  if (Owner(state_.CellState[cell]) == opponent && state_.Position[opponent] != kPoliceCell) {
    Effect(sounds::kCharge);
    const Money rent = RentOf(cell, state_.CellState[cell], state_.ShopCount[cell]);
    AddMoney(player, -std::int64_t{rent}, -std::int64_t{rent});
    AddMoney(opponent, rent, rent);
    Note(player, "платит за " + JournalCell(cell) + " " + JournalAmount(rent) + " игроку " +
                     display_.players[opponent].name);
  }

  struct Bank {
    Int cell;
    Money bonus;
  };
  // Bank cells pay a fixed bonus: stopping on cell 22 adds 30000 to both cash and capital.
  for (const Bank bank : {Bank{9, 20000}, Bank{22, 30000}, Bank{31, 35000}}) {
    if (state_.Position[player] == bank.cell) {
      AddMoney(player, bank.bonus, bank.bonus);
      Effect(sounds::kBonus);
      Note(player, "банк " + JournalChange(bank.bonus));
    }
  }

  // This is paid on top of anything the walk credited when its last step landed on START.
  if (state_.Position[player] == kStartCell) {
    AddMoney(player, 25000, 25000);
    Effect(sounds::kBonus);
    Note(player, "остановка на СТАРТе " + JournalChange(25000));
  }

  const Int here = state_.Position[player];
  // Casino cells 10 and 35 act only with cash above 5000, so exactly 5000 skips them. CardRoom
  // runs only when CardWin leaves Casino at 1.
  if ((here == 10 || here == 35) && state_.Cash[player] > 5000) {
    CallModule(ModuleId::CardWin, main_window_);
    if (store.ReadInt("Casino") == 1) {
      CallModule(ModuleId::CardRoom, main_window_);
      const Money win = store.ReadInt("Win");
      state_.CasinoStake = store.ReadInt("Stavka");
      // Win and Stavka are zeroed so that a later casino visit does not read this round's values.
      store.WriteInt("Win", 0);
      store.WriteInt("Stavka", 0);
      // The net is computed in 64 bits: a win of 0 with a stake of 20000 gives -20000, taken from
      // both cash and capital.
      const std::int64_t net = std::int64_t{win} - state_.CasinoStake;
      AddMoney(player, net, net);
      Note(player, net > 0   ? "казино: выигрыш " + JournalAmount(net)
                   : net < 0 ? "казино: проигрыш " + JournalAmount(-net)
                             : "казино: при своих");
    }
    // EventAmount is cleared on these cells whether or not the casino ran.
    state_.EventAmount = 0;
  }

  if (state_.Position[player] == 5 || state_.Position[player] == 23) {
    Effect(sounds::kSurprise);
    // DrawSurprise leaves a signed amount in EventAmount, which is credited and then reset so that
    // no later step sees it.
    DrawSurprise(player);
    AddMoney(player, state_.EventAmount, state_.EventAmount);
    Note(player, "сюрприз " + JournalChange(state_.EventAmount));
    state_.EventAmount = 0;
  }

  if (state_.Position[player] == kMafiaCell) {
    Effect(sounds::kMafia);
    store.WriteInt("Protection", state_.Guards[player]);
    services_.draws.Reseed();
    // The demand is 5000 times 1..10, so it runs from 5000 to 50000, and it is passed to the
    // module as Obrok.
    state_.RacketDemand = 5000 * services_.draws.Uniform(1, 10);
    store.WriteInt("Obrok", state_.RacketDemand);
    CallModule(ModuleId::Racketeer, kNoOwner);
    state_.EventAmount = store.ReadInt("Obrok");
    // An Obrok of 0 read back means nothing is paid. Only then does the module's Protection value
    // become the new guard count.
    if (state_.EventAmount == 0) {
      state_.Guards[player] = store.ReadInt("Protection");
      store.WriteInt("Protection", 0);
    }
    AddMoney(player, -std::int64_t{state_.EventAmount}, -std::int64_t{state_.EventAmount});
    Note(player, state_.EventAmount == 0 ? std::string("мафия: охрана защитила")
                                         : "мафия: откуп " + JournalAmount(state_.EventAmount));
    state_.EventAmount = 0;
  }

  if (state_.Position[player] == kStrongboxCell) {
    Effect(sounds::kStrongbox);
    store.WriteInt("Kredit", state_.LoanAmount[2]);
    CallModule(ModuleId::StrongBox, kNoOwner);
    // Each player's safe result comes from its own store slot, which is zeroed after reading so
    // that it is counted once.
    const char* taken = player == 1 ? "SafPutOut1" : "SafPutOut2";
    state_.EventAmount = store.ReadInt(taken);
    store.WriteInt(taken, 0);
    AddMoney(player, state_.EventAmount, state_.EventAmount);
    Note(player, state_.EventAmount == 0 ? std::string("сейф: без изменений")
                                         : "сейф " + JournalChange(state_.EventAmount));
    state_.EventAmount = 0;
  }

  if (state_.Position[player] == kPoliceCell) {
    // A hold of 2 is the top of the 0..2 range the invariants allow.
    SetPoliceHold(player, 2);
    Note(player, "задержан полицией");
    if (player == 2) Wait(100);
  }

  state_.CurrentCell = state_.Position[player];
  // StandGroup changes only on firm cells, so after a stop on a special cell it keeps the last
  // firm's group.
  if (IsFirm(state_.CurrentCell)) state_.StandGroup[player] = GroupOfCell(state_.CurrentCell);

  if (state_.VsComputer == 1) Hooks().OfferFirmExchange();
  EndTurn(player, TurnEnd::Throw);
}

// Fills PendingCash and PendingCapital for the caller to credit, and both start at 0. In variant 2
// it may instead walk the token back.
void Engine::LotteryEvent(int player) {
  state_.PendingCash = state_.PendingCapital = 0;
  // Variants 4 and up go straight to the race; variants 1 to 3 throw the two lottery dice first.
  bool race = state_.Variant >= 4;
  if (state_.Variant <= 3) {
    StartRolling(DieId::Lottery1);
    StartRolling(DieId::Lottery2);
    Wait(2000);
    StopRolling(DieId::Lottery1);
    StopRolling(DieId::Lottery2);
    Wait(1000);
    const int a = display_.lottery.face1;
    const int b = display_.lottery.face2;
    const std::string faces = "лото: выпало " + std::to_string(a) + " и " + std::to_string(b);
    // A double pays 150000 and returns at once, so no race follows even in variant 3.
    if (a == b) {
      Note(player, faces + ", дубль " + JournalChange(150000));
      state_.PendingCash += 150000;
      state_.PendingCapital += 150000;
      display_.lottery.picture_shown = true;
      Effect(sounds::kBonus);
      Wait(1000);
      display_.lottery.picture_shown = false;
      return;
    }
    if (state_.Variant == 2) {
      // Back by the sum of the faces: it ends on 28..36, so never on the
      // police cell and never across START.
      for (int i = 0; i < a + b; ++i) {
        Effect(player == 1 ? sounds::kStep1 : sounds::kStep2);
        state_.Position[player] -= 1;
        // Each reverse step undoes MoveToken's forward step: down (dy +72) for cells above 34, and
        // right (dx +72) for the rest.
        if (state_.Position[player] > 34) {
          StepToken(player, 0, 72);
        } else {
          StepToken(player, 72, 0);
        }
        Wait(state_.StepDelay);
        // Passing back over the loan cell sets SkipLoanLap, so the next forward arrival there
        // charges no lap.
        if (state_.Position[player] == state_.LoanCell[player]) state_.SkipLoanLap[player] = 1;
      }
      ShowStandingCell(player);
      Note(player, faces + ", ход назад: " + std::to_string(a + b) + ", фишка на " +
                       JournalCell(state_.Position[player]));
      return;
    }
    // Variant 3 goes on to the race, and variant 1 ends here with no win.
    race = state_.Variant == 3;
    Note(player, faces + (race ? "" : ", без выигрыша"));
  }
  // The race needs at least 1 in cash; otherwise both pending amounts stay 0.
  if (!race || state_.Cash[player] < 1) return;
  CallModule(ModuleId::RaceTrack, kNoOwner);
  state_.PendingCash = state_.PendingCapital = Store().ReadInt("Win");
  Note(player, "скачки " + JournalChange(state_.PendingCash));
}

}  // namespace kap
