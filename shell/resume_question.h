#pragma once

class QWidget;

namespace kap {
class Game;
}

namespace kap::shell {

inline constexpr const char* kResumeCaption = "Продолжить партию?";

// At the start, when the last game was not finished: asks whether to
// continue it (Да, the default, restores it as a load does; Нет removes
// it and the intro stays). Nothing is asked when there is no autosave.
void OfferToResume(QWidget* parent, Game& game);

}  // namespace kap::shell
