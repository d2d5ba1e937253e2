// A writer killed at random moments must leave the store intact, holding
// whole publication ticks only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "bridge/game_store.h"
#include "bridge/installation.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

// All twelve names are written in one transaction per tick, so after any kill they must hold the
// same number.
constexpr const char* kTickValues[] = {"SpeedMov",      "Kredit",       "KreditDolg", "NAL1",
                                       "NAL2",          "KAP1",         "KAP2",       "CompKredit",
                                       "ScreenLeftPos", "ScreenTopPos", "Gamer",      "SendRec"};

// Runs in the forked child. A busy batch is skipped and the next tick number is tried. Any
// exception ends the child through _exit(3), so the parent's WIFSIGNALED check sees a writer that
// stopped without being killed.
[[noreturn]] void WriteTicksForever() {
  try {
    GameStore store;
    store.OpenGameStore(true);
    for (std::int32_t tick = 1;; ++tick) {
      StoreTransaction batch(store);
      if (!batch.Active()) continue;
      for (const char* name : kTickValues) store.WriteInt(name, tick);
      batch.Commit();
    }
  } catch (...) {
    _exit(3);
  }
}

TEST(StoreKillTest, AKilledWriterLeavesWholeTicksOnly) {
  testing::TempDir dir;
  {
    // All names start at 0, and the accessor is closed before any child is forked.
    GameStore store;
    EnsureGameKey(store);
    for (const char* name : kTickValues) store.WriteInt(name, 0);
  }
  // The fixed seed gives the same pauses of 1 to 40 ms on every run.
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> pause_us(1000, 40000);
  std::int32_t last_seen = 0;
  for (int round = 0; round < 25; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteTicksForever();
    usleep(static_cast<useconds_t>(pause_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;

    sqlite3* db = nullptr;
    // File integrity is checked through a raw connection before the values are read through
    // GameStore.
    ASSERT_EQ(sqlite3_open(kStoreFileName, &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);

    GameStore reader;
    reader.OpenGameStore(false);
    const std::int32_t tick = reader.ReadInt(kTickValues[0]);
    for (const char* name : kTickValues) {
      ASSERT_EQ(reader.ReadInt(name), tick) << name << " in round " << round;
    }
    last_seen = tick;
  }
  // A positive tick in the last round shows that at least one commit happened before a kill.
  EXPECT_GT(last_seen, 0) << "the writer never committed a tick";
}

}  // namespace
}  // namespace kap
