/*
 * Checks GameStore, a registry-like store kept in a SQLite file inside a temporary folder. Values
 * of each kind make a round trip between two accessors. Missing, mistyped and blocked values fail
 * with exact messages. Keys are walked and created, and values last beyond one accessor. Batches
 * are skipped when busy or rolled back when left, and unusable files are refused untouched. Raw
 * SQLite connections play another program holding the file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <fstream>

#include "bridge/game_store.h"
#include "bridge/installation.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
};

// Returns the StoreError message, or "no error" when f finishes; other exception types are not
// caught.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const StoreError& e) {
    return e.what();
  }
  return "no error";
}

// The integer bounds and -1 are stored exactly, the texts cover empty, Cyrillic and CR LF, and
// TLast is the largest double below 1.
TEST_F(StoreTest, ValuesOfEveryKindRoundTripThroughAnotherAccessor) {
  GameStore writer;
  writer.OpenGameStore(true);
  const struct {
    const char* name;
    std::int32_t value;
  } ints[] = {{"Zero", 0}, {"Max", INT32_MAX}, {"Min", INT32_MIN}, {"Minus1", -1}};
  for (const auto& c : ints) writer.WriteInt(c.name, c.value);
  const struct {
    const char* name;
    const char* value;
  } texts[] = {{"Empty", ""}, {"Name1", "Компьютер"}, {"Mixed", "Игрок 1 / Player\r\nё"}};
  for (const auto& c : texts) writer.WriteText(c.name, c.value);
  const struct {
    const char* name;
    double value;
  } times[] = {{"T0", 0.0}, {"TNoon", 0.5}, {"TLast", 0.99999999999999989}};
  for (const auto& c : times) writer.WriteTimeOfDay(c.name, c.value);
  writer.WriteFlag("FlagOn", true);
  writer.WriteFlag("FlagOff", false);

  GameStore reader;
  reader.OpenGameStore(false);
  for (const auto& c : ints) EXPECT_EQ(reader.ReadInt(c.name), c.value) << c.name;
  for (const auto& c : texts) EXPECT_EQ(reader.ReadText(c.name), c.value) << c.name;
  for (const auto& c : times) EXPECT_EQ(reader.ReadTimeOfDay(c.name), c.value) << c.name;
  EXPECT_TRUE(reader.ReadFlag("FlagOn"));
  EXPECT_FALSE(reader.ReadFlag("FlagOff"));
  // A flag is a 32-bit value: any non-zero number reads as true.
  writer.WriteInt("FlagSeven", 7);
  EXPECT_TRUE(reader.ReadFlag("FlagSeven"));
  // WriteFlag(true) stores the integer 1.
  EXPECT_EQ(reader.ReadInt("FlagOn"), 1);
}

// A missing value gives only its name; a wrong kind also gives the key path and the store file.
TEST_F(StoreTest, MissingAndMistypedValuesFailWithTheRegistryMessages) {
  GameStore store;
  store.OpenGameStore(true);
  store.WriteText("Mon1", "Игрок");
  store.WriteInt("NAL1", 5);
  store.WriteTimeOfDay("StartGame", 0.25);

  EXPECT_EQ(ErrorOf([&] { store.ReadInt("NAL2"); }), "Failed to get data for 'NAL2'");
  EXPECT_EQ(ErrorOf([&] { store.ReadFlag("Casino"); }), "Failed to get data for 'Casino'");
  EXPECT_EQ(ErrorOf([&] { store.ReadTimeOfDay("FinishGame"); }),
            "Failed to get data for 'FinishGame'");
  // A value of the wrong kind also names where it lives.
  const std::string where =
      " (ключ \"SYSTEM\\CurrentControlSet\\Control\\Kapitalia\", хранилище \"" +
      std::string(kStoreFileName) + "\")";
  EXPECT_EQ(ErrorOf([&] { store.ReadInt("Mon1"); }), "Invalid data type for 'Mon1'" + where);
  EXPECT_EQ(ErrorOf([&] { store.ReadText("NAL1"); }), "Invalid data type for 'NAL1'" + where);
  EXPECT_EQ(ErrorOf([&] { store.ReadInt("StartGame"); }),
            "Invalid data type for 'StartGame'" + where);
  EXPECT_EQ(ErrorOf([&] { store.ReadTimeOfDay("NAL1"); }), "Invalid data type for 'NAL1'" + where);
  // Unlike the other reads, a missing text does not throw.
  EXPECT_EQ(store.ReadText("Mon2"), "") << "a missing text reads as empty";
  EXPECT_FALSE(store.HasValue("Mon2"));

  // Writing a value of another kind replaces it, as in the registry.
  store.WriteInt("Mon1", 3);
  EXPECT_EQ(store.ReadInt("Mon1"), 3);
}

// BEGIN EXCLUSIVE keeps the other connection's lock, so the write fails with the busy message and
// the file name; after COMMIT and close, the same write goes through.
TEST_F(StoreTest, AFailedWriteSaysWhyAndNamesTheFile) {
  GameStore store;
  store.OpenGameStore(true);
  store.WriteText("Mon1", "Анна");
  // Another program holds the file for itself past the accessor's patience.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(kStoreFileName, &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(ErrorOf([&] { store.WriteText("Mon1", "Борис"); }),
            "Failed to set data for 'Mon1': хранилище занято другой программой (хранилище \"" +
                std::string(kStoreFileName) + "\")");
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.WriteText("Mon1", "Борис");
  EXPECT_EQ(store.ReadText("Mon1"), "Борис");
}

TEST_F(StoreTest, KeysAreCreatedOnlyOnRequestAndAMissingKeyLeavesTheAccessorWhereItWas) {
  GameStore store;
  store.OpenGameStore(false);
  // In a new file, OpenGameStore(false) finds no game key and leaves the accessor at the root.
  EXPECT_EQ(store.CurrentKeyPath(), "") << "nothing exists yet";
  // The root holds keys only, so a write there is refused.
  EXPECT_EQ(ErrorOf([&] { store.WriteInt("NAL1", 1); }), "Failed to set data for 'NAL1'");

  store.CloseKey();
  ASSERT_TRUE(store.OpenKey("SYSTEM", true));
  ASSERT_TRUE(store.OpenKey("CurrentControlSet", true));
  // With only two levels made, OpenGameStore(false) stops at the deepest part that exists.
  store.OpenGameStore(false);
  EXPECT_EQ(store.CurrentKeyPath(), "SYSTEM\\CurrentControlSet");

  store.OpenGameStore(true);
  EXPECT_EQ(store.CurrentKeyPath(), "SYSTEM\\CurrentControlSet\\Control\\Kapitalia");
  // A failed OpenKey keeps the current key unchanged.
  EXPECT_FALSE(store.OpenKey("UserTools", false));
  EXPECT_EQ(store.CurrentKeyPath(), "SYSTEM\\CurrentControlSet\\Control\\Kapitalia");
  store.WriteInt("Gamer", 2);
  ASSERT_TRUE(store.OpenKey("UserTools", true));
  store.WriteInt("Gamer", 1);  // a value of the same name in the sub key is its own
  store.OpenGameStore(false);
  EXPECT_EQ(store.ReadInt("Gamer"), 2);
  // Names are case-insensitive, like registry names.
  EXPECT_EQ(store.ReadInt("GAMER"), 2);
  // KeyExists also ignores case and looks inside the current key.
  EXPECT_TRUE(store.KeyExists("usertools"));
}

// Two accessors open at the same time see each other's writes at once. EnsureGameKey stores
// Version "2.0", and a later call with another version keeps it.
TEST_F(StoreTest, ValuesSurviveARestartAndAreSeenByEveryAccessorAtOnce) {
  {
    GameStore first;
    EnsureGameKey(first);
    first.WriteInt("Release", 7);
    GameStore second;
    second.OpenGameStore(false);
    EXPECT_EQ(second.ReadInt("Release"), 7);
    second.WriteInt("Release", 8);
    EXPECT_EQ(first.ReadInt("Release"), 8);
  }
  GameStore later;
  later.OpenGameStore(false);
  EXPECT_EQ(later.ReadInt("Release"), 8);
  EXPECT_EQ(later.ReadText("Version"), "2.0");
  EnsureGameKey(later, "9.9", 99);
  EXPECT_EQ(later.ReadText("Version"), "2.0") << "an installed version is kept";
}

TEST_F(StoreTest, AClosedAccessorRefusesWork) {
  GameStore store;
  store.OpenGameStore(true);
  store.CloseGameStore();
  // The message after closing is not fixed, only that a read fails.
  store.CloseGameStore();  // closing twice is harmless
  EXPECT_NE(ErrorOf([&] { store.ReadInt("NAL1"); }), "no error");
}

TEST_F(StoreTest, ABusyStoreSkipsTheBatchWithoutWaiting) {
  GameStore store;
  store.OpenGameStore(true);
  store.WriteInt("NAL1", 1);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(kStoreFileName, &other), SQLITE_OK);
  // BEGIN IMMEDIATE holds the write lock, so the batch starts inactive at once instead of waiting,
  // and is simply dropped.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    StoreTransaction batch(store);
    EXPECT_FALSE(batch.Active());
  }
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  {
    StoreTransaction batch(store);
    ASSERT_TRUE(batch.Active());
    store.WriteInt("NAL1", 2);
    store.WriteInt("NAL2", 3);
    // Both values are committed together; the abandoned batch below rolls back its write, so NAL1
    // stays 2.
    batch.Commit();
  }
  {
    StoreTransaction abandoned(store);
    ASSERT_TRUE(abandoned.Active());
    store.WriteInt("NAL1", 99);
  }  // not committed: rolled back
  GameStore reader;
  reader.OpenGameStore(false);
  EXPECT_EQ(reader.ReadInt("NAL1"), 2);
  EXPECT_EQ(reader.ReadInt("NAL2"), 3);
}

// Noise and a header-only file each fail in the constructor with the file name in the message, and
// their bytes stay as they were.
TEST_F(StoreTest, AnUnusableFileIsReportedByNameAndLeftAlone) {
  const struct {
    const char* file;
    std::string content;
  } cases[] = {
      {"garbage.db", std::string(4096, 'x')},
      {"truncated.db", "SQLite format 3"},
  };
  for (const auto& c : cases) {
    { std::ofstream(c.file, std::ios::binary) << c.content; }
    const std::string error = ErrorOf([&] { GameStore store(c.file); });
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    std::ifstream in(c.file, std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, c.content) << "the file must not be reset";
  }

  // A database of some other program is not taken over.
  sqlite3* foreign = nullptr;
  // A valid SQLite file with someone else's table is refused with a message about another program,
  // without changing a byte or creating a WAL file.
  ASSERT_EQ(sqlite3_open("foreign.db", &foreign), SQLITE_OK);
  sqlite3_exec(foreign, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
  sqlite3_close(foreign);
  auto bytes_of = [](const char* file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes_of("foreign.db");
  EXPECT_NE(ErrorOf([] { GameStore store("foreign.db"); }).find("другой программе"),
            std::string::npos);
  EXPECT_EQ(bytes_of("foreign.db"), before) << "not even switched to WAL";
  EXPECT_FALSE(std::filesystem::exists("foreign.db-wal"));

  // A folder where the file should be.
  std::filesystem::create_directory("folder.db");
  EXPECT_NE(ErrorOf([] { GameStore store("folder.db"); }).find("folder.db"), std::string::npos);
}

TEST_F(StoreTest, AFolderThatCannotBeWrittenIsNamedAsSuch) {
  // Permission bits do not stop root, so the check is skipped there.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  std::filesystem::create_directory("locked");
  std::filesystem::permissions(
      "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::string error = ErrorOf([] { GameStore store("locked/kapitalia-store.db"); });
  // Write permission comes back before the check so the temporary folder can still be removed.
  std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
  EXPECT_NE(error.find("недоступна для записи"), std::string::npos) << error;
}

TEST_F(StoreTest, AStoreDamagedAfterOpeningReportsTheFile) {
  {
    GameStore store;
    EnsureGameKey(store);
    // Two hundred texts of 200 bytes spread the store over many pages, so noise after the first
    // 4096 bytes damages data past the header.
    for (int i = 0; i < 200; ++i)
      store.WriteText("Filler" + std::to_string(i), std::string(200, 'a'));
  }
  // Overwrite the pages after the header with noise.
  {
    std::fstream f(kStoreFileName, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    const std::string noise(8192, '\x5A');
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  // Opening may still succeed; reading every filler reaches the damaged pages, and the error must
  // name the store file.
  const std::string error = ErrorOf([] {
    GameStore store;
    store.OpenGameStore(false);
    for (int i = 0; i < 200; ++i) store.ReadText("Filler" + std::to_string(i));
  });
  EXPECT_NE(error.find(kStoreFileName), std::string::npos) << error;
}

}  // namespace
}  // namespace kap
