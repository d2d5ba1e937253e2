#pragma once

#include <string>
#include <vector>

#include "core/money.h"
#include "sim/headless_game.h"

namespace kap::sim {

// A person's choice at the loan desk, as a scenario writes it.
struct DeskChoice {
  enum class Kind { Take, Refuse, PayAll, Part, Exit } kind = Kind::Refuse;
  Money amount = 0;  // the size to take or the part to pay
};

// Visits of the two delivered modules, run for real on their models: the
// computer decides by itself; a person's choices come from the script.
void VisitLoanDesk(HeadlessGame& game, GameStore& store, const DeskChoice* choice);
// Queues a person's visit to the loan desk for the desk's next call.
void QueueLoanDeskVisit(HeadlessGame& game, DeskChoice choice);

// Card-room moves of a person: "draw" or "stand". A hand the moves leave
// undecided stands. Without moves, a person with `person_draws_below` set
// draws while below it and then stands (0: the person does nothing).
void VisitCardRoom(HeadlessGame& game, GameStore& store, const std::vector<std::string>* moves,
                   int person_draws_below = 0);
// Queues a person's card-room moves for the room's next call.
void QueueCardRoomVisit(HeadlessGame& game, std::vector<std::string> moves);

}  // namespace kap::sim
