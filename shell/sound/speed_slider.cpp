/*
 * Puts a slider in its start state: horizontal, range 101 to 300, arrow and page keys both move by
 * 20, value 200, disabled.
 */
#include "shell/sound/speed_slider.h"

namespace kap::sound {

void ConfigureSpeedSlider(QSlider& slider) {
  slider.setOrientation(Qt::Horizontal);
  slider.setRange(kSpeedMin, kSpeedMax);
  slider.setSingleStep(kSpeedStep);
  slider.setPageStep(kSpeedStep);
  slider.setValue(kSpeedStart);
  slider.setToolTip(QStringLiteral("Скорость перемещения фишек"));
  slider.setAccessibleName(QStringLiteral("Скорость перемещения фишек"));
  slider.setEnabled(false);
}

}  // namespace kap::sound
