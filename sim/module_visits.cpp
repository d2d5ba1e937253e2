/*
 * Runs one visit of the loan desk or the card room on the module's own model: the model decides
 * for the computer, and otherwise a scripted choice or a draw threshold drives it. Each visit ends
 * with the dialog shut, whichever path it took. The Queue functions wrap a visit in a behaviour
 * that the module table runs on that module's next call. The lambdas capture the game by reference
 * and the choice or moves by copy, so the game must outlive the queued entry.
 */
#include "sim/module_visits.h"

#include "modules/cardroom/card_room.h"
#include "modules/loandesk/loan_desk.h"

namespace kap::sim {

void VisitLoanDesk(HeadlessGame& game, GameStore& store, const DeskChoice* choice) {
  LoanDesk desk(store, game.clock, game.sound);
  desk.Enter();
  desk.Show();
  if (desk.Closed()) return;      // the computer has decided
  if (choice == nullptr) return;  // nobody answers: the dialog writes nothing
  switch (choice->kind) {
    case DeskChoice::Kind::Take:
      // Starts at item 1 because item 0 is what Refuse selects. It selects every item whose size
      // equals the amount, so if no size matches, nothing is selected before Confirm.
      for (int item = 1; item < LoanDesk::kItemCount; ++item) {
        if (LoanDesk::kSizes[static_cast<std::size_t>(item)] == choice->amount) desk.Select(item);
      }
      desk.Confirm();
      break;
    case DeskChoice::Kind::Refuse:
      desk.Select(0);
      desk.Confirm();
      break;
    case DeskChoice::Kind::PayAll:
      desk.PayAll();
      break;
    case DeskChoice::Kind::Part:
      desk.StartPart();
      desk.ConfirmPart(choice->amount);
      break;
    case DeskChoice::Kind::Exit:
      desk.Exit();
      break;
  }
  // A press the desk did not take (a disabled button, a refused amount)
  // leaves the dialog open; the person then leaves.
  if (!desk.Closed()) {
    if (desk.RepaymentMode()) {
      desk.Exit();
    } else {
      desk.Close();
    }
  }
}

void QueueLoanDeskVisit(HeadlessGame& game, DeskChoice choice) {
  game.modules->QueueBehaviour(ModuleId::LoanDesk, [&game, choice](GameStore& store) {
    VisitLoanDesk(game, store, &choice);
  });
}

void QueueCardRoomVisit(HeadlessGame& game, std::vector<std::string> moves) {
  game.modules->QueueBehaviour(
      ModuleId::CardRoom, [&game, moves](GameStore& store) { VisitCardRoom(game, store, &moves); });
}

void VisitCardRoom(HeadlessGame& game, GameStore& store, const std::vector<std::string>* moves,
                   int person_draws_below) {
  CardRoom room(store, game.clock, game.sound, game.draws);
  room.Enter();
  room.Open();
  if (room.Closed()) return;  // the computer's hand
  if (moves == nullptr) {
    if (person_draws_below == 0) return;
    // Draws until the person holds two cards, then while the total is below the threshold. With a
    // threshold of 17, two cards totalling 15 draw once more. The loop stops as soon as the result
    // is no longer Open.
    while (room.GetResult() == CardRoom::Result::Open &&
           (room.GetView().player.size() < 2 || room.PlayerTotal() < person_draws_below)) {
      room.DrawForPlayer();
    }
    if (room.GetResult() == CardRoom::Result::Open) room.Stand();
    room.Exit();
    return;
  }
  // Moves after the hand is decided are skipped, and words other than draw and stand do nothing.
  for (const std::string& move : *moves) {
    if (room.GetResult() != CardRoom::Result::Open) break;
    if (move == "draw") room.DrawForPlayer();
    if (move == "stand") room.Stand();
  }
  if (room.GetResult() == CardRoom::Result::Open) room.Stand();
  room.Exit();
}

}  // namespace kap::sim
