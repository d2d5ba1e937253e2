// The display mode on a real X server with RandR, and the desktop's mode
// given back when the process is ended by a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "persistence/display_mode.h"
#include "shell/platform/randr_display_mode.h"
#include "shell/platform/tests/x_root_size.h"
#include "shell/platform/tests/xvfb_server.h"
#include "shell/platform/xlib_randr.h"

namespace kap::platform {
namespace {

using testing::XvfbServer;

// Each test skips rather than fails when no Xvfb executable is found on PATH.
bool HasXvfb() {
  return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

// This goes through a connection apart from the service's, so the size checked is the one any
// other client sees.
ScreenSize RootSizeSeenFrom(const QString& display) {
  return testing::RootSizeOf(display.toLatin1().constData());
}

// Matches by size alone, whatever the mode's id or refresh. After going back, it tells whether a
// 1024x768 mode is still listed.
bool HasModeOfSize(const RandrScreen& screen, int width, int height) {
  for (const RandrMode& mode : screen.modes) {
    if (mode.width == width && mode.height == height) return true;
  }
  return false;
}

TEST(XvfbDisplayModeTest, SwitchesTo1024x768AndBack) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  XvfbServer server;
  ASSERT_FALSE(server.Display().isEmpty());
  std::unique_ptr<RandrOps> ops = OpenXlibRandr(server.Display().toLatin1().constData());
  ASSERT_NE(ops, nullptr);
  // The reference is taken before the move hands ownership to the service, so the test can still
  // query the server through the same object afterwards.
  RandrOps& raw = *ops;
  RandrDisplayMode service(std::move(ops));

  // XvfbServer's default screen is 1280x1024x24, so that is the desktop's size before any change.
  EXPECT_EQ(service.DesktopSize(), (ScreenSize{1280, 1024}));
  ASSERT_TRUE(SetDisplayMode(service, 1024, 768));
  EXPECT_EQ(service.DesktopSize(), (ScreenSize{1024, 768}));
  // The new size is checked twice: once as the service reports it and once from a separate client.
  EXPECT_EQ(RootSizeSeenFrom(server.Display()), (ScreenSize{1024, 768}));

  // Asking again for the desktop's own size is the way back. Afterwards the test expects Changed()
  // to be false and no 1024x768 mode on the server.
  ASSERT_TRUE(SetDisplayMode(service, 1280, 1024));
  EXPECT_EQ(RootSizeSeenFrom(server.Display()), (ScreenSize{1280, 1024}));
  EXPECT_FALSE(service.Changed());
  const std::optional<RandrScreen> after = raw.Query();
  ASSERT_TRUE(after);
  EXPECT_FALSE(HasModeOfSize(*after, 1024, 768)) << "the mode made for the game is gone";
}

TEST(XvfbDisplayModeTest, A16BitDesktopIsLeftAlone) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  // The default depth here is 16 bits. The switch is expected to be refused, and the root is
  // expected to keep 1280x1024.
  XvfbServer server(QStringLiteral("1280x1024x16"));
  ASSERT_FALSE(server.Display().isEmpty());
  RandrDisplayMode service(OpenXlibRandr(server.Display().toLatin1().constData()));
  EXPECT_FALSE(SetDisplayMode(service, 1024, 768));
  EXPECT_EQ(RootSizeSeenFrom(server.Display()), (ScreenSize{1280, 1024}));
}

// The helper process, started from the test binary's own directory, and the first line it writes
// to its stdout.
struct Probe {
  QProcess process;
  QString line;
};

// Starts the probe on the display with the given Qt platform and waits for
// its report.
void StartProbe(Probe& probe, const QString& display, const QString& platform,
                const QStringList& arguments = {}) {
  // The probe inherits this environment, except that it draws on the test's Xvfb through the
  // chosen Qt platform plugin.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  probe.process.setProcessEnvironment(env);
  // stderr is passed straight to the test's stderr, so only stdout carries the report line.
  probe.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  probe.process.start(
      QCoreApplication::applicationDirPath() + QStringLiteral("/platform_signal_probe"), arguments);
  // An ASSERT inside a void helper only returns from the helper. The caller then fails when it
  // compares the line.
  ASSERT_TRUE(probe.process.waitForStarted(5000));
  // The loop waits until a whole line is buffered. If 15 s pass with no output, readLine gives an
  // empty line.
  while (!probe.process.canReadLine() && probe.process.waitForReadyRead(15000)) {
  }
  probe.line = QString::fromLatin1(probe.process.readLine()).trimmed();
}

TEST(XvfbDisplayModeTest, EndingBySignalGivesTheDesktopItsModeBack) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  XvfbServer server;
  ASSERT_FALSE(server.Display().isEmpty());
  // Each signal gets a fresh probe on the same server, so a restore missed for one signal shows up
  // as a wrong size at once.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    Probe probe;
    StartProbe(probe, server.Display(), QStringLiteral("xcb"));
    // The test takes "changed 1 1024x768" to mean the probe switched the display. The root size is
    // then confirmed independently.
    ASSERT_EQ(probe.line, QStringLiteral("changed 1 1024x768"));
    EXPECT_EQ(RootSizeSeenFrom(server.Display()), (ScreenSize{1024, 768}));

