#pragma once

#include "computer/game.h"

class QWidget;

namespace kap::shell {

// A person's commands that cannot be taken back. The computer and the
// headless runner act through the rules directly and are never asked.
enum class Irreversible { SellMonopoly, FinishGame };

// Whether the command would change a running game now; a click the door
// would refuse anyway, or a finish on the intro or winner panel, asks nothing.
bool NeedsConfirmation(const Game& game, Irreversible what, int player = 0);

// Asks once in a question box (Да / Нет, Нет by default and on Escape)
// when the command needs it. True: go on; false: leave everything as it is
// (also after a "Да" when the game has moved on while the box was open).
bool MayGoAhead(QWidget* parent, const Game& game, Irreversible what, int player = 0);

}  // namespace kap::shell
