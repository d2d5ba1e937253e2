// Takes over the display like the game does and waits to be ended by a
// signal. Prints "changed <0|1> <width>x<height>" once the change is done.
// With "--exit-while-restoring" giving the desktop back ends in exit(1), as
// Xlib's error handler does, while a static object that aborts at exit is
// alive (a thread still running); with "--throw-while-restoring" it throws.
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "persistence/display_mode.h"
#include "shell/platform/desktop_display_mode.h"
#include "shell/platform/termination_guard.h"

namespace {
struct AbortsAtExit {
  ~AbortsAtExit() { std::abort(); }
};
}  // namespace

int main(int argc, char** argv) {
  const char* how = argc > 1 ? argv[1] : "";
  const bool exits = std::strcmp(how, "--exit-while-restoring") == 0;
  const bool throws = std::strcmp(how, "--throw-while-restoring") == 0;
  if (exits) static AbortsAtExit trap;
  QGuiApplication app(argc, argv);
  std::unique_ptr<kap::platform::DesktopDisplayMode> mode =
      kap::platform::CreateDesktopDisplayMode();
  kap::platform::TerminationGuard guard([&mode, exits, throws] {
    mode->RestoreDesktop();
    if (exits) std::exit(1);
    if (throws) throw std::runtime_error("X went away");
  });
  const bool changed = kap::SetDisplayMode(*mode, 1024, 768);
  const kap::ScreenSize size = mode->DesktopSize();
  std::printf("changed %d %dx%d\n", changed ? 1 : 0, size.width, size.height);
  std::fflush(stdout);
  // Never ends by itself within a test's time.
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
