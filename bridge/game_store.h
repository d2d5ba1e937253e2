#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/file_stamp.h"
#include "bridge/store_error.h"
#include "bridge/store_names.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kap {

class StoreMirror;

// Name of the database file that stands in for the registry key. It lives in
// the program folder, which is every program's working folder.
inline constexpr const char* kStoreFileName = "kapitalia-store.db";

// The registry path of the game key, opened one component at a time.
inline constexpr const char* kGameKeyPath[] = {"SYSTEM", "CurrentControlSet", "Control",
                                               "Kapitalia"};
inline constexpr const char* kUserToolsKey = "UserTools";

// How this process opens store files. The game uses the defaults; a
// headless run whose throwaway folder no other process touches may keep its
// store to itself (no file locks between its connections) and skip flushes.
struct StoreOpenOptions {
  bool exclusive_to_process = false;
  bool no_flush = false;
  // With a store kept to the process: integers written are kept in a mirror
  // of the file shared by the process's accessors (who read them there), and
  // written to the file, in one open transaction, only when an accessor must
  // look at the file itself (a text, a missing name, the names, closing the
  // last accessor, CommitPendingStoreWrites). Every participant still sees
  // every value when it looks, without a statement and a commit per write.
  bool commit_when_looked_at = false;
};
void SetStoreOpenOptions(const StoreOpenOptions& options);
// Commits the writes an accessor holds back (see commit_when_looked_at),
// e.g. before the store file is copied. Throws StoreError when it fails.
void CommitPendingStoreWrites();

// One accessor on the shared store, with the semantics of a registry key
// accessor: a current key, typed values, keys created only on request.
// Several accessors (in this and other processes) may be open on one file;
// a value written by one is seen by the next read of any other.
class GameStore {
 public:
  // Connects to the store file, creating an empty store when the file does
  // not exist. Throws StoreError naming the file when it cannot be used.
  explicit GameStore(std::filesystem::path file = kStoreFileName);
  ~GameStore();
  GameStore(const GameStore&) = delete;
  GameStore& operator=(const GameStore&) = delete;

  // Opens the game key from the root, creating missing keys when `create` is
  // set. A missing key is not reported: the accessor stays on the last key it
  // could open.
  void OpenGameStore(bool create);
  // Opens a sub key of the current key. Returns whether it was opened; on
  // false the current key is unchanged.
  bool OpenKey(std::string_view name, bool create);
  // Goes back to the root of the hive.
  void CloseKey();
  bool KeyExists(std::string_view name) const;  // a sub key of the current key
  std::string CurrentKeyPath() const;           // e.g. "SYSTEM\CurrentControlSet"

  bool HasValue(std::string_view name) const;
  // The names of the current key's values, in name order (for tools).
  std::vector<std::string> ValueNames() const;
  std::int32_t ReadInt(std::string_view name) const;
  bool ReadFlag(std::string_view name) const;
  std::string ReadText(std::string_view name) const;  // missing reads as ""
  double ReadTimeOfDay(std::string_view name) const;

  void WriteInt(std::string_view name, std::int32_t value);
  void WriteFlag(std::string_view name, bool value);
  void WriteText(std::string_view name, std::string_view value);
  void WriteTimeOfDay(std::string_view name, double time);

  // Whether the current key is known to hold all these integers already:
  // true only when this accessor wrote them and no other participant has
  // committed anything since (one look at the store's data version; with a
  // store kept to the process, nobody has written these names since). Lets
  // the periodic publication skip writes that would not change the store.
  bool HoldsAll(std::span<const std::pair<const char*, std::int32_t>> values);
  // Whether this accessor wrote this integer and, as of the last HoldsAll,
  // nobody else has written since.
  bool Holds(std::string_view name, std::int32_t value) const;

  // Opens the game key afresh on the same connection, forgetting what this
  // accessor remembers having written: the fresh accessor a new game starts with.
  void ReopenGameStore(bool create);

  // Closes the key and releases the connection; later calls throw.
  void CloseGameStore();

  const std::filesystem::path& File() const { return file_; }

 private:
  friend class StoreTransaction;
  friend class StoreBatch;
  enum class Kind : int { Integer = 4, Text = 1, Binary = 3 };  // registry type codes

