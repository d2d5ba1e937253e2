#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "modules/common/module_skeleton.h"

class QPushButton;
class QTimer;

namespace kap::luckybox {

// The event's text as the game writes it ("\r" breaks lines) made ready
// for a label.
QString ShownText(const std::string& stored);

// Shows the drawn surprise. When the computer drew it, the dialog counts
// down on its button and closes by itself.
class SurpriseDialog : public modules::ModuleDialog {
  Q_OBJECT
 public:
  SurpriseDialog(QWidget* owner, GameStore& store);

  static constexpr int kComputerSeconds = 4;

 private:
  void Tick();

  QPushButton* ok_ = nullptr;
  QTimer* countdown_ = nullptr;
  int left_ = kComputerSeconds;
};

void Run(std::uint32_t owner);

}  // namespace kap::luckybox
