#include "shell/platform/randr_display_mode.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kap::platform {

ModeLine CvtModeLine(int width, int height, int refresh_hz) {
  // VESA CVT with standard blanking, progressive, no margins.
  constexpr int kCellGranularity = 8;
  constexpr int kMinVPorch = 3;
  constexpr int kMinVBackPorch = 6;
  constexpr double kMinVSyncAndBackPorchUs = 550.0;
  constexpr double kBlankingOffset = 30.0;     // C' of the blanking formula
  constexpr double kBlankingGradient = 300.0;  // M'
  constexpr int kClockStepKhz = 250;

  ModeLine line;
  line.width = width - width % kCellGranularity;
  line.height = height;

  // The vertical sync width tells the aspect ratio to the monitor.
  int v_sync = 10;
  if (height * 4 / 3 == line.width)
    v_sync = 4;
  else if (height * 16 / 9 == line.width)
    v_sync = 5;
  else if (height * 16 / 10 == line.width)
    v_sync = 6;
  else if (height * 5 / 4 == line.width || height * 15 / 9 == line.width)
    v_sync = 7;

  const double h_period_us =
      (1000000.0 / refresh_hz - kMinVSyncAndBackPorchUs) / (height + kMinVPorch);
  int v_sync_and_back_porch = static_cast<int>(kMinVSyncAndBackPorchUs / h_period_us) + 1;
  v_sync_and_back_porch = std::max(v_sync_and_back_porch, v_sync + kMinVBackPorch);
  line.v_total = height + v_sync_and_back_porch + kMinVPorch;
  line.v_sync_start = height + kMinVPorch;
  line.v_sync_end = line.v_sync_start + v_sync;

  double blank_percent = kBlankingOffset - kBlankingGradient * h_period_us / 1000.0;
  blank_percent = std::max(blank_percent, 20.0);
  int h_blank = static_cast<int>(line.width * blank_percent / (100.0 - blank_percent));
  h_blank -= h_blank % (2 * kCellGranularity);
  line.h_total = line.width + h_blank;
  int h_sync = line.h_total * 8 / 100;
  h_sync -= h_sync % kCellGranularity;
  line.h_sync_end = line.width + h_blank / 2;
  line.h_sync_start = line.h_sync_end - h_sync;

  int clock_khz = static_cast<int>(line.h_total * 1000.0 / h_period_us);
  clock_khz -= clock_khz % kClockStepKhz;
  line.clock_hz = static_cast<unsigned long>(clock_khz) * 1000UL;
  return line;
}

namespace {

constexpr int kRotate90 = 2;
constexpr int kRotate270 = 8;

const RandrCrtc* FindCrtc(const RandrScreen& screen, XId id) {
  for (const RandrCrtc& crtc : screen.crtcs) {
    if (crtc.id == id) return &crtc;
  }
  return nullptr;
}

const RandrMode* FindMode(const RandrScreen& screen, XId id) {
  for (const RandrMode& mode : screen.modes) {
    if (mode.id == id) return &mode;
  }
  return nullptr;
}

bool Lit(const RandrScreen& screen, XId crtc_id) {
  const RandrCrtc* crtc = FindCrtc(screen, crtc_id);
  return crtc != nullptr && crtc->mode != 0;
}

// The output whose CRTC is changed: the primary one, else (no primary set,
// as on Xvfb and many single-monitor desktops) the first lit output.
const RandrOutput* ChooseOutput(const RandrScreen& screen) {
  for (const RandrOutput& output : screen.outputs) {
    if (output.id == screen.primary && Lit(screen, output.crtc)) return &output;
  }
  for (const RandrOutput& output : screen.outputs) {
    if (output.connected && Lit(screen, output.crtc)) return &output;
  }
  return nullptr;
}

bool Within(ScreenSize size, ScreenSize low, ScreenSize high) {
  return size.width >= low.width && size.height >= low.height && size.width <= high.width &&
         size.height <= high.height;
}

int MmFor(int pixels, int screen_pixels, int screen_mm) {
  if (screen_pixels <= 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(pixels) * screen_mm / screen_pixels));
}

}  // namespace

