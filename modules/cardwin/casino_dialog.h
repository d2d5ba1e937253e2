#pragma once

#include <cstdint>

#include "modules/common/module_skeleton.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace kap::cardwin {

// The casino's invitation: play twenty-one or walk on, and the stake. When
// the computer landed here it decides by its rule, shows it and closes.
class CasinoDialog : public modules::ModuleDialog {
  Q_OBJECT
 public:
  CasinoDialog(QWidget* owner, GameStore& store);

  static constexpr int kThinkMs = 700;  // the computer "thinks"
  static constexpr int kShowMs = 1300;  // its decision stays on screen

 protected:
  void WriteLastAnswers(GameStore& store) override;

 private:
  void Play();
  void ComputerDecides();

  int cash_ = 0;
  bool computer_ = false;
  bool decided_ = false;  // the computer has shown its choice
  int stake_ = 0;         // 0: not playing
  QSpinBox* stake_box_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* pass_ = nullptr;
};

void Run(std::uint32_t owner);

}  // namespace kap::cardwin
