#pragma once

// Drives the real program from outside, as a person at a desktop would: a
// private Xvfb, the program started on it from a throwaway copy of its
// folder, and clicks and keys sent through XTest. Shared by the end-to-end
// test and the window soak bench.

#include <QPoint>
#include <QProcess>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace kap::testing {

using XWindowId = unsigned long;

// A program this process starts ends with it, even when this process is
// killed (a timeout): no game or X server is left running.
void EndsWithThisProcess(QProcess& process);

// Asks `done` every 100 ms until it holds or `limit` passes.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

// A throwaway copy of the program folder, with no store and no autosave.
std::filesystem::path CopyProgramFolder(const std::filesystem::path& program);

class XDriver {
 public:
  // A private Xvfb that picks its own display; nullptr (and why) when it
  // does not start or XTest is missing.
  static std::unique_ptr<XDriver> Start(std::string* error);
  ~XDriver();
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;

  QString DisplayName() const { return display_name_; }
  // The environment for a program started on this display from `folder`:
  // a session bus address that fails at once. Without one, libdbus forks
  // to autolaunch a bus on the X display, and a fork in a multithreaded
  // sanitizer build can deadlock in the child.
  QProcessEnvironment ProgramEnvironment(const std::filesystem::path& folder) const;

  std::string Name(XWindowId w);
  // Mapped top-level windows (there is no window manager: the root's children).
  std::vector<XWindowId> Shown();
  std::optional<XWindowId> Find(const std::string& title);
  // Shown windows with a title other than `main`: dialogs and boxes.
  std::vector<XWindowId> Others(XWindowId main);
  QPoint Origin(XWindowId w);
  void Click(QPoint at);
  // A key by its X name ("Return", "Escape", "n"), with Ctrl if asked.
  void Press(const char* key, bool ctrl = false);
  // What a close box sends.
  void Close(XWindowId w);
  bool Shot(const QString& file);

 private:
  XDriver() = default;
  QProcess xvfb_;
  QString display_name_;
  _XDisplay* display_ = nullptr;
  XWindowId root_ = 0;
  struct XTest;
  std::unique_ptr<XTest> xtest_;
};

}  // namespace kap::testing
