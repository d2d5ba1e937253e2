// One publication tick (the twelve writes of the two 100 ms publications)
// through one open accessor, beside the same twelve writes made with bare
// SQLite calls on the same file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "bridge/game_store.h"
#include "bridge/installation.h"
#include "bridge/store_tick.h"

namespace {

constexpr const char* kTickValues[] = {"SpeedMov",      "Kredit",       "KreditDolg", "NAL1",
                                       "NAL2",          "KAP1",         "KAP2",       "CompKredit",
                                       "ScreenLeftPos", "ScreenTopPos", "Gamer",      "SendRec"};

std::filesystem::path BenchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kap-bench-XXXXXX").string();
    std::filesystem::path made = mkdtemp(pattern.data());
    std::filesystem::current_path(made);
    kap::GameStore store;
    kap::EnsureGameKey(store);
    for (const char* name : kTickValues) store.WriteInt(name, 0);
    return made;
  }();
  return folder;
}

void Tick(kap::GameStore& store, std::int32_t t) {
  const std::pair<const char*, std::int32_t> values[] = {
      {"SpeedMov", t},      {"Kredit", t},       {"KreditDolg", t}, {"NAL1", t},
      {"NAL2", t},          {"KAP1", t},         {"KAP2", t},       {"CompKredit", t},
      {"ScreenLeftPos", t}, {"ScreenTopPos", t}, {"Gamer", t},      {"SendRec", t}};
  kap::PublishTick(store, values);
}

// The game's own tick when every value changed: the check for values
// already held, one transaction, twelve writes.
void BM_TickThroughAccessor(benchmark::State& state) {
  BenchFolder();
  kap::GameStore store;
  store.OpenGameStore(false);
  std::int32_t t = 0;
  for (auto _ : state) {
    ++t;
    Tick(store, t);
  }
}
BENCHMARK(BM_TickThroughAccessor);

// The common tick: nothing changed since the last one.
void BM_UnchangedTick(benchmark::State& state) {
  BenchFolder();
  kap::GameStore store;
  store.OpenGameStore(false);
  const std::int32_t t = 1;
  for (auto _ : state) {
    Tick(store, t);
  }
}
BENCHMARK(BM_UnchangedTick);

void BM_TickBareSqlite(benchmark::State& state) {
  BenchFolder();
  sqlite3* db = nullptr;
  sqlite3_open(kap::kStoreFileName, &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  // The game key's id, looked up once as a fair baseline.
  sqlite3_int64 key = 0;
  sqlite3_stmt* find = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM store_keys WHERE name='Kapitalia'", -1, &find, nullptr);
  if (sqlite3_step(find) == SQLITE_ROW) key = sqlite3_column_int64(find, 0);
  sqlite3_finalize(find);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO store_values(key, name, kind, data) VALUES(?1, ?2, 4, ?3)"
                     " ON CONFLICT(key, name) DO UPDATE SET kind=excluded.kind, data=excluded.data",
                     -1, &upsert, nullptr);
  std::int32_t tick = 0;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    ++tick;
    for (const char* name : kTickValues) {
      sqlite3_bind_int64(upsert, 1, key);
      sqlite3_bind_text(upsert, 2, name, -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 3, tick);
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BM_TickBareSqlite);

}  // namespace

BENCHMARK_MAIN();