RandrDisplayMode::RandrDisplayMode(std::unique_ptr<RandrOps> ops) : ops_(std::move(ops)) {}

ScreenSize RandrDisplayMode::DesktopSize() {
  return ops_->RootSize();
}

bool RandrDisplayMode::IsOriginalSize(int width, int height) const {
  return original_ && original_->size == ScreenSize{width, height};
}

// Asked for the size the desktop already has while nothing was changed (the
// way back after a change that failed): there is nothing to do, and a
// desktop over several monitors has no mode of its whole size to look for.
bool RandrDisplayMode::IsCurrentDesktop(const RandrScreen& now, int width, int height) const {
  return !original_ && now.size == ScreenSize{width, height};
}

std::optional<RandrDisplayMode::Plan> RandrDisplayMode::MakePlan(const RandrScreen& now, int width,
                                                                 int height, int refresh_hz) const {
  if (width <= 0 || height <= 0) return std::nullopt;
  const RandrOutput* output = ChooseOutput(now);
  if (output == nullptr) return std::nullopt;
  const RandrCrtc& crtc = *FindCrtc(now, output->crtc);

  // A sideways monitor shows a tall mode as a wide desktop.
  const bool sideways = (crtc.rotation & (kRotate90 | kRotate270)) != 0;
  const int mode_width = sideways ? height : width;
  const int mode_height = sideways ? width : height;

  // The monitor's own modes first (it is known to show them), the closest
  // refresh rate, the current mode on a tie; then a mode the server already
  // knows; else one is created.
  Plan plan;
  plan.output = output->id;
  double best = 0;
  auto consider = [&](const RandrMode& mode, bool on_output) {
    if (mode.width != mode_width || mode.height != mode_height) return;
    const double distance = std::abs(mode.refresh_hz - refresh_hz);
    if (plan.mode == 0 || distance < best || (distance == best && mode.id == crtc.mode)) {
      plan.mode = mode.id;
      plan.on_output = on_output;
      best = distance;
    }
  };
  for (XId id : output->modes) {
    if (const RandrMode* mode = FindMode(now, id)) consider(*mode, true);
  }
  if (plan.mode == 0) {
    for (const RandrMode& mode : now.modes) consider(mode, false);
  }

  plan.target = crtc;
  plan.target.mode = plan.mode;
  plan.target.width = width;
  plan.target.height = height;

  // The screen is what every lit CRTC covers after the change.
  for (const RandrCrtc& other : now.crtcs) {
    const RandrCrtc& c = other.id == crtc.id ? plan.target : other;
    if (other.mode == 0) continue;
    plan.screen.width = std::max(plan.screen.width, c.x + c.width);
    plan.screen.height = std::max(plan.screen.height, c.y + c.height);
  }
  if (!Within(plan.screen, now.min_size, now.max_size)) return std::nullopt;
  if (!Within({mode_width, mode_height}, now.min_size, now.max_size)) return std::nullopt;
  return plan;
}

bool RandrDisplayMode::TestMode(int width, int height, int bits_per_pixel, int refresh_hz) {
  const std::optional<RandrScreen> now = ops_->Query();
  // X cannot change the colour depth of a running server.
  if (!now || now->bits_per_pixel != bits_per_pixel) return false;
  if (IsOriginalSize(width, height) || IsCurrentDesktop(*now, width, height)) return true;
  return MakePlan(*now, width, height, refresh_hz).has_value();
}

