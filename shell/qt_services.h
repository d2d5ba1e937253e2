#pragma once

#include <QPointer>
#include <QWidget>

#include "core/seams/calendar.h"
#include "core/seams/dialogs.h"
#include "core/seams/sound.h"
#include "persistence/display_mode.h"

namespace kap::shell {

inline constexpr const char* kApplicationTitle = "Kapitalia New";

// Message boxes over the main window (or centred when there is none yet).
class QtDialogs : public Dialogs {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  void MessageBox(std::string_view caption, std::string_view text, BoxIcon icon) override;
  // The run time's box: the application title, the error icon and the message.
  void ErrorBox(std::string_view text) override;

 private:
  QPointer<QWidget> parent_;
};

// The local wall clock.
class SystemCalendar : public Calendar {
 public:
  double TimeOfDay() override;
  CalendarDate Today() override;
};

// Plays nothing; stands in until the sound library is linked.
class SilentSound : public SoundOutput {
 public:
  void PlayEffect(std::string_view) override {}
  void PlayVoice(std::string_view) override {}
};

// A desktop whose mode is never changed: the screen size is read, a mode
// test fails, so the window keeps the desktop as it is.
class FixedDisplayMode : public DisplayModeService {
 public:
  ScreenSize DesktopSize() override;
  bool TestMode(int, int, int, int) override { return false; }
  bool ApplyMode(int, int, int, int) override { return false; }
};

}  // namespace kap::shell
