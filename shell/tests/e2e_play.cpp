// Plays the real program end to end: starts `kapitalia` from a copy of the
// program folder under a private Xvfb, opens a game against the computer
// through the real new-game dialog, plays some turns by clicking, closes the
// window, and checks the store and exit code 4. Screenshots of the intro and
// of the game in progress go to the artefact folder.
//   e2e_play PROGRAM-FOLDER ARTEFACT-FOLDER
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/game_store.h"
#include "core/action_images.h"
#include "shell/board_layout.h"

// Xlib's macros (None, Bool, CursorShape...) clash with Qt's names: last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int failures = 0;
void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

// XTest without its development headers: the three calls we need.
struct XTest {
  using Motion = int (*)(Display*, int, int, int, unsigned long);
  using Button = int (*)(Display*, unsigned int, Bool, unsigned long);
  using Key = int (*)(Display*, unsigned int, Bool, unsigned long);
  Motion motion = nullptr;
  Button button = nullptr;
  Key key = nullptr;
  bool Load() {
    void* lib = dlopen("libXtst.so.6", RTLD_NOW);
    if (lib == nullptr) return false;
    motion = reinterpret_cast<Motion>(dlsym(lib, "XTestFakeMotionEvent"));
    button = reinterpret_cast<Button>(dlsym(lib, "XTestFakeButtonEvent"));
    key = reinterpret_cast<Key>(dlsym(lib, "XTestFakeKeyEvent"));
    return motion && button && key;
  }
};

// A program this test starts ends with it, even when the test itself is
// killed (a timeout): no game or X server is left running.
void EndsWithTheTest(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    QThread::msleep(100);
  }
  return done();
}

// Windows come and go while the test looks (a computer's dialog closes by
// itself): a window gone between listing and asking about it is simply no
// longer shown. Xlib's own handler would end the test on it.
XErrorHandler g_default_x_errors = nullptr;
int IgnoreVanishedWindows(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow) return 0;
  return g_default_x_errors(d, e);
}

class XScreen {
 public:
  explicit XScreen(Display* d) : d_(d), root_(DefaultRootWindow(d)) {}

