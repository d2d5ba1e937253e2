// One game per working folder: the lock, its release when the holder dies,
// and the request to come to the front.
#include "shell/platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace kap::platform {
namespace {

using Outcome = InstanceLock::Outcome;

TEST(InstanceLockTest, OneHolderPerFolderUntilItLetsGo) {
  QTemporaryDir one, other;
  InstanceLock::Attempt first = InstanceLock::Take(one.path());
  ASSERT_EQ(first.outcome, Outcome::Taken) << first.error.toStdString();
  EXPECT_EQ(InstanceLock::Take(one.path()).outcome, Outcome::HeldByAnother);
  // Another folder is another game.
  EXPECT_EQ(InstanceLock::Take(other.path()).outcome, Outcome::Taken);
  first.lock.reset();
  EXPECT_EQ(InstanceLock::Take(one.path()).outcome, Outcome::Taken);
}

TEST(InstanceLockTest, AHolderThatDiesLeavesNoLockBehind) {
  QTemporaryDir folder;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    InstanceLock::Attempt taken = InstanceLock::Take(folder.path());
    const char byte = taken.outcome == Outcome::Taken ? 'y' : 'n';
    [[maybe_unused]] const ssize_t n = write(ready[1], &byte, 1);
    pause();  // killed below, without any clean-up of its own
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(InstanceLock::Take(folder.path()).outcome, Outcome::HeldByAnother);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(InstanceLock::Take(folder.path()).outcome, Outcome::Taken);
  close(ready[0]);
  close(ready[1]);
}

TEST(InstanceLockTest, ASecondStartBringsTheHolderForward) {
  int argc = 1;
  char name[] = "instance_lock_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QTemporaryDir folder, nobody;
  InstanceLock::Attempt first = InstanceLock::Take(folder.path());
  ASSERT_EQ(first.outcome, Outcome::Taken);
  int shown = 0;
  first.lock->OnShowRequest([&] { ++shown; });
  ASSERT_TRUE(InstanceLock::AskToShow(folder.path()));
  QElapsedTimer waited;
  waited.start();
  while (shown == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
  // No holder to ask: the caller says so in words instead.
  EXPECT_FALSE(InstanceLock::AskToShow(nobody.path(), 200));

  // Anything but the one request is dropped; connections that never speak
  // do not keep a later request out.
  auto connect_raw = [&] {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = InstanceLock::SocketPath(folder.path());
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return s;
  };
  const int other = connect_raw();
  ASSERT_EQ(send(other, "X", 1, 0), 1);
  std::vector<int> silent;
  for (int i = 0; i < 6; ++i) {
    silent.push_back(connect_raw());
    QCoreApplication::processEvents();  // accepted, as the window's loop would
  }
  waited.restart();
  while (waited.elapsed() < 300) QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(InstanceLock::AskToShow(folder.path()));
  waited.restart();
  while (shown == 1 && waited.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(shown, 2);
  close(other);
  for (int s : silent) close(s);
}

}  // namespace
}  // namespace kap::platform
