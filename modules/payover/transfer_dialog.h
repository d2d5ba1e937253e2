#pragma once

#include <cstdint>

#include "modules/common/module_skeleton.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace kap::payover {

// Hands money to the opponent. The amount is checked here; the game applies
// whatever comes back in "MoneyToCompetitor".
class TransferDialog : public modules::ModuleDialog {
  Q_OBJECT
 public:
  TransferDialog(QWidget* owner, GameStore& store);

  static constexpr int kShowMs = 1500;

 protected:
  void WriteLastAnswers(GameStore& store) override;

 private:
  void Send();

  int player_ = 1;
  int cash_ = 0;
  bool to_computer_ = false;
  int amount_ = 0;  // 0: nothing handed over
  QSpinBox* amount_box_ = nullptr;
  QLabel* message_ = nullptr;
};

void Run(std::uint32_t owner);

}  // namespace kap::payover