  std::string Name(Window w) {
    Atom utf8 = XInternAtom(d_, "UTF8_STRING", False);
    Atom net_name = XInternAtom(d_, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(d_, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
      name.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return name;
  }
  // Mapped top-level windows (there is no window manager: the root's children).
  std::vector<Window> Shown() {
    std::vector<Window> shown;
    Window root_back = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d_, root_, &root_back, &parent, &children, &count) == 0) return shown;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d_, children[i], &a) && a.map_state == IsViewable)
        shown.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
    return shown;
  }
  std::optional<Window> Find(const std::string& title) {
    for (Window w : Shown()) {
      if (Name(w) == title) return w;
    }
    return std::nullopt;
  }
  QPoint Origin(Window w) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d_, w, root_, 0, 0, &x, &y, &child);
    return {x, y};
  }
  void Click(const XTest& xt, QPoint at) {
    xt.motion(d_, -1, at.x(), at.y(), 0);
    xt.button(d_, 1, True, 0);
    xt.button(d_, 1, False, 0);
    XSync(d_, False);
  }
  void Press(const XTest& xt, KeySym sym) {
    const unsigned int code = XKeysymToKeycode(d_, sym);
    xt.key(d_, code, True, 0);
    xt.key(d_, code, False, 0);
    XSync(d_, False);
  }
  void Close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d_, w, False, NoEventMask, &e);
    XSync(d_, False);
  }
  bool Shot(const QString& file) {
    XWindowAttributes a;
    XGetWindowAttributes(d_, root_, &a);
    XImage* image = XGetImage(d_, root_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    QImage copy(a.width, a.height, QImage::Format_RGB32);
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x)
        copy.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)));
    }
    XDestroyImage(image);
    return copy.save(file);
  }

 private:
  Display* d_;
  Window root_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Lines in the order they happened, beside the programs' own output.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc != 3) {
    std::fprintf(stderr, "usage: e2e_play PROGRAM-FOLDER ARTEFACT-FOLDER\n");
    return 2;
  }
  const fs::path program = argv[1];
  const QString artefacts = QString::fromLocal8Bit(argv[2]);
  fs::create_directories(argv[2]);
  XTest xt;
  if (!xt.Load()) {
    std::fprintf(stderr, "libXtst.so.6 is missing\n");
    return 2;
  }

  // A throwaway copy of the program folder with a fresh store.
  char pattern[] = "/tmp/kap-e2e-XXXXXX";
  const fs::path folder = mkdtemp(pattern);
  fs::copy(program, folder, fs::copy_options::recursive | fs::copy_options::skip_symlinks);
  for (const char* name :
       {"kapitalia-store.db", "kapitalia-store.db-wal", "kapitalia-store.db-shm"}) {
    fs::remove(folder / name);
  }

  // The server picks a free display number itself and tells it on stdout,
  // so tests running side by side never share one.
  QProcess xvfb;
  EndsWithTheTest(xvfb);
  xvfb.start(QStringLiteral("Xvfb"),
             {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
              QStringLiteral("tcp")});
  QString display;
  WaitFor(
      [&] {
        xvfb.waitForReadyRead(100);
        const QByteArray line = xvfb.readLine().trimmed();
        if (!line.isEmpty()) display = QStringLiteral(":") + QString::fromLatin1(line);
        return !display.isEmpty();
      },
      10s);
  Display* d = nullptr;
  WaitFor([&] { return (d = XOpenDisplay(display.toLocal8Bit().constData())) != nullptr; }, 10s);
  if (d == nullptr) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 2;
  }
  g_default_x_errors = XSetErrorHandler(IgnoreVanishedWindows);
  XScreen screen(d);

  // An unfinished game left in the program folder would be offered back first.
  const fs::path autosave = folder / "saves" / "autosave.sav";
  fs::remove(autosave);

  QProcess game;
  EndsWithTheTest(game);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // A session bus address that fails at once: without one, libdbus forks to
  // autolaunch a bus on the X display, and a fork in a multithreaded
  // sanitizer build can deadlock in the child, so a start never shows its
  // window (as the staged install test found).
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + QString::fromStdString((folder / "no-bus").string()));
  game.setProcessEnvironment(env);
  game.setWorkingDirectory(QString::fromStdString(folder.string()));
  game.setProcessChannelMode(QProcess::ForwardedChannels);
  game.start(QString::fromStdString((folder / "kapitalia").string()), {});
  Check(game.waitForStarted(5000), "the program starts");
  QThread::msleep(2000);
  Check(screen.Shot(artefacts + QStringLiteral("/splash.png")), "screenshot of the splash");

  std::optional<Window> main_window;
  WaitFor([&] { return (main_window = screen.Find("Kapitalia NEW ver. 2.0")).has_value(); }, 60s);
  Check(main_window.has_value(), "the main window appears after the splash");
  if (main_window) {
    QThread::msleep(1000);
    const QPoint origin = screen.Origin(*main_window);
    Check(screen.Shot(artefacts + QStringLiteral("/intro.png")), "screenshot of the intro panel");

    // The intro's start zone opens the new-game dialog; Enter starts a game
    // against the computer (the dialog's defaults).
    screen.Click(xt, origin + kap::shell::layout::kIntroZones[0].center());
    std::optional<Window> dialog;
    WaitFor([&] { return (dialog = screen.Find("Новая игра")).has_value(); }, 10s);
    Check(dialog.has_value(), "the new-game dialog opens");
    QThread::msleep(500);
    screen.Press(xt, XK_Return);
    Check(WaitFor([&] { return !screen.Find("Новая игра").has_value(); }, 10s),
          "the dialog closes");

    // Some turns: player 1 clicks his throw image; any dialog a cell opens
    // is answered with Enter (the computer's close by themselves) until the
    // main window has been alone for a while.
    auto settle = [&](std::chrono::seconds limit) {
      int alone = 0;
      const auto end = std::chrono::steady_clock::now() + limit;
      while (alone < 6 && std::chrono::steady_clock::now() < end) {
        bool other = false;
        for (Window w : screen.Shown()) {
          if (w == *main_window || screen.Name(w).empty()) continue;
          other = true;
          screen.Press(xt, XK_Return);
        }
        alone = other ? 0 : alone + 1;
        QThread::msleep(500);
      }
      return alone >= 6;
    };
    const QRect throw_image = kap::shell::layout::ActionImageOnBoard(kap::Action::Throw, 1);
    // Until the figures move: a click while the computer still plays (it
    // paces its actions) finds the images grey and does nothing.
    auto figures_moved = [&folder] {
      kap::GameStore store(folder / kap::kStoreFileName);
      store.OpenGameStore(false);
      return store.ReadInt("NAL1") + store.ReadInt("NAL2") != 500000 ||
             store.ReadInt("KAP1") + store.ReadInt("KAP2") != 0;
    };
    for (int turn = 0; turn < 6 && (turn < 4 || !figures_moved()); ++turn) {
      screen.Click(xt, origin + throw_image.center());
      QThread::msleep(3000);  // the throw and the first steps
      settle(30s);
    }
    Check(screen.Shot(artefacts + QStringLiteral("/game.png")),
          "screenshot of the game in progress");
    // A window under a modal dialog takes no close request.
    Check(settle(60s), "no dialog is left open");

    // A second start on the same folder opens no second game: it leaves the
    // first running, with its store as it was, and ends.
    auto figures = [&folder] {
      kap::GameStore store(folder / kap::kStoreFileName);
      store.OpenGameStore(false);
      return std::vector<std::string>{store.ReadText("Name1"), store.ReadText("Name2"),
                                      std::to_string(store.ReadInt("NAL1")),
                                      std::to_string(store.ReadInt("KAP1"))};
    };
    const std::vector<std::string> before = figures();
    QProcess second;
    EndsWithTheTest(second);
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(QString::fromStdString(folder.string()));
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QString::fromStdString((folder / "kapitalia").string()), {});
    // The sanitizer build may take most of a minute to start under load.
    const bool second_ended = second.waitForFinished(60000);
    Check(second_ended && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
          "a second start on the same folder ends at once");
    if (!second_ended) {
      second.kill();
      second.waitForFinished(5000);
    }
    Check(game.state() == QProcess::Running, "the first copy goes on");
    Check(figures() == before, "the second start left the store as it was");
    screen.Close(*main_window);
  }
  const bool ended = game.waitForFinished(30000);
  Check(ended, "the program ends when its window is closed");
  if (!ended) {
    game.kill();
    game.waitForFinished(5000);
  }
  Check(game.exitStatus() == QProcess::NormalExit && game.exitCode() == 4,
        "exit code 4 (was " + std::to_string(game.exitCode()) + ")");
  Check(fs::is_regular_file(autosave), "the game left running is in the autosave");

  // Started again, the program offers that game back; Enter (Да) continues it.
  if (fs::is_regular_file(autosave)) {
    QProcess again;
    EndsWithTheTest(again);
    again.setProcessEnvironment(env);
    again.setWorkingDirectory(QString::fromStdString(folder.string()));
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(QString::fromStdString((folder / "kapitalia").string()), {});
    std::optional<Window> question;
    WaitFor([&] { return (question = screen.Find("Продолжить партию?")).has_value(); }, 60s);
    Check(question.has_value(), "a new start asks whether to continue the game");
    if (question) {
      QThread::msleep(500);
      Check(screen.Shot(artefacts + QStringLiteral("/resume-question.png")),
            "screenshot of the question");
      screen.Press(xt, XK_Return);
      Check(WaitFor([&] { return !screen.Find("Продолжить партию?").has_value(); }, 10s),
            "Enter answers the question");
    }
    // The continued game may open a dialog on the computer's turn: Enter
    // answers it, as above, until the main window is alone.
    std::optional<Window> resumed = screen.Find("Kapitalia NEW ver. 2.0");
    for (int alone = 0, tries = 0; resumed && alone < 6 && tries < 120; ++tries) {
      bool other = false;
      for (Window w : screen.Shown()) {
        if (w == *resumed || screen.Name(w).empty()) continue;
        other = true;
        screen.Press(xt, XK_Return);
      }
      alone = other ? 0 : alone + 1;
      QThread::msleep(500);
    }
    Check(resumed.has_value(), "the main window is there after the question");
    if (resumed) {
      Check(screen.Shot(artefacts + QStringLiteral("/resumed.png")),
            "screenshot of the continued game");
      screen.Close(*resumed);
    }
    const bool closed = again.waitForFinished(30000);
    Check(closed, "the continued program ends when its window is closed");
    if (!closed) {
      again.kill();
      again.waitForFinished(5000);
    }
    Check(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 4,
          "exit code 4 after continuing (was " + std::to_string(again.exitCode()) + ")");
  }
  XCloseDisplay(d);
  xvfb.terminate();
  xvfb.waitForFinished(5000);

  // What the game left in the store.
  try {
    kap::GameStore store(folder / kap::kStoreFileName);
    store.OpenGameStore(false);
    Check(store.ReadInt("Computer") == 1, "the store says the computer plays");
    Check(store.ReadText("Mon2") == "Компьютер", "player 2 is the computer");
    Check(!store.ReadText("Mon1").empty(), "player 1 has the dialog's name");
    Check(store.HasValue("StartGame"), "the game's start time was written");
    const int cash = store.ReadInt("NAL1") + store.ReadInt("NAL2");
    const int capital = store.ReadInt("KAP1") + store.ReadInt("KAP2");
    Check(cash != 500000 || capital != 0, "the turns changed the figures");
  } catch (const std::exception& e) {
    Check(false, std::string("the store can be read: ") + e.what());
  }
  if (failures == 0) fs::remove_all(folder);
  return failures == 0 ? 0 : 1;
}
