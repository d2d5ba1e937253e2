#pragma once

// The token-speed slider (RxSlider1, hint "Скорость перемещения фишек").
// The window sets it up once with ConfigureSpeedSlider, sends each change to
// the game (SetSpeedSlider, which sets StepDelay) and shows the value and
// the enabled state the display model holds (speed_slider,
// speed_panel_enabled: disabled until a game starts or is loaded).

#include <QSlider>

namespace kap::sound {

inline constexpr int kSpeedMin = 101;
inline constexpr int kSpeedMax = 300;
inline constexpr int kSpeedStep = 20;
inline constexpr int kSpeedStart = 200;

void ConfigureSpeedSlider(QSlider& slider);

}  // namespace kap::sound
