/*
 * Implements RandrOps over a private Xlib connection. OpenXlibRandr opens the display and accepts
 * only RandR 1.2 or later. XlibRandr then reads the screen's sizes, modes, outputs and CRTCs into
 * a RandrScreen, and applies mode, CRTC and screen-size changes. Requests without replies report
 * their failures later, so each operation wraps its requests in an ErrorTrap. The trap syncs,
 * routes this connection's errors to a flag through a process-wide handler, and puts the previous
 * handler back on Finish. The connection is closed only when the XlibRandr is destroyed.
 */
#include "shell/platform/xlib_randr.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>
#include <string>

namespace kap::platform {
namespace {

// X reports errors of requests without replies later, to one process-wide
// handler: each operation installs this one, syncs, and reads the flag.
Display* g_watched = nullptr;
bool g_failed = false;
XErrorHandler g_previous = nullptr;

// Marks a failure on the watched connection and swallows it. Errors from other connections go to
// the handler installed before the trap, or are dropped when there was none.
int RecordError(Display* display, XErrorEvent* event) {
  if (display == g_watched) {
    g_failed = true;
    return 0;
  }
  return g_previous != nullptr ? g_previous(display, event) : 0;
}

class ErrorTrap {
 public:
  // Syncing before the flag is cleared makes errors from earlier requests arrive first, so they
  // are not charged to this operation. The state is global, so only one trap is open at a time.
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    g_watched = display_;
    g_failed = false;
    g_previous = XSetErrorHandler(RecordError);
  }
  // The destructor finishes an unfinished trap, so early returns still sync and put the previous
  // handler back.
  ~ErrorTrap() { Finish(); }
  // True when no request since the trap was set failed.
  bool Finish() {
    if (display_ != nullptr) {
      // This sync makes the server answer every request sent since the trap was set, so their
      // errors reach RecordError before the flag is read. Later calls skip the teardown and return
      // the flag as it stands.
      XSync(display_, False);
      XSetErrorHandler(g_previous);
      g_watched = nullptr;
      display_ = nullptr;
    }
    return !g_failed;
  }

 private:
  Display* display_;
};

// The refresh is the pixel clock over the pixels per frame: 65,000,000 / (1344 × 806) ≈ 60.0 Hz.
// Interlaced modes double it and double-scan modes halve it. Zero totals give 0 instead of a
// division by zero.
double RefreshOf(const XRRModeInfo& mode) {
  if (mode.hTotal == 0 || mode.vTotal == 0) return 0;
  double refresh =
      static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
  if (mode.modeFlags & RR_Interlace) refresh *= 2;
  if (mode.modeFlags & RR_DoubleScan) refresh /= 2;
  return refresh;
}

class XlibRandr : public RandrOps {
 public:
  // minor_ is the RandR minor version, or 99 when the major version is above 1.
  XlibRandr(Display* display, int minor_version)
      : display_(display), root_(DefaultRootWindow(display)), minor_(minor_version) {}
  ~XlibRandr() override { XCloseDisplay(display_); }

  std::optional<RandrScreen> Query() override {
    // One trap covers every request of the query, including the lookups in RootSize and
    // BitsPerPixel.
    ErrorTrap trap(display_);
    RandrScreen screen;
    screen.size = RootSize();
    // The screen's size in millimetres changes with its pixels; the density
    // Xlib saw at connection time gives it.
    const int number = DefaultScreen(display_);
    // The millimetres scale with the pixels. For example, 338 mm at 1280 px seen at connection
    // time gives (1024×338 + 640) / 1280 = 270 mm for a root 1024 wide.
    screen.mm_width =
        Scaled(screen.size.width, DisplayWidthMM(display_, number), DisplayWidth(display_, number));
    screen.mm_height = Scaled(screen.size.height, DisplayHeightMM(display_, number),
                              DisplayHeight(display_, number));
    // Bits per pixel of the default depth, looked up in the server's pixmap formats; 0 when no
    // format matches.
    screen.bits_per_pixel = BitsPerPixel(DefaultDepth(display_, number));
    int min_w = 0, min_h = 0, max_w = 0, max_h = 0;
    // A failed size-range request ends the query with no result. The trap's destructor still syncs
    // and puts the previous handler back.
    if (!XRRGetScreenSizeRange(display_, root_, &min_w, &min_h, &max_w, &max_h)) {
      return std::nullopt;
    }
    screen.min_size = {min_w, min_h};
    screen.max_size = {max_w, max_h};
    // XRRGetOutputPrimary needs RandR 1.3. On 1.2, primary keeps its default.
    if (minor_ >= 3) screen.primary = XRRGetOutputPrimary(display_, root_);

    // The "Current" variant returns what the server already knows, without making it probe the
    // outputs again.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
    if (resources == nullptr) return std::nullopt;
    for (int i = 0; i < resources->nmode; ++i) {
      const XRRModeInfo& info = resources->modes[i];
      screen.modes.push_back(
          {info.id, static_cast<int>(info.width), static_cast<int>(info.height), RefreshOf(info)});
    }
    for (int i = 0; i < resources->noutput; ++i) {
      XRROutputInfo* info = XRRGetOutputInfo(display_, resources, resources->outputs[i]);
      // An output whose info cannot be read is skipped rather than failing the whole query; CRTCs
      // are treated the same way below.
      if (info == nullptr) continue;
      // Only RR_Connected counts as connected; disconnected and unknown states both give false.
      RandrOutput output{resources->outputs[i], info->crtc, info->connection == RR_Connected, {}};
      output.modes.assign(info->modes, info->modes + info->nmode);
      screen.outputs.push_back(std::move(output));
      XRRFreeOutputInfo(info);
    }
    for (int i = 0; i < resources->ncrtc; ++i) {
      XRRCrtcInfo* info = XRRGetCrtcInfo(display_, resources, resources->crtcs[i]);
      if (info == nullptr) continue;
      RandrCrtc crtc{resources->crtcs[i],
                     info->x,
                     info->y,
                     static_cast<int>(info->width),
                     static_cast<int>(info->height),
                     info->mode,
                     info->rotation,
                     {}};
      crtc.outputs.assign(info->outputs, info->outputs + info->noutput);
      screen.crtcs.push_back(std::move(crtc));
      XRRFreeCrtcInfo(info);
    }
    XRRFreeScreenResources(resources);
    // Any X error during the query discards the whole result, even when every reply arrived.
    if (!trap.Finish()) return std::nullopt;
    return screen;
  }

