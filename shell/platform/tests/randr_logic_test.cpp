// The mode logic against a fake X server that keeps RandR's rule: the
// screen must hold every lit CRTC at all times.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "persistence/display_mode.h"
#include "shell/platform/randr_display_mode.h"

namespace kap::platform {
namespace {

// Formats a size as WxH, e.g. {1024, 768} gives "1024x768", the form the log entries below use.
std::string Size(ScreenSize s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// The whole state of the fake server: the screen that Query hands out, every mutating call logged
// in order, and switches that make calls fail.
struct FakeServer {
  RandrScreen screen;
  std::vector<std::string> log;
  // Ids for created modes start at 500, apart from the fixture's small ids, so the first created
  // mode is 500 as the logs expect.
  XId next_id = 500;
  bool fail_crtc = false;
  bool fail_shrink = false;
  bool lying_root = false;  // the calls succeed but the root keeps its size
  // When false, Query returns nothing, as if the server could not be read.
  bool readable = true;
};

class FakeOps : public RandrOps {
 public:
  explicit FakeOps(FakeServer& server) : s_(server) {}

  std::optional<RandrScreen> Query() override {
    if (!s_.readable) return std::nullopt;
    return s_.screen;
  }
  ScreenSize RootSize() override { return s_.screen.size; }
  // Each created mode gets the next id and a fixed 75.0 rate whatever the line's timing. Only its
  // size is logged.
  XId CreateMode(const ModeLine& line) override {
    const XId id = s_.next_id++;
    s_.screen.modes.push_back({id, line.width, line.height, 75.0});
    s_.log.push_back("create " + Size({line.width, line.height}));
    return id;
  }
  bool AddOutputMode(XId output, XId mode) override {
    Output(output).modes.push_back(mode);
    s_.log.push_back("add " + std::to_string(mode));
    return true;
  }
  // Output 0 touches no output's list. The server-wide list loses the mode only when destroy is
  // set, and the log says "destroy" or "drop" by that flag.
  void DropMode(XId output, XId mode, bool destroy) override {
    if (output != 0) std::erase(Output(output).modes, mode);
    if (destroy) std::erase_if(s_.screen.modes, [&](const RandrMode& m) { return m.id == mode; });
    s_.log.push_back(std::string(destroy ? "destroy " : "drop ") + std::to_string(mode));
  }
  // The call is logged before any check, so refused calls still appear. A lit CRTC larger than the
  // current screen is refused, which forces a growing change to enlarge the screen before the
  // CRTC.
  bool SetCrtc(const RandrCrtc& config) override {
    s_.log.push_back("crtc " + std::to_string(config.mode));
    if (s_.fail_crtc) return false;
    if (config.x + config.width > s_.screen.size.width ||
        config.y + config.height > s_.screen.size.height) {
      s_.log.back() += " refused";
      return false;
    }
    for (RandrCrtc& crtc : s_.screen.crtcs) {
      if (crtc.id == config.id) crtc = config;
    }
    return true;
  }
  // A size that would cut off any lit CRTC is refused. A shrink must therefore move the CRTC
  // first: at 1280x1024 with CRTC 10 showing 1280x1024, 1024x768 is refused until the CRTC shows
  // 1024x768.
  bool SetScreenSize(ScreenSize size, int mm_width, int mm_height) override {
    s_.log.push_back("screen " + Size(size));
    const bool shrinking = size.width < s_.screen.size.width || size.height < s_.screen.size.height;
    // fail_shrink refuses only shrinking sizes, so giving back a larger desktop still works.
    if (shrinking && s_.fail_shrink) return false;
    for (const RandrCrtc& crtc : s_.screen.crtcs) {
      if (crtc.mode != 0 &&
          (crtc.x + crtc.width > size.width || crtc.y + crtc.height > size.height)) {
        s_.log.back() += " refused";
        return false;
      }
    }
    // lying_root reports success but keeps the old size, so RootSize still returns it.
    if (s_.lying_root) return true;
    s_.screen.size = size;
    s_.screen.mm_width = mm_width;
    s_.screen.mm_height = mm_height;
    return true;
  }

 private:
  RandrOutput& Output(XId id) {
    for (RandrOutput& output : s_.screen.outputs) {
      if (output.id == id) return output;
    }
    // An unknown output id throws, so a wrong id makes the test fail loudly instead of being
    // ignored.
    throw std::runtime_error("no such output");
  }
  FakeServer& s_;
};

// One monitor on output 1, CRTC 10, showing mode 20 at the given size.
FakeServer OneMonitor(ScreenSize desktop, std::vector<RandrMode> other_modes) {
  FakeServer server;
  RandrScreen& s = server.screen;
  s.size = desktop;
  // Four pixels per millimetre, so a kept density gives 1024 / 4 = 256 mm after a change to 1024
  // wide.
  s.mm_width = desktop.width / 4;
  s.mm_height = desktop.height / 4;
  s.bits_per_pixel = 32;
  s.min_size = {320, 200};
  s.max_size = {8192, 8192};
  s.modes.push_back({20, desktop.width, desktop.height, 60.0});
  RandrOutput output{1, 10, true, {20}};
  for (const RandrMode& mode : other_modes) {
    s.modes.push_back(mode);
    output.modes.push_back(mode.id);
  }
  s.outputs.push_back(output);
  // CRTC 10 lights output 1 at the origin, covering the whole desktop with mode 20.
  s.crtcs.push_back({10, 0, 0, desktop.width, desktop.height, 20, 1, {1}});
  s.crtcs.push_back({11, 0, 0, 0, 0, 0, 1, {}});  // an unused CRTC
  return server;
}

struct Rig {
  // server is declared before initial, so initial copies the server's state after the move.
  // FakeOps holds a reference to this member, so a Rig must not be copied or moved once built.
  explicit Rig(FakeServer s) : server(std::move(s)), initial(server.screen) {
    service = std::make_unique<RandrDisplayMode>(std::make_unique<FakeOps>(server));
  }
  // Comparing only the count of modes catches a created mode that was never destroyed.
  void ExpectInitial() {
    EXPECT_EQ(server.screen.size, initial.size);
    EXPECT_EQ(server.screen.crtcs, initial.crtcs);
    EXPECT_EQ(server.screen.modes.size(), initial.modes.size());
    EXPECT_EQ(server.screen.outputs[0].modes, initial.outputs[0].modes);
  }
  FakeServer server;
  RandrScreen initial;
  std::unique_ptr<RandrDisplayMode> service;
};

using Log = std::vector<std::string>;

// Mode 22 (75 Hz) is expected over mode 21 (60 Hz) of the same size. Shrinking sets the CRTC
// before the screen, and growing back sets the screen first.
TEST(RandrModeTest, ShrinksCrtcFirstAndGivesTheDesktopBackScreenFirst) {
  Rig rig(OneMonitor({1280, 1024}, {{21, 1024, 768, 60.0}, {22, 1024, 768, 75.0}}));
  EXPECT_EQ(rig.service->DesktopSize(), (ScreenSize{1280, 1024}));

  ASSERT_TRUE(rig.service->TestMode(1024, 768, 32, 75));
  EXPECT_TRUE(rig.server.log.empty()) << "a test changes nothing";

  ASSERT_TRUE(SetDisplayMode(*rig.service, 1024, 768));
  EXPECT_EQ(rig.server.log, (Log{"crtc 22", "screen 1024x768"}));
  EXPECT_EQ(rig.service->DesktopSize(), (ScreenSize{1024, 768}));
  EXPECT_EQ(rig.server.screen.mm_width, 256) << "the density is kept";

  rig.server.log.clear();
  ASSERT_TRUE(SetDisplayMode(*rig.service, 1280, 1024));
  EXPECT_EQ(rig.server.log, (Log{"screen 1280x1024", "crtc 20"}));
  rig.ExpectInitial();
  EXPECT_FALSE(rig.service->Changed());
}

// With no 1024x768 mode, one is created as id 500 and added to the output. Giving the desktop back
// destroys it, so ExpectInitial sees the original count.
TEST(RandrModeTest, CreatesAMissingModeAndDropsItWithTheDesktopBack) {
  Rig rig(OneMonitor({1920, 1080}, {}));
  ASSERT_TRUE(SetDisplayMode(*rig.service, 1024, 768));
  EXPECT_EQ(rig.server.log, (Log{"create 1024x768", "add 500", "crtc 500", "screen 1024x768"}));

  rig.server.log.clear();
  ASSERT_TRUE(rig.service->RestoreDesktop());
  EXPECT_EQ(rig.server.log, (Log{"screen 1920x1080", "crtc 20", "destroy 500"}));
  rig.ExpectInitial();
}

// Growing from 800x600 sets the screen first, or the fake refuses the CRTC.
TEST(RandrModeTest, GrowsScreenFirstForALargerMode) {
  Rig rig(OneMonitor({800, 600}, {{21, 1024, 768, 75.0}}));
  ASSERT_TRUE(SetDisplayMode(*rig.service, 1024, 768));
  EXPECT_EQ(rig.server.log, (Log{"screen 1024x768", "crtc 21"}));
  rig.server.log.clear();
  ASSERT_TRUE(SetDisplayMode(*rig.service, 800, 600));
  EXPECT_EQ(rig.server.log, (Log{"crtc 20", "screen 800x600"}));
  rig.ExpectInitial();
}

// Each case makes one step fail. The service must leave the fixture's state, report no change, and
// still succeed at RestoreDesktop.
TEST(RandrModeTest, AFailedStepLeavesTheDesktopAsItWas) {
  struct Case {
    const char* name;
    bool fail_crtc, fail_shrink, lying_root;
  };
  for (const Case& c :
       {Case{"crtc refused", true, false, false}, Case{"screen refused", false, true, false},
        Case{"root kept its size", false, false, true}}) {
    SCOPED_TRACE(c.name);
    Rig rig(OneMonitor({1280, 1024}, {}));
    rig.server.fail_crtc = c.fail_crtc;
    rig.server.fail_shrink = c.fail_shrink;
    rig.server.lying_root = c.lying_root;
    EXPECT_FALSE(SetDisplayMode(*rig.service, 1024, 768));
    rig.ExpectInitial();
    EXPECT_FALSE(rig.service->Changed());
    EXPECT_TRUE(rig.service->RestoreDesktop()) << "nothing to give back";
  }
}

// Each case must be refused before any call reaches the server, so the log stays empty.
TEST(RandrModeTest, RefusesWithoutChangingAnything) {
  struct Case {
    const char* name;
    void (*spoil)(FakeServer&);
  };
  const Case cases[] = {
      {"16-bit desktop", [](FakeServer& s) { s.screen.bits_per_pixel = 16; }},
      {"server unreadable", [](FakeServer& s) { s.readable = false; }},
      {"no lit output", [](FakeServer& s) { s.screen.crtcs[0].mode = 0; }},
      {"screen cannot be that small",
       [](FakeServer& s) {
         // A 1024-wide screen is below the 1100 minimum.
         s.screen.min_size = {1100, 800};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(OneMonitor({1280, 1024}, {}));
    c.spoil(rig.server);
    EXPECT_FALSE(rig.service->TestMode(1024, 768, 32, 75));
    EXPECT_FALSE(rig.service->ApplyMode(1024, 768, 32, 75));
    EXPECT_TRUE(rig.server.log.empty());
  }
}

TEST(RandrModeTest, TheCurrentModeNeedsNoChange) {
  Rig rig(OneMonitor({1024, 768}, {}));
  EXPECT_TRUE(SetDisplayMode(*rig.service, 1024, 768));
  EXPECT_TRUE(rig.server.log.empty());
  EXPECT_FALSE(rig.service->Changed());
}

// Only the primary monitor changes. It keeps its left edge at 1920, so the screen becomes 1920 +
// 1024 = 2944 wide while staying 1080 high for the other monitor.
TEST(RandrModeTest, ChangesOnlyThePrimaryMonitorAndKeepsTheOthersOnScreen) {
  FakeServer server = OneMonitor({1920, 1080}, {});
  RandrScreen& s = server.screen;
  // A second monitor to the right, marked primary, with a 1024x768 mode.
  s.size = {3200, 1080};
  s.modes.push_back({30, 1280, 1024, 60.0});
  s.modes.push_back({31, 1024, 768, 70.0});
  s.outputs.push_back({2, 11, true, {30, 31}});
  s.crtcs[1] = {11, 1920, 0, 1280, 1024, 30, 1, {2}};
  s.primary = 2;
  Rig rig(std::move(server));

  // Asking for the desktop's own size before any change: nothing to do,
  // though no monitor has a mode that large.
  EXPECT_TRUE(SetDisplayMode(*rig.service, 3200, 1080));
  EXPECT_TRUE(rig.server.log.empty());

  ASSERT_TRUE(SetDisplayMode(*rig.service, 1024, 768));
  // The primary goes from 1280x1024 to 1024x768, a shrink, so its CRTC is set before the screen.
  EXPECT_EQ(rig.server.log, (Log{"crtc 31", "screen 2944x1080"}));
  EXPECT_EQ(rig.server.screen.crtcs[0], rig.initial.crtcs[0]) << "the other monitor untouched";

  ASSERT_TRUE(SetDisplayMode(*rig.service, 3200, 1080));
  rig.ExpectInitial();
}

// The turned monitor shows mode 21 (768x1024), which appears as 1024 wide and 768 high on the
// screen, so it is chosen over mode 22.
TEST(RandrModeTest, SidewaysMonitorGetsATallMode) {
  FakeServer server = OneMonitor({1024, 1280}, {{21, 768, 1024, 75.0}, {22, 1024, 768, 75.0}});
  server.screen.crtcs[0].rotation = 2;  // turned by 90 degrees
  Rig rig(std::move(server));
  ASSERT_TRUE(SetDisplayMode(*rig.service, 1024, 768));
  EXPECT_EQ(rig.server.log, (Log{"crtc 21", "screen 1024x768"}));
}

TEST(CvtModeLineTest, MatchesTheStandardTimings) {
  // Reference mode lines of the VESA formula for these sizes and rates.
  struct Case {
    int width, height, hz;
    ModeLine line;
  };
  const Case cases[] = {
      {1024, 768, 75, {1024, 768, 82000000, 1088, 1192, 1360, 771, 775, 805}},
      {1024, 768, 60, {1024, 768, 63500000, 1072, 1176, 1328, 771, 775, 798}},
      {1920, 1080, 60, {1920, 1080, 173000000, 2048, 2248, 2576, 1083, 1088, 1120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Size({c.width, c.height}) + "@" + std::to_string(c.hz));
    // The whole ModeLine is compared, so any single timing field that is off fails the case.
    EXPECT_EQ(CvtModeLine(c.width, c.height, c.hz), c.line);
  }
}

}  // namespace
}  // namespace kap::platform