  sqlite3_stmt* Prepared(int slot, const char* sql) const;
  void RequireOpen() const;
  [[noreturn]] void FailFile(const std::string& what, int rc) const;
  std::string WrongKind(std::string_view name) const;
  // "Failed to set data for 'name'" with why, when SQLite says why.
  std::string SetFailure(std::string_view name, int rc) const;
  std::int64_t FindKey(std::int64_t parent, std::string_view name) const;
  std::int64_t CreateKey(std::int64_t parent, std::string_view name);
  // Looks a value up; returns its kind or 0 when missing, leaving the
  // statement positioned on the row.
  int LookUp(std::string_view name, sqlite3_stmt** row) const;
  void Write(std::string_view name, Kind kind, const void* blob, int size, std::int64_t integer,
             std::string_view text);
  void InitialiseSchema();
  // Commits whatever another accessor holds back before this one looks.
  void SettleOthers() const;
  // Opens the held-back transaction if the store commits when looked at and
  // none is open; returns whether this accessor now holds one.
  bool HoldBack() const;
  // Writes the integers held in memory (inside the held-back transaction).
  void WritePending() const;
  void CommitHeldBack();
  int StepUpsert(std::int64_t key, std::string_view name, Kind kind, const void* blob, int size,
                 std::int64_t integer, std::string_view text) const;
  friend void CommitPendingStoreWrites();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::int64_t current_key_ = 0;  // 0 is the hive's root
  std::string current_path_;
  mutable sqlite3_stmt* statements_[8] = {};  // reused, by Slot
  // Integers this accessor wrote, valid while the store's data version
  // (changed by other connections) stays the same; names compared without
  // case and looked up without building a string (the publication looks
  // twelve up a tick).
  StoreIntegers written_;
  // What the accessors of the file in this process know of it, when writes
  // are held back (commit_when_looked_at); null otherwise.
  std::shared_ptr<StoreMirror> mirror_;
  mutable bool holding_transaction_ = false;
  std::int64_t written_version_ = -1;
  std::int64_t DataVersion();
  // The database and its log as the file system saw them just before the
  // last look at the data version, and how many looks were answered from
  // that since.
  FileStamp db_stamp_;
  FileStamp log_stamp_;
  int looks_from_stamps_ = 0;
  std::int64_t stamped_version_ = -1;
  void Forget(std::string_view name);
  void ForgetWritten() {
    written_.clear();
    last_tick_.clear();
  }
  // Another accessor of this process wrote this value (stores kept to the process).
  void ForgetWrittenBy(std::int64_t key, std::string_view name);
  std::string db_file_;   // the file's full name, to match accessors of one file
  std::string log_file_;  // its write-ahead log, whose stamp tells of commits
  // The last tick HoldsAll found held, by name pointer and value.
  std::vector<std::pair<const char*, std::int32_t>> last_tick_;
  std::int64_t last_tick_key_ = -1;
};

// Groups several writes of one accessor into one transaction. When the store
// is busy the transaction does not start (Active() is false) and nothing
// waits: the caller skips its batch. Uncommitted work rolls back.
class StoreTransaction {
 public:
  explicit StoreTransaction(GameStore& store);
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  bool Active() const { return active_; }
  void Commit();

 private:
  GameStore& store_;
  bool active_ = false;
  // A store that holds writes back: the batch's integers wait in the file's
  // mirror, which undoes them (texts written meanwhile stay).
  bool held_ = false;
};

}  // namespace kap

namespace kap {

// Groups a handler's many writes into one transaction, so the handler waits
// for a busy store at most once (the busy timeout) instead of once per value.
// When the store stays busy the writes go one by one, as without a batch.
// Work done so far is committed however the scope is left: a handler that
// fails half-way keeps what it had done, as it does without a batch. No
// wait that runs other participants' code may happen inside a batch.
class StoreBatch {
 public:
  explicit StoreBatch(GameStore& store);
  ~StoreBatch();
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;

  bool Active() const { return active_; }

 private:
  GameStore& store_;
  bool active_ = false;
};

}  // namespace kap