  ScreenSize RootSize() override {
    // DisplayWidth() keeps the size Xlib saw at connection time; the root
    // window's geometry is asked from the server.
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry returns zero on failure, and the size is then 0 x 0.
    if (!XGetGeometry(display_, root_, &root, &x, &y, &width, &height, &border, &depth)) {
      return {};
    }
    return {static_cast<int>(width), static_cast<int>(height)};
  }

  XId CreateMode(const ModeLine& line) override {
    // The name carries the size; for example, 1024 and 768 give a name that starts with
    // "1024x768_".
    std::string name =
        std::to_string(line.width) + "x" + std::to_string(line.height) + "_kapitalia";
    XRRModeInfo info;
    // The struct is zeroed so the fields not set here, such as id and hSkew, go to the server as
    // 0.
    std::memset(&info, 0, sizeof info);
    info.width = static_cast<unsigned>(line.width);
    info.height = static_cast<unsigned>(line.height);
    info.dotClock = line.clock_hz;
    info.hSyncStart = static_cast<unsigned>(line.h_sync_start);
    info.hSyncEnd = static_cast<unsigned>(line.h_sync_end);
    info.hTotal = static_cast<unsigned>(line.h_total);
    info.vSyncStart = static_cast<unsigned>(line.v_sync_start);
    info.vSyncEnd = static_cast<unsigned>(line.v_sync_end);
    info.vTotal = static_cast<unsigned>(line.v_total);
    // The name buffer belongs to the local string, which lives until after XRRCreateMode has sent
    // it.
    info.name = name.data();
    info.nameLength = static_cast<unsigned>(name.size());
    info.modeFlags = RR_HSyncNegative | RR_VSyncPositive;  // as CVT asks
    ErrorTrap trap(display_);
    const RRMode mode = XRRCreateMode(display_, root_, &info);
    // 0 stands for "no mode" when the server rejected the request.
    return trap.Finish() ? mode : 0;
  }

  bool AddOutputMode(XId output, XId mode) override {
    ErrorTrap trap(display_);
    XRRAddOutputMode(display_, output, mode);
    return trap.Finish();
  }

  void DropMode(XId output, XId mode, bool destroy) override {
    ErrorTrap trap(display_);
    // An output of 0 skips removing the mode from an output. Errors here are trapped but not
    // returned, so the caller learns nothing of a failure.
    if (output != 0) XRRDeleteOutputMode(display_, output, mode);
    if (destroy) XRRDestroyMode(display_, mode);
  }

  bool SetCrtc(const RandrCrtc& config) override {
    ErrorTrap trap(display_);
    // XRRSetCrtcConfig takes the resources for their configuration timestamp, so they are fetched
    // fresh for each call.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
    if (resources == nullptr) return false;
    std::vector<RROutput> outputs(config.outputs.begin(), config.outputs.end());
    const Status status = XRRSetCrtcConfig(
        display_, resources, config.id, CurrentTime, config.x, config.y, config.mode,
        static_cast<Rotation>(config.rotation), outputs.data(), static_cast<int>(outputs.size()));
    XRRFreeScreenResources(resources);
    // Success needs both a clean reply status and no error reported after it.
    return trap.Finish() && status == RRSetConfigSuccess;
  }

  bool SetScreenSize(ScreenSize size, int mm_width, int mm_height) override {
    ErrorTrap trap(display_);
    XRRSetScreenSize(display_, root_, size.width, size.height, mm_width, mm_height);
    return trap.Finish();
  }

 private:
  static int Scaled(int pixels, int mm, int reference_pixels) {
    if (reference_pixels <= 0) return 0;
    // Adding half the divisor rounds to the nearest whole number. The product is computed in 64
    // bits so that large sizes cannot overflow an int. A zero or negative reference gives 0.
    return static_cast<int>((static_cast<long long>(pixels) * mm + reference_pixels / 2) /
                            reference_pixels);
  }

  int BitsPerPixel(int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display_, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i) {
      // When several formats share the depth, the last one listed wins.
      if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    }
    if (formats != nullptr) XFree(formats);
    return bits;
  }

  Display* display_;
  Window root_;
  int minor_;
};

}  // namespace

std::unique_ptr<RandrOps> OpenXlibRandr(const char* display_name) {
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) return nullptr;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 2)) {
    XCloseDisplay(display);
    return nullptr;
  }
  // Mapping any major above 1 to minor 99 makes every minor-version check pass.
  return std::make_unique<XlibRandr>(display, major > 1 ? 99 : minor);
}

}  // namespace kap::platform
