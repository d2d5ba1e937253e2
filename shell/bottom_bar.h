#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "core/display_model.h"
#include "shell/board_layout.h"

namespace kap::shell {

class Pictures;

// A two-state switch (RxSwitch): a checkable button drawn as a toggle.
class Switch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit Switch(QWidget* parent);
  QSize sizeHint() const override { return {54, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The final-phase bar (ProgressCyl1), a cylinder filled to its position.
class CylinderBar : public QWidget {
 public:
  explicit CylinderBar(QWidget* parent) : QWidget(parent) {}
  void SetView(const BarView& view);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BarView view_;
};

// The analogue clock (RxClock1). It ticks only while it is shown.
class AnalogClock : public QWidget {
 public:
  explicit AnalogClock(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer tick_;
};

// The bottom bar (Panel2) with its controls in their order, placed from the
// layout table at the bar's scale.
class BottomBar : public QWidget {
  Q_OBJECT
 public:
  BottomBar(const Pictures& pictures, QWidget* parent);

  QToolButton* Button(layout::BarItem item) const;
  Switch* MultiplayerSwitch() const { return multiplayer_; }
  Switch* AnimationSwitch() const { return animation_; }
  Switch* MusicSwitch() const { return music_; }
  QSlider* SpeedSlider() const { return speed_; }
  QLabel* ClockLabel() const { return clock_label_; }
  AnalogClock* Clock() const { return clock_; }

  // Brings the controls in line with the model; changes from code do not
  // emit the controls' signals.
  void Sync(const DisplayModel& model);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* MakeButton(layout::BarItem item, const char* picture, const QString& hint,
                          const QString& name);

  std::array<QWidget*, layout::kBarItemCount> items_{};
  QLabel* clock_label_;
  AnalogClock* clock_;
  Switch* multiplayer_;
  CylinderBar* final_bar_;
  QLabel* countdown_;
  QSlider* speed_;
  Switch* animation_;
  Switch* music_;
};

}  // namespace kap::shell
