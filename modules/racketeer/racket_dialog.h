#pragma once

#include <cstdint>

#include "modules/common/module_skeleton.h"
#include "modules/racketeer/racket_choice.h"

class QLabel;
class QPushButton;

namespace kap::racketeer {

// The mafia's visit: pay the demand or send a guard. There is no walking
// away: Esc does nothing, and closing the window pays.
class RacketDialog : public modules::ModuleDialog {
  Q_OBJECT
 public:
  RacketDialog(QWidget* owner, GameStore& store);

  static constexpr int kThinkMs = 700;
  static constexpr int kShowMs = 1300;

 protected:
  void WriteLastAnswers(GameStore& store) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Choose(Answer answer);
  void ComputerDecides();

  Racket asked_;
  bool computer_ = false;
  bool decided_ = false;  // the computer has shown its choice
  Answer answer_ = Answer::Pay;
  QLabel* message_ = nullptr;
  QPushButton* pay_ = nullptr;
  QPushButton* guard_ = nullptr;
};

void Run(std::uint32_t owner);

}  // namespace kap::racketeer
