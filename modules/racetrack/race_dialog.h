#pragma once

#include <cstdint>

#include "core/seams/randomness.h"
#include "modules/common/module_skeleton.h"
#include "modules/racetrack/race_model.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace kap::racetrack {

class Track;

// The race of the surprise and the lottery: pick a runner, stake, watch.
// "Win" gets the signed result. The outcome is fixed when the bet is placed,
// so closing the window during the race does not undo it.
class RaceDialog : public modules::ModuleDialog {
  Q_OBJECT
 public:
  RaceDialog(QWidget* owner, GameStore& store, Randomness& draws);

  static constexpr int kTickMs = 70;
  static constexpr int kThinkMs = 900;    // the computer's bet stays readable
  static constexpr int kResultMs = 1800;  // the computer's result, then it closes

 protected:
  void WriteLastAnswers(GameStore& store) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Start();
  void Place(const Bet& bet);
  void Tick();
  void Finish();
  void ComputerBets();

  Randomness& draws_;
  int cash_ = 0;
  bool computer_ = false;
  bool racing_ = false;
  Bet bet_;
  Race race_;
  int frame_ = 0;
  int result_ = 0;
  Track* track_ = nullptr;
  QButtonGroup* picks_ = nullptr;
  QSpinBox* stake_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* leave_ = nullptr;
  QTimer* ticker_ = nullptr;
};

void Run(std::uint32_t owner);
void Run(std::uint32_t owner, Randomness& draws);

}  // namespace kap::racetrack