    ::kill(static_cast<pid_t>(probe.process.processId()), signal_number);
    ASSERT_TRUE(probe.process.waitForFinished(10000));
    // CrashExit means the process was ended by the signal rather than by calling exit, and only
    // after that is the size expected back at 1280x1024.
    EXPECT_EQ(probe.process.exitStatus(), QProcess::CrashExit) << "ended by the signal itself";
    EXPECT_EQ(RootSizeSeenFrom(server.Display()), (ScreenSize{1280, 1024}));
  }
}

TEST(XvfbDisplayModeTest, AnExitOrAThrowWhileEndingStillEndsByTheSignal) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  XvfbServer server;
  ASSERT_FALSE(server.Display().isEmpty());
  // Each option is the probe's only argument. Both runs are ended with SIGTERM.
  for (const char* how : {"--exit-while-restoring", "--throw-while-restoring"}) {
    SCOPED_TRACE(how);
    Probe probe;
    StartProbe(probe, server.Display(), QStringLiteral("xcb"), {QString::fromLatin1(how)});
    ASSERT_EQ(probe.line, QStringLiteral("changed 1 1024x768"));
    ::kill(static_cast<pid_t>(probe.process.processId()), SIGTERM);
    ASSERT_TRUE(probe.process.waitForFinished(10000));
    // Not SIGABRT from the object that aborts at exit, nor exit code 1.
    EXPECT_EQ(probe.process.exitStatus(), QProcess::CrashExit);
    // The test takes the exit code of a crash exit as the number of the signal that ended the
    // process, so this pins the cause to SIGTERM.
    EXPECT_EQ(probe.process.exitCode(), SIGTERM);
    EXPECT_EQ(RootSizeSeenFrom(server.Display()), (ScreenSize{1280, 1024}));
  }
}

TEST(XvfbDisplayModeTest, WithoutRandrTheModeStays) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  struct Case {
    const char* name;
    QString platform;
    QStringList server_options;
  };
  // An X server is there, but the program does not draw through it; or it
  // does, and the server has no RandR.
  const Case cases[] = {
      {"offscreen", QStringLiteral("offscreen"), {}},
      {"no RandR", QStringLiteral("xcb"), {QStringLiteral("-extension"), QStringLiteral("RANDR")}},
  };
  // Each case gets a server of its own, because one case starts Xvfb with RANDR disabled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XvfbServer server(QStringLiteral("1280x1024x24"), c.server_options);
    ASSERT_FALSE(server.Display().isEmpty());
    Probe probe;
    StartProbe(probe, server.Display(), c.platform);
    // "changed 0 " followed by any size means the probe did not switch, and the root is expected
    // to keep the server's 1280x1024.
    EXPECT_TRUE(probe.line.startsWith(QStringLiteral("changed 0 "))) << probe.line.toStdString();
    EXPECT_EQ(RootSizeSeenFrom(server.Display()), (ScreenSize{1280, 1024}));
    ::kill(static_cast<pid_t>(probe.process.processId()), SIGTERM);
    ASSERT_TRUE(probe.process.waitForFinished(10000));
  }
}

}  // namespace
}  // namespace kap::platform

int main(int argc, char** argv) {
  // StartProbe finds the probe through applicationDirPath, which needs this application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
