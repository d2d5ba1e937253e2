#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "shell/platform/desktop_display_mode.h"

namespace kap::platform {

// An X resource id (output, CRTC, mode); 0 is none.
using XId = unsigned long;

struct RandrMode {
  XId id = 0;
  int width = 0;
  int height = 0;
  double refresh_hz = 0;  // 0 when the server gives no timings
};

struct RandrCrtc {
  XId id = 0;
  int x = 0;
  int y = 0;
  int width = 0;  // on the screen, after rotation
  int height = 0;
  XId mode = 0;      // 0: switched off
  int rotation = 1;  // RandR rotation bits; 1 is upright
  std::vector<XId> outputs;
  bool operator==(const RandrCrtc&) const = default;
};

struct RandrOutput {
  XId id = 0;
  XId crtc = 0;
  bool connected = false;
  std::vector<XId> modes;
};

// What the server says now.
struct RandrScreen {
  ScreenSize size;  // the root window's
  int mm_width = 0;
  int mm_height = 0;
  int bits_per_pixel = 0;
  ScreenSize min_size;
  ScreenSize max_size;
  XId primary = 0;  // 0 when no output is marked primary
  std::vector<RandrOutput> outputs;
  std::vector<RandrCrtc> crtcs;
  std::vector<RandrMode> modes;
};

// A mode line to create: pixel clock in Hz and the X timings.
struct ModeLine {
  int width = 0;
  int height = 0;
  unsigned long clock_hz = 0;
  int h_sync_start = 0, h_sync_end = 0, h_total = 0;
  int v_sync_start = 0, v_sync_end = 0, v_total = 0;
  bool operator==(const ModeLine&) const = default;
};

// CVT timings (standard blanking) for a mode the monitor does not list.
ModeLine CvtModeLine(int width, int height, int refresh_hz);

// The X operations the mode logic needs, so the logic runs against a fake.
class RandrOps {
 public:
  virtual ~RandrOps() = default;
  // Everything read fresh from the server; nullopt when it cannot be read.
  virtual std::optional<RandrScreen> Query() = 0;
  // The root window's size as the server has it now.
  virtual ScreenSize RootSize() = 0;
  virtual XId CreateMode(const ModeLine& line) = 0;  // 0 on failure
  virtual bool AddOutputMode(XId output, XId mode) = 0;
  // Takes a mode off the output and destroys it when it was created here.
  virtual void DropMode(XId output, XId mode, bool destroy) = 0;
  virtual bool SetCrtc(const RandrCrtc& config) = 0;
  virtual bool SetScreenSize(ScreenSize size, int mm_width, int mm_height) = 0;
};

// Mode changes of the primary output's CRTC through RandR 1.2. The first
// change records the desktop's mode; a request for the desktop's own size,
// and RestoreDesktop, give exactly that mode back and drop what was added.
class RandrDisplayMode : public DesktopDisplayMode {
 public:
  explicit RandrDisplayMode(std::unique_ptr<RandrOps> ops);

  ScreenSize DesktopSize() override;
  bool TestMode(int width, int height, int bits_per_pixel, int refresh_hz) override;
  bool ApplyMode(int width, int height, int bits_per_pixel, int refresh_hz) override;
  bool RestoreDesktop() override;

  bool Changed() const { return original_.has_value(); }

 private:
  struct Plan {
    XId output = 0;
    RandrCrtc target;
    ScreenSize screen;
    XId mode = 0;            // 0: the mode must be created
    bool on_output = false;  // the output already lists it
  };
  struct Original {
    RandrCrtc crtc;
    ScreenSize size;
    int mm_width = 0;
    int mm_height = 0;
  };
  struct Added {
    XId output = 0;
    XId mode = 0;
    bool created = false;
  };

  std::optional<Plan> MakePlan(const RandrScreen& now, int width, int height, int refresh_hz) const;
  bool IsOriginalSize(int width, int height) const;
  bool IsCurrentDesktop(const RandrScreen& now, int width, int height) const;
  bool Carry(const RandrScreen& now, const RandrCrtc& target, ScreenSize screen, int mm_width,
             int mm_height);

  std::unique_ptr<RandrOps> ops_;
  std::optional<Original> original_;
  std::vector<Added> added_;
};

}  // namespace kap::platform
