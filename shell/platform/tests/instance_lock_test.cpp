// One game per working folder: the lock, its release when the holder dies,
// and the request to come to the front.
#include "shell/platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
}

}  // namespace
}  // namespace kap::platform