bool RandrDisplayMode::ApplyMode(int width, int height, int bits_per_pixel, int refresh_hz) {
  if (IsOriginalSize(width, height)) return RestoreDesktop();
  const std::optional<RandrScreen> now = ops_->Query();
  if (!now || now->bits_per_pixel != bits_per_pixel) return false;
  if (IsCurrentDesktop(*now, width, height)) return true;
  std::optional<Plan> plan = MakePlan(*now, width, height, refresh_hz);
  if (!plan) return false;
  const RandrCrtc& current = *FindCrtc(*now, plan->target.id);
  if (plan->target == current && plan->screen == now->size) return true;

  Added added{plan->output, plan->mode, false};
  if (added.mode == 0) {
    const bool sideways = (current.rotation & (kRotate90 | kRotate270)) != 0;
    added.mode = ops_->CreateMode(sideways ? CvtModeLine(height, width, refresh_hz)
                                           : CvtModeLine(width, height, refresh_hz));
    if (added.mode == 0) return false;
    added.created = true;
  }
  if (!plan->on_output && !ops_->AddOutputMode(plan->output, added.mode)) {
    if (added.created) ops_->DropMode(0, added.mode, true);
    return false;
  }
  plan->target.mode = added.mode;

  const bool first = !original_;
  if (first) original_ = Original{current, now->size, now->mm_width, now->mm_height};
  const bool ok = Carry(*now, plan->target, plan->screen,
                        MmFor(plan->screen.width, now->size.width, now->mm_width),
                        MmFor(plan->screen.height, now->size.height, now->mm_height));
  if (!plan->on_output) {
    if (ok) {
      added_.push_back(added);
    } else {
      ops_->DropMode(added.output, added.mode, added.created);
    }
  }
  if (!ok && first) original_.reset();
  return ok;
}

bool RandrDisplayMode::RestoreDesktop() {
  if (!original_) return true;
  const std::optional<RandrScreen> now = ops_->Query();
  if (!now) return false;
  if (!Carry(*now, original_->crtc, original_->size, original_->mm_width, original_->mm_height)) {
    return false;
  }
  for (const Added& added : added_) ops_->DropMode(added.output, added.mode, added.created);
  added_.clear();
  original_.reset();
  return true;
}

// Changes the CRTC and the screen size in the order X accepts: the screen
// must hold every CRTC at every moment, so it grows before the CRTC changes
// and shrinks after. A failed step puts back what the earlier steps did.
bool RandrDisplayMode::Carry(const RandrScreen& now, const RandrCrtc& target, ScreenSize screen,
                             int mm_width, int mm_height) {
  const RandrCrtc* found = FindCrtc(now, target.id);
  if (found == nullptr) return false;
  const RandrCrtc current = *found;
  const ScreenSize interim{std::max(now.size.width, screen.width),
                           std::max(now.size.height, screen.height)};

  bool done = false;
  if (interim != now.size) {
    if (!ops_->SetScreenSize(interim, MmFor(interim.width, now.size.width, now.mm_width),
                             MmFor(interim.height, now.size.height, now.mm_height))) {
      return false;
    }
    done = true;
  }
  bool ok = true;
  if (!(target == current)) {
    ok = ops_->SetCrtc(target);
    done = done || ok;
  }
  if (ok && screen != interim) {
    ok = ops_->SetScreenSize(screen, mm_width, mm_height);
  }
  // Trust the root window, not what the calls said.
  if (ok && ops_->RootSize() != screen) ok = false;
  if (!ok && done) {
    if (const std::optional<RandrScreen> after = ops_->Query()) {
      const ScreenSize back = now.size;
      const ScreenSize grown{std::max(after->size.width, back.width),
                             std::max(after->size.height, back.height)};
      if (grown != after->size) {
        ops_->SetScreenSize(grown, MmFor(grown.width, now.size.width, now.mm_width),
                            MmFor(grown.height, now.size.height, now.mm_height));
      }
      const RandrCrtc* crtc = FindCrtc(*after, current.id);
      if (crtc != nullptr && !(*crtc == current)) ops_->SetCrtc(current);
      if (grown != back) ops_->SetScreenSize(back, now.mm_width, now.mm_height);
    }
  }
  return ok;
}

}  // namespace kap::platform
