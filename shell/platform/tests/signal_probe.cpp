// Takes over the display like the game does and waits to be ended by a
// signal. Prints "changed <0|1> <width>x<height>" once the change is done.
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

#include "persistence/display_mode.h"
#include "shell/platform/desktop_display_mode.h"
#include "shell/platform/termination_guard.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  std::unique_ptr<kap::platform::DesktopDisplayMode> mode =
      kap::platform::CreateDesktopDisplayMode();
  kap::platform::TerminationGuard guard([&mode] { mode->RestoreDesktop(); });
  const bool changed = kap::SetDisplayMode(*mode, 1024, 768);
  const kap::ScreenSize size = mode->DesktopSize();
  std::printf("changed %d %dx%d\n", changed ? 1 : 0, size.width, size.height);
  std::fflush(stdout);
  // Never ends by itself within a test's time.
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
