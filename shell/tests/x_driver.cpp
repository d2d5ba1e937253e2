/*
 * Drives a real program on a virtual X server of its own. Start loads three XTest calls from
 * libXtst at run time, launches Xvfb, reads back the display number it chose, connects, and
 * installs an error handler that ignores windows that have vanished. ProgramEnvironment sends a
 * child program to that display. Shown, Find and Others list the viewable top-level windows and
 * read their titles, while Origin, Click, Press, Close and Shot act on them or on the whole
 * screen. The free helpers tie a child's life to this process, poll a condition, and make a
 * scratch copy of the program folder.
 */
#include "shell/tests/x_driver.h"

#include <QImage>
#include <QThread>
#include <cstdlib>

// Xlib's macros (None, Bool, CursorShape...) clash with Qt's names: last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>

namespace kap::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void EndsWithThisProcess(QProcess& process) {
  // The modifier runs in the child, so the kernel sends it SIGKILL when the parent dies, and a
  // crashed test leaves no Xvfb or program running.
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Checks every 100 ms, so a 10 s limit means about a hundred checks. The check after the loop
// still counts a condition that came true during the last sleep.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    QThread::msleep(100);
  }
  return done();
}

fs::path CopyProgramFolder(const fs::path& program) {
  // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a string
  // literal.
  char pattern[] = "/tmp/kap-x-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) throw std::runtime_error("no temporary folder");
  const fs::path folder = made;
  fs::copy(program, folder, fs::copy_options::recursive | fs::copy_options::skip_symlinks);
  // Drops the store database with its WAL and shared-memory files, and the autosave, so the copy
  // starts with no saved state. fs::remove just returns false for a name that is absent.
  for (const char* name : {"kapitalia-store.db", "kapitalia-store.db-wal", "kapitalia-store.db-shm",
                           "saves/autosave.sav"}) {
    fs::remove(folder / name);
  }
  return folder;
}

// XTest without its development headers: the three calls we need.
struct XDriver::XTest {
  using Motion = int (*)(Display*, int, int, int, unsigned long);
  using Button = int (*)(Display*, unsigned int, Bool, unsigned long);
  using Key = int (*)(Display*, unsigned int, Bool, unsigned long);
  Motion motion = nullptr;
  Button button = nullptr;
  Key key = nullptr;
  // Succeeds only when the library and all three symbols are found.
  bool Load() {
    void* lib = dlopen("libXtst.so.6", RTLD_NOW);
    if (lib == nullptr) return false;
    motion = reinterpret_cast<Motion>(dlsym(lib, "XTestFakeMotionEvent"));
    button = reinterpret_cast<Button>(dlsym(lib, "XTestFakeButtonEvent"));
    key = reinterpret_cast<Key>(dlsym(lib, "XTestFakeKeyEvent"));
    return motion && button && key;
  }
};

namespace {

// Windows come and go while the driver looks (a computer's dialog closes by
// itself): a window gone between listing and asking about it is simply no
// longer shown. Xlib's own handler would end the process on it.
XErrorHandler g_default_x_errors = nullptr;
int IgnoreVanishedWindows(Display* d, XErrorEvent* e) {
  // Only BadWindow is swallowed. Every other error goes to the handler that was in place before.
  if (e->error_code == BadWindow) return 0;
  return g_default_x_errors(d, e);
}

}  // namespace

// On failure, writes the reason to *error and returns null, so error must point somewhere.
std::unique_ptr<XDriver> XDriver::Start(std::string* error) {
  std::unique_ptr<XDriver> driver(new XDriver);
  driver->xtest_ = std::make_unique<XTest>();
  if (!driver->xtest_->Load()) {
    *error = "libXtst.so.6 is missing";
    return nullptr;
  }
  // The server picks a free display number itself and tells it on stdout,
  // so runs side by side never share one.
  QProcess& xvfb = driver->xvfb_;
  EndsWithThisProcess(xvfb);
  // With -displayfd 1, Xvfb writes its display number to stdout once it is ready. -nolisten tcp
  // keeps it local.
  xvfb.start(QStringLiteral("Xvfb"),
             {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
              QStringLiteral("tcp")});
  QString& display = driver->display_name_;
  WaitFor(
      [&] {
        // Each round waits up to 100 ms for output. A number such as "5" becomes the display ":5".
        xvfb.waitForReadyRead(100);
        const QByteArray line = xvfb.readLine().trimmed();
        if (!line.isEmpty()) display = QStringLiteral(":") + QString::fromLatin1(line);
        return !display.isEmpty();
      },
      10s);
  Display* d = nullptr;
  if (!display.isEmpty()) {
    // The connection is retried until the server accepts it or 10 s have passed.
    WaitFor([&] { return (d = XOpenDisplay(display.toLocal8Bit().constData())) != nullptr; }, 10s);
  }
  if (d == nullptr) {
    *error = "Xvfb did not start";
    return nullptr;
  }
  // Installed once per process. XSetErrorHandler returns the previous handler, which is kept as
  // the fallback.
  if (g_default_x_errors == nullptr) g_default_x_errors = XSetErrorHandler(IgnoreVanishedWindows);
  driver->display_ = d;
  driver->root_ = DefaultRootWindow(d);
  return driver;
}

