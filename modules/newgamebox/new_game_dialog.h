#pragma once

#include <cstdint>
#include <memory>

#include "core/seams/randomness.h"
#include "modules/common/module_skeleton.h"
#include "modules/newgamebox/new_game_choice.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kap::newgamebox {

// The new-game dialog: two names, person or computer as player 2, who moves
// first. Whatever happens the game starts, so closing it without "Начать"
// keeps the last game's players.
class NewGameDialog : public modules::ModuleDialog {
  Q_OBJECT
 public:
  NewGameDialog(QWidget* owner, GameStore& store, Randomness& toss);

  // How long the toss's result stays on screen before the dialog closes.
  static constexpr int kTossShowMs = 1200;
  static constexpr int kTossFlips = 10;
  static constexpr int kTossFlipMs = 90;

 protected:
  void WriteLastAnswers(GameStore& store) override;

 private:
  void OpponentChanged();
  void Start();

  Randomness& toss_;
  Choice last_;
  Choice chosen_;
  int dice_ = 0;
  bool started_ = false;
  QLineEdit* name1_ = nullptr;
  QLineEdit* name2_ = nullptr;
  QRadioButton* person_ = nullptr;
  QRadioButton* computer_ = nullptr;
  QRadioButton* first1_ = nullptr;
  QRadioButton* first2_ = nullptr;
  QRadioButton* toss_choice_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QString typed_name2_;
};

// The module's call: the dialog over the owner, with a clock-seeded toss.
void Run(std::uint32_t owner);
// The same with a given toss (tests).
void Run(std::uint32_t owner, Randomness& toss);

}  // namespace kap::newgamebox
