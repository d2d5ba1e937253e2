#include "sim/person_policy.h"

#include "core/board.h"
#include "sim/module_visits.h"

namespace kap::sim {

PersonPolicy::PersonPolicy(HeadlessGame& game) : game_(game) {
  auto& modules = *game_.modules;
  modules.SetDefault(ModuleId::CardWin, [](GameStore& store) {
    const int player = store.ReadInt("Gamer");
    const bool plays = store.ReadInt(player == 1 ? "NAL1" : "NAL2") > 50000;
    store.WriteInt("Casino", plays ? 1 : 0);
    if (plays) store.WriteInt("Stavka", 10000);
  });
  modules.SetDefault(ModuleId::CardRoom, [this](GameStore& store) {
    VisitCardRoom(game_, store, nullptr, /*person_draws_below=*/17);
  });
  modules.SetDefault(ModuleId::Racketeer, [](GameStore& store) {
    const int guards = store.ReadInt("Protection");
    if (guards > 0) {
      store.WriteInt("Obrok", 0);
      store.WriteInt("Protection", guards - 1);
    }
  });
  modules.SetDefault(ModuleId::RaceTrack, [this](GameStore& store) {
    store.WriteInt("Win", 5000 * game_.draws.Uniform(-2, 2));
  });
  modules.SetDefault(ModuleId::StrongBox, [](GameStore& store) {
    store.WriteInt(store.ReadInt("Gamer") == 1 ? "SafPutOut1" : "SafPutOut2", 0);
  });
  modules.SetDefault(ModuleId::SwapDesk, [this](GameStore& store) {
    if (++exchanges_ % 2 == 0) return;  // declined
    store.WriteInt("exchng", 1);        // accepted, the money as it stands
  });
}

Action PersonPolicy::PlayTurn() {
  ++turns_;
  // A person takes a moment between two clicks; the window's timers run
  // meanwhile (the owed amounts and the store's figures are refreshed).
  game_.clock.PumpingDelay(kThinkMs);
  Engine& engine = game_.GetEngine();
  const GameState& s = engine.State();
  const int c = s.Position[1];
  const Money price = NominalPrice(c);
  const Int code = s.CellState[c];
  const std::int64_t cash = s.Cash[1];
  const bool loan = s.LoanActive[1] == 1;
  const Int group = IsFirm(c) ? GroupOfCell(c) : kNoGroup;
  // The handler runs whether or not its image is offered, so self-play also
  // reaches the handlers' own refusals (the window's door would stop a click
  // on a grey image before it).
  auto act = [&](Action action) {
    engine.Entry([&] { game_.Actions().Click(1, action); });
    return action;
  };

  if (loan && cash - s.LoanOwed[1] >= 150000) {
    const DeskChoice choice{DeskChoice::Kind::PayAll, 0};
    QueueLoanDeskVisit(game_, choice);
    return act(Action::Repay);
  }
  if (loan && cash - s.LoanOwed[1] >= 60000 && s.LoanAmount[1] >= 5000 && !part_refused_) {
    // The desk's minimum: a fifth of the principal, rounded.
    const Money part =
        static_cast<Money>(DivRoundHalfEven(std::int64_t{s.LoanAmount[1]} * 20, 100));
    const Money before = s.LoanAmount[1];
    const DeskChoice choice{DeskChoice::Kind::Part, std::max<Money>(part, 1000)};
    QueueLoanDeskVisit(game_, choice);
    act(Action::Repay);
    // A part the desk refuses (the owed amount itself, say) is not tried again
    // until the loan changes.
    part_refused_ = s.LoanAmount[1] == before && s.LoanActive[1] == 1;
    return Action::Repay;
  }
  part_refused_ = part_refused_ && loan;
  if (cash < 0 && code == 1 && MonopolyOf(s, group) == 0) return act(Action::Sell);
  if (cash < -100000 && Owner(code) == 1 && MonopolyOf(s, group) == 1) {
    return act(Action::SellMonopoly);
  }
  if (cash < 40000 && !loan) {
    const DeskChoice choice{DeskChoice::Kind::Take, 200000};
    QueueLoanDeskVisit(game_, choice);
    return act(Action::TakeLoan);
  }
  const std::int64_t shop_cost = std::int64_t{price} * 2;
  if (!loan && cash >= shop_cost + 50000 &&
      ((code == 3 && s.FinalPhase == 1) ||
       (code == 5 && s.ShopCount[c] < 10 && s.ShopLocked[1] == 0))) {
    return act(Action::Shop);
  }
  if (!loan && code == 1 && MonopolyOf(s, s.StandGroup[1]) == 1 && cash >= price / 2 + 50000) {
    return act(Action::Branch);
  }
  if (code == 0 && price != 0 && cash >= std::int64_t{price} + 20000 && s.BuyLocked[1] == 0) {
    return act(Action::Buy);
  }
  if (s.FinalPhase == 1 && s.Capital[1] < s.Capital[2] && cash > 400000 && s.FinalMinutes < 10) {
    return act(Action::BuyTime);
  }
  if (turns_ % 25 == 0 && cash > 300000) {
    game_.modules->QueueAnswer(ModuleId::PayOver, {{"MoneyToCompetitor", 5000}});
    return act(Action::Transfer);
  }
  return act(Action::Throw);
}

}  // namespace kap::sim