XDriver::~XDriver() {
  // The connection is closed before the server is stopped. terminate asks Xvfb to end, and the
  // wait is up to 5 s.
  if (display_ != nullptr) XCloseDisplay(display_);
  xvfb_.terminate();
  xvfb_.waitForFinished(5000);
}

QProcessEnvironment XDriver::ProgramEnvironment(const fs::path& folder) const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_name_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // The session bus address points at a path inside the given folder instead of the desktop's bus.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + QString::fromStdString((folder / "no-bus").string()));
  return env;
}

std::string XDriver::Name(XWindowId w) {
  Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom net_name = XInternAtom(display_, "_NET_WM_NAME", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  // Asks for up to 1024 32-bit units of _NET_WM_NAME as UTF8_STRING. The name stays empty when the
  // call fails or returns no data.
  if (XGetWindowProperty(display_, w, net_name, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return name;
}

std::vector<XWindowId> XDriver::Shown() {
  std::vector<XWindowId> shown;
  Window root_back = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Only direct children of the root are listed, bottom to top. A failed query gives an empty
  // list.
  if (XQueryTree(display_, root_, &root_back, &parent, &children, &count) == 0) return shown;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    // IsViewable requires the window and all its ancestors to be mapped.
    if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable)
      shown.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return shown;
}

// The first match in stacking order wins when titles repeat.
std::optional<XWindowId> XDriver::Find(const std::string& title) {
  for (XWindowId w : Shown()) {
    if (Name(w) == title) return w;
  }
  return std::nullopt;
}

std::vector<XWindowId> XDriver::Others(XWindowId main) {
  std::vector<XWindowId> others;
  for (XWindowId w : Shown()) {
    // Windows without a title are left out.
    if (w != main && !Name(w).empty()) others.push_back(w);
  }
  return others;
}

QPoint XDriver::Origin(XWindowId w) {
  int x = 0, y = 0;
  Window child = 0;
  // Maps the window's corner (0,0) into root coordinates.
  XTranslateCoordinates(display_, w, root_, 0, 0, &x, &y, &child);
  return {x, y};
}

void XDriver::Click(QPoint at) {
  // Screen -1 means the current screen, and a delay of 0 makes the event immediate.
  xtest_->motion(display_, -1, at.x(), at.y(), 0);
  xtest_->button(display_, 1, True, 0);
  xtest_->button(display_, 1, False, 0);
  // XSync makes the server receive the events before Click returns.
  XSync(display_, False);
}

void XDriver::Press(const char* key, bool ctrl) {
  // key is an X keysym name, such as "F5".
  const unsigned int control = XKeysymToKeycode(display_, XStringToKeysym("Control_L"));
  const unsigned int code = XKeysymToKeycode(display_, XStringToKeysym(key));
  // Control is held down around the key's press and release.
  if (ctrl) xtest_->key(display_, control, True, 0);
  xtest_->key(display_, code, True, 0);
  xtest_->key(display_, code, False, 0);
  if (ctrl) xtest_->key(display_, control, False, 0);
  XSync(display_, False);
}

// Sends WM_DELETE_WINDOW under WM_PROTOCOLS, the same close request a window manager sends.
void XDriver::Close(XWindowId w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, w, False, NoEventMask, &e);
  XSync(display_, False);
}

bool XDriver::Shot(const QString& file) {
  XWindowAttributes a;
  XGetWindowAttributes(display_, root_, &a);
  // Grabs the whole root window, meaning the full 1280x1024 screen started above.
  XImage* image = XGetImage(display_, root_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  QImage copy(a.width, a.height, QImage::Format_RGB32);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x)
      copy.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)));
  }
  XDestroyImage(image);
  return copy.save(file);
}

}  // namespace kap::testing
