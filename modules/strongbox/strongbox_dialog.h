#pragma once

#include <cstdint>

#include "modules/common/module_skeleton.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace kap::strongbox {

// The acting player's strongbox: take out any part of it. For the computer
// the dialog empties it by itself and closes.
class StrongboxDialog : public modules::ModuleDialog {
  Q_OBJECT
 public:
  StrongboxDialog(QWidget* owner, GameStore& store);

  static constexpr int kThinkMs = 700;
  static constexpr int kShowMs = 1300;

 protected:
  void WriteLastAnswers(GameStore& store) override;

 private:
  void Take();
  void ComputerDecides();

  int player_ = 1;
  bool computer_ = false;
  bool decided_ = false;  // the computer has shown its choice
  int content_ = 0;
  int taken_ = 0;
  QSpinBox* amount_ = nullptr;
  QLabel* message_ = nullptr;
};

void Run(std::uint32_t owner);

}  // namespace kap::strongbox
