#include "bridge/game_store.h"

#include "bridge/store_mirror.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace kap {
namespace {

constexpr int kBusyTimeoutMs = 1000;
constexpr int kApplicationId = 0x4B41504C;  // "KAPL": marks a file as our store

enum Slot { kFindKey, kInsertKey, kLookUp, kUpsert, kNames, kDataVersion };

// Resets a statement when the scope that used it ends, so a reused statement
// never holds a read snapshot or a lock between calls.
struct ResetOnExit {
  sqlite3_stmt* statement;
  ~ResetOnExit() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

bool IsFileFault(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN ||
         primary == SQLITE_IOERR || primary == SQLITE_READONLY || primary == SQLITE_PERM;
}

std::string Quoted(std::string_view what, std::string_view name) {
  return std::string(what) + " '" + std::string(name) + "'";
}

// What a person can do something about, in words; empty for the rest.
std::string Cause(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_FULL:
      return "диск заполнен";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "хранилище занято другой программой";
    case SQLITE_READONLY:
      return "хранилище открыто только для чтения";
    default:
      return {};
  }
}

StoreOpenOptions g_open_options;
// With stores kept to the process, every open accessor: a write tells the
// others on the same file exactly which value changed, so what they hold
// stays known instead of being forgotten whole.
std::vector<GameStore*> g_accessors;
// The accessor whose writes are held back in an open transaction, if any.
// There is at most one: anyone else who touches the file first has it
// committed. (Integers not yet written at all wait in the file's mirror.)
GameStore* g_holding = nullptr;

bool HoldsBackWrites() {
  return g_open_options.exclusive_to_process && g_open_options.commit_when_looked_at;
}

}  // namespace

void SetStoreOpenOptions(const StoreOpenOptions& options) {
  CommitPendingStoreWrites();
  g_open_options = options;
}

void CommitPendingStoreWrites() {
  for (const GameStore* accessor : g_accessors) accessor->WritePending();
  if (g_holding != nullptr) g_holding->CommitHeldBack();
}

GameStore::GameStore(std::filesystem::path file) : file_(std::move(file)) {
  SettleOthers();  // the new connection reads the file at once
  try {
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   g_open_options.exclusive_to_process ? "unix-excl" : nullptr);
    if (rc != SQLITE_OK) FailFile("не удаётся открыть", rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    InitialiseSchema();
    const char* name = sqlite3_db_filename(db_, "main");
    db_file_ = name != nullptr ? name : file_.string();
    log_file_ = db_file_ + "-wal";
    if (g_open_options.exclusive_to_process) {
      g_accessors.push_back(this);
      if (HoldsBackWrites()) mirror_ = StoreMirror::For(db_file_);
    }
  } catch (...) {
    CloseGameStore();  // no destructor runs for a half-made accessor
    throw;
  }
}

GameStore::~GameStore() {
  CloseGameStore();
}

std::string GameStore::SetFailure(std::string_view name, int rc) const {
  const std::string cause = Cause(rc);
  if (cause.empty()) return Quoted("Failed to set data for", name);
  return Quoted("Failed to set data for", name) + ": " + cause + " (хранилище \"" + file_.string() +
         "\")";
}

std::string GameStore::WrongKind(std::string_view name) const {
  return Quoted("Invalid data type for", name) + " (ключ \"" + current_path_ + "\", хранилище \"" +
         file_.string() + "\")";
}

void GameStore::FailFile(const std::string& what, int rc) const {
  // A store that cannot be used is never reset silently: the caller reports it.
  const std::string detail = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  const int primary = rc & 0xFF;
  if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM) {
    // Say what is wrong with the place rather than blaming the file.
    const std::filesystem::path folder =
        file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    if (::access(folder.c_str(), W_OK) != 0) {
      throw StoreError("Хранилище игры \"" + file_.string() + "\": папка \"" + folder.string() +
                       "\" недоступна для записи");
    }
    if (::access(file_.c_str(), F_OK) == 0 && ::access(file_.c_str(), R_OK | W_OK) != 0) {
      throw StoreError("Хранилище игры \"" + file_.string() + "\": нет доступа к файлу");
    }
  }
  const std::string cause = Cause(rc);
  throw StoreError("Хранилище игры \"" + file_.string() + "\": " + what + " (" +
                   (cause.empty() ? detail : cause + ": " + detail) + ")");
}

void GameStore::InitialiseSchema() {
  auto exec = [this](const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    sqlite3_free(error);
    return rc;
  };
  auto scalar = [this](const char* sql, int* out) {
    sqlite3_stmt* st = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(st);
      if (code == SQLITE_ROW) {
        *out = sqlite3_column_int(st, 0);
        code = SQLITE_OK;
      }
    }
    sqlite3_finalize(st);
    return code;
  };
  // Identify the file before changing anything in it: a file that is not
  // ours is reported and left exactly as it was (not even its journal mode).
  // How this connection flushes is its own business, not the file's.
  if (exec(g_open_options.no_flush ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=NORMAL") !=
      SQLITE_OK) {
    FailFile("файл повреждён или не является хранилищем", SQLITE_ERROR);
  }
  auto use = [&] {
    const int code = exec("PRAGMA journal_mode=WAL");
    if (code != SQLITE_OK) FailFile("не удаётся подготовить хранилище", code);
  };
  int app_id = 0;
  int rc = scalar("PRAGMA application_id", &app_id);
  if (rc != SQLITE_OK) FailFile("файл повреждён или не является хранилищем", rc);
  if (app_id == kApplicationId) {
    use();
    return;
  }
  if (app_id != 0) FailFile("файл принадлежит другой программе", SQLITE_NOTADB);

  rc = exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) FailFile("не удаётся подготовить хранилище", rc);
  int tables = 0;
  rc = scalar("SELECT count(*) FROM sqlite_schema", &tables);
  if (rc == SQLITE_OK) {
    rc = scalar("PRAGMA application_id", &app_id);
  }
  if (rc != SQLITE_OK) {
    exec("ROLLBACK");
    FailFile("файл повреждён или не является хранилищем", rc);
  }
  if (app_id == kApplicationId) {  // another participant created it meanwhile
    exec("COMMIT");
    use();
    return;
  }
  if (tables != 0) {
    exec("ROLLBACK");
    FailFile("файл принадлежит другой программе", SQLITE_NOTADB);
  }
  rc = exec(
      "CREATE TABLE store_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
      " name TEXT NOT NULL COLLATE NOCASE, UNIQUE(parent, name));"
      "CREATE TABLE store_values(key INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE,"
      " kind INTEGER NOT NULL, data, PRIMARY KEY(key, name)) WITHOUT ROWID;"
      "PRAGMA application_id=1262571596;"
      "COMMIT");
  if (rc != SQLITE_OK) {
    exec("ROLLBACK");
    FailFile("не удаётся подготовить хранилище", rc);
  }
  use();
}

void GameStore::RequireOpen() const {
  if (db_ == nullptr) {
    throw StoreError("Хранилище игры \"" + file_.string() + "\" закрыто");
  }
}

void GameStore::SettleOthers() const {
  if (g_holding != nullptr && g_holding != this) g_holding->CommitHeldBack();
}

bool GameStore::HoldBack() const {
  if (!HoldsBackWrites()) return false;
  if (holding_transaction_) return true;
  if (sqlite3_get_autocommit(db_) == 0) return false;  // inside a transaction of its own
  SettleOthers();
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) FailFile("ошибка записи", rc);
  holding_transaction_ = true;
  g_holding = const_cast<GameStore*>(this);
  return true;
}

void GameStore::WritePending() const {
  if (mirror_ == nullptr || !mirror_->Owes()) return;
  for (const auto& [where, value] : mirror_->TakeOwed()) {
    const int rc = StepUpsert(where.first, where.second, Kind::Integer, nullptr, 0, value, {});
    if (rc != SQLITE_DONE) {
      if (IsFileFault(rc)) FailFile("ошибка записи", rc);
      throw StoreError(SetFailure(where.second, rc));
    }
  }
}

void GameStore::CommitHeldBack() {
  if (g_holding != this) return;
  g_holding = nullptr;
  if (!holding_transaction_) return;
  holding_transaction_ = false;
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    ForgetWritten();
    FailFile("ошибка записи", rc);
  }
}

sqlite3_stmt* GameStore::Prepared(int slot, const char* sql) const {
  RequireOpen();
  SettleOthers();
  WritePending();  // what the file is owed, before anyone looks at it
  if (statements_[slot] == nullptr) {
    const int rc =
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statements_[slot], nullptr);
    if (rc != SQLITE_OK) FailFile("файл повреждён или не является хранилищем", rc);
  }
  return statements_[slot];
}

std::int64_t GameStore::FindKey(std::int64_t parent, std::string_view name) const {
  if (mirror_ != nullptr) {
    if (const std::int64_t known = mirror_->FindKey(parent, name); known != 0) return known;
  }
  sqlite3_stmt* st = Prepared(kFindKey, "SELECT id FROM store_keys WHERE parent=?1 AND name=?2");
  ResetOnExit reset{st};
  sqlite3_bind_int64(st, 1, parent);
  sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const std::int64_t id = sqlite3_column_int64(st, 0);
    if (mirror_ != nullptr) mirror_->KnowKey(parent, name, id);
    return id;
  }
  if (rc != SQLITE_DONE && IsFileFault(rc)) FailFile("ошибка чтения", rc);
  return 0;
}

std::int64_t GameStore::CreateKey(std::int64_t parent, std::string_view name) {
  sqlite3_stmt* st = Prepared(kInsertKey,
                              "INSERT INTO store_keys(parent, name) VALUES(?1, ?2)"
                              " ON CONFLICT(parent, name) DO NOTHING");
  {
    ResetOnExit reset{st};
    sqlite3_bind_int64(st, 1, parent);
    sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
      if (IsFileFault(rc)) FailFile("ошибка записи", rc);
      return 0;
    }
  }
  return FindKey(parent, name);
}

void GameStore::OpenGameStore(bool create) {
  RequireOpen();
  CloseKey();
  for (const char* part : kGameKeyPath) {
    OpenKey(part, create);
  }
}

bool GameStore::OpenKey(std::string_view name, bool create) {
  RequireOpen();
  if (name.empty()) return false;
  std::int64_t id = FindKey(current_key_, name);
  if (id == 0 && create) id = CreateKey(current_key_, name);
  if (id == 0) return false;
  current_key_ = id;
  if (!current_path_.empty()) current_path_ += '\\';
  current_path_ += name;
  return true;
}

void GameStore::ReopenGameStore(bool create) {
  ForgetWritten();
  OpenGameStore(create);
}

void GameStore::CloseKey() {
  current_key_ = 0;
  current_path_.clear();
}

bool GameStore::KeyExists(std::string_view name) const {
  return FindKey(current_key_, name) != 0;
}

std::string GameStore::CurrentKeyPath() const {
  return current_path_;
}

int GameStore::LookUp(std::string_view name, sqlite3_stmt** row) const {
  sqlite3_stmt* st =
      Prepared(kLookUp, "SELECT kind, data FROM store_values WHERE key=?1 AND name=?2");
  sqlite3_bind_int64(st, 1, current_key_);
  sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(st);
  *row = st;
  if (rc == SQLITE_ROW) return sqlite3_column_int(st, 0);
  if (rc != SQLITE_DONE) {
    sqlite3_reset(st);
    if (IsFileFault(rc)) FailFile("ошибка чтения", rc);
    throw StoreError(Quoted("Failed to get data for", name));
  }
  return 0;
}

std::vector<std::string> GameStore::ValueNames() const {
  sqlite3_stmt* st =
      Prepared(kNames, "SELECT name FROM store_values WHERE key=?1 ORDER BY name COLLATE NOCASE");
  ResetOnExit reset{st};
  sqlite3_bind_int64(st, 1, current_key_);
  std::vector<std::string> names;
  int rc = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  if (rc != SQLITE_DONE && IsFileFault(rc)) FailFile("ошибка чтения", rc);
  return names;
}

bool GameStore::HasValue(std::string_view name) const {
  if (mirror_ != nullptr && mirror_->FindInt(current_key_, name) != nullptr) return true;
  sqlite3_stmt* st = nullptr;
  const int kind = LookUp(name, &st);
  ResetOnExit reset{st};
  return kind != 0;
}

std::int32_t GameStore::ReadInt(std::string_view name) const {
  if (mirror_ != nullptr) {
    if (const std::int32_t* known = mirror_->FindInt(current_key_, name)) return *known;
  }
  sqlite3_stmt* st = nullptr;
  const int kind = LookUp(name, &st);
  ResetOnExit reset{st};
  if (kind == 0) throw StoreError(Quoted("Failed to get data for", name));
  if (kind != static_cast<int>(Kind::Integer)) throw StoreError(WrongKind(name));
  const auto value = static_cast<std::int32_t>(sqlite3_column_int64(st, 1));
  if (mirror_ != nullptr) mirror_->Read(current_key_, name, value);
  return value;
}

bool GameStore::ReadFlag(std::string_view name) const {
  return ReadInt(name) != 0;
}

std::string GameStore::ReadText(std::string_view name) const {
  if (mirror_ != nullptr && mirror_->FindInt(current_key_, name) != nullptr) {
    throw StoreError(WrongKind(name));
  }
  sqlite3_stmt* st = nullptr;
  const int kind = LookUp(name, &st);
  ResetOnExit reset{st};
  if (kind == 0) return {};
  if (kind != static_cast<int>(Kind::Text)) throw StoreError(WrongKind(name));
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 1)))
                         : std::string();
}

double GameStore::ReadTimeOfDay(std::string_view name) const {
  if (mirror_ != nullptr && mirror_->FindInt(current_key_, name) != nullptr) {
    throw StoreError(WrongKind(name));
  }
  sqlite3_stmt* st = nullptr;
  const int kind = LookUp(name, &st);
  ResetOnExit reset{st};
  if (kind == 0) throw StoreError(Quoted("Failed to get data for", name));
  if (kind != static_cast<int>(Kind::Binary) || sqlite3_column_bytes(st, 1) != sizeof(double)) {
    throw StoreError(WrongKind(name));
  }
  double time = 0;
  std::memcpy(&time, sqlite3_column_blob(st, 1), sizeof time);
  return time;
}

int GameStore::StepUpsert(std::int64_t key, std::string_view name, Kind kind, const void* blob,
                          int size, std::int64_t integer, std::string_view text) const {
  sqlite3_stmt* st =
      Prepared(kUpsert,
               "INSERT INTO store_values(key, name, kind, data) VALUES(?1, ?2, ?3, ?4)"
               " ON CONFLICT(key, name) DO UPDATE SET kind=excluded.kind,"
               " data=excluded.data");
  ResetOnExit reset{st};
  HoldBack();
  sqlite3_bind_int64(st, 1, key);
  sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  sqlite3_bind_int(st, 3, static_cast<int>(kind));
  switch (kind) {
    case Kind::Integer:
      sqlite3_bind_int64(st, 4, integer);
      break;
    case Kind::Text:
      sqlite3_bind_text(st, 4, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      break;
    case Kind::Binary:
      sqlite3_bind_blob(st, 4, blob, size, SQLITE_STATIC);
      break;
  }
  return sqlite3_step(st);
}

void GameStore::Write(std::string_view name, Kind kind, const void* blob, int size,
                      std::int64_t integer, std::string_view text) {
  RequireOpen();
  // Like the registry's hive root, the root of the store holds keys only.
  if (current_key_ == 0 || name.empty()) throw StoreError(Quoted("Failed to set data for", name));
  if (kind == Kind::Integer && mirror_ != nullptr) {
    // Owed to the file until anyone looks at it; every accessor reads it here.
    mirror_->Written(current_key_, name, static_cast<std::int32_t>(integer));
  } else {
    if (mirror_ != nullptr) mirror_->Forget(current_key_, name);
    const int rc = StepUpsert(current_key_, name, kind, blob, size, integer, text);
    if (rc != SQLITE_DONE) {
      Forget(name);
      if (IsFileFault(rc)) FailFile("ошибка записи", rc);
      throw StoreError(SetFailure(name, rc));
    }
  }
  for (GameStore* other : g_accessors) {
    if (other != this && other->db_file_ == db_file_) other->ForgetWrittenBy(current_key_, name);
  }
  // A value of the last held tick that is written again keeps the tick
  // known, with its new value; other names leave it alone.
  if (current_key_ != last_tick_key_) {
    last_tick_.clear();
  } else {
    for (auto& [tick_name, tick_value] : last_tick_) {
      if (CompareStoreNames(tick_name, name) != 0) continue;
      if (kind == Kind::Integer) {
        tick_value = static_cast<std::int32_t>(integer);
      } else {
        last_tick_.clear();
      }
      break;
    }
  }
  if (kind == Kind::Integer) {
    PutNamed(written_, current_key_, name, static_cast<std::int32_t>(integer));
  } else {
    Forget(name);
  }
}

std::int64_t GameStore::DataVersion() {
  // No other process can open a store kept to this one, and this process's
  // other accessors say what they write (ForgetWrittenBy).
  if (g_open_options.exclusive_to_process) return 0;
  // Asking SQLite takes and drops the file's locks; asking the file system
  // does not. Any commit writes the log (or the database), so unchanged
  // stamps mean nobody has committed since the last look. Timestamps are
  // coarse, so a commit that changed neither size nor time could hide: every
  // tenth look asks SQLite anyway (once a second at the publication's pace).
  const FileStamp db_stamp = FileStamp::Of(db_file_);
  const FileStamp log_stamp = FileStamp::Of(log_file_);
  if (stamped_version_ >= 0 && looks_from_stamps_ < 9 && db_stamp == db_stamp_ &&
      log_stamp == log_stamp_) {
    ++looks_from_stamps_;
    return stamped_version_;
  }
  sqlite3_stmt* st = Prepared(kDataVersion, "PRAGMA data_version");
  ResetOnExit reset{st};
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    if (IsFileFault(rc)) FailFile("ошибка чтения", rc);
    stamped_version_ = -1;
    return -1;
  }
  db_stamp_ = db_stamp;
  log_stamp_ = log_stamp;
  looks_from_stamps_ = 0;
  stamped_version_ = sqlite3_column_int64(st, 0);
  return stamped_version_;
}

bool GameStore::HoldsAll(std::span<const std::pair<const char*, std::int32_t>> values) {
  RequireOpen();
  const std::int64_t version = DataVersion();
  if (version != written_version_ || version < 0) {
    ForgetWritten();  // someone else may have written anything
    written_version_ = version;
    return false;
  }
  // The same tick as last time, value for value: nothing to look up.
  if (last_tick_key_ == current_key_ &&
      std::equal(values.begin(), values.end(), last_tick_.begin(), last_tick_.end())) {
    return true;
  }
  for (const auto& [name, value] : values) {
    if (!Holds(name, value)) return false;
  }
  last_tick_.assign(values.begin(), values.end());
  last_tick_key_ = current_key_;
  return true;
}

bool GameStore::Holds(std::string_view name, std::int32_t value) const {
  // The last held tick follows every write of its names: the tick's own
  // names (the same pointers) are found there without a look-up.
  if (last_tick_key_ == current_key_) {
    for (const auto& [held_name, held_value] : last_tick_) {
      if (held_name == name.data() && std::char_traits<char>::length(held_name) == name.size()) {
        return held_value == value;
      }
    }
  }
  const auto found = written_.find(KeyedName(current_key_, name));
  return found != written_.end() && found->second == value;
}

void GameStore::ForgetWrittenBy(std::int64_t key, std::string_view name) {
  DropNamed(written_, key, name);
  if (last_tick_key_ != key) return;
  for (const auto& held : last_tick_) {
    if (CompareStoreNames(held.first, name) == 0) {
      last_tick_.clear();
      return;
    }
  }
}

void GameStore::Forget(std::string_view name) {
  ForgetWrittenBy(current_key_, name);
}

void GameStore::WriteInt(std::string_view name, std::int32_t value) {
  Write(name, Kind::Integer, nullptr, 0, value, {});
}

void GameStore::WriteFlag(std::string_view name, bool value) {
  Write(name, Kind::Integer, nullptr, 0, value ? 1 : 0, {});
}

void GameStore::WriteText(std::string_view name, std::string_view value) {
  // A text that is not empty must still bind a non-null pointer.
  Write(name, Kind::Text, nullptr, 0, 0, value.data() != nullptr ? value : std::string_view(""));
}

void GameStore::WriteTimeOfDay(std::string_view name, double time) {
  Write(name, Kind::Binary, &time, sizeof time, 0, {});
}

void GameStore::CloseGameStore() {
  std::erase(g_accessors, this);
  // Nothing may throw here (destructor); what fails rolls back on close.
  try {
    // The last accessor of the file writes what it is still owed.
    if (db_ != nullptr && mirror_.use_count() == 1) WritePending();
    CommitHeldBack();
  } catch (const StoreError&) {
  }
  if (g_holding == this) g_holding = nullptr;
  mirror_.reset();
  holding_transaction_ = false;
  written_.clear();
  for (auto*& st : statements_) {
    sqlite3_finalize(st);
    st = nullptr;
  }
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  CloseKey();
}

StoreTransaction::StoreTransaction(GameStore& store) : store_(store) {
  store_.RequireOpen();
  if (store_.mirror_ != nullptr) {
    // Integer writes wait in the mirror: undoing them is the mirror's.
    active_ = true;
    held_ = true;
    store_.mirror_->BeginUndo();
    return;
  }
  // Never wait for another writer here: a busy store skips the batch.
  sqlite3_busy_timeout(store_.db_, 0);
  const int rc = sqlite3_exec(store_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(store_.db_, kBusyTimeoutMs);
  if (rc == SQLITE_OK) {
    active_ = true;
  } else if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) {
    store_.FailFile("ошибка записи", rc);
  }
}

StoreTransaction::~StoreTransaction() {
  if (active_ && held_) {
    if (store_.mirror_ != nullptr) store_.mirror_->EndUndo(true);
    store_.ForgetWritten();
  } else if (active_ && store_.db_ != nullptr) {
    sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    store_.ForgetWritten();  // what was written is gone again
  }
}

void StoreTransaction::Commit() {
  if (!active_) return;
  if (held_) {
    if (store_.mirror_ != nullptr) store_.mirror_->EndUndo(false);
    active_ = false;
    return;
  }
  const int rc = sqlite3_exec(store_.db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (IsFileFault(rc)) store_.FailFile("ошибка записи", rc);
    const std::string cause = Cause(rc);
    throw StoreError("Хранилище игры \"" + store_.file_.string() + "\": запись не завершена" +
                     (cause.empty() ? std::string() : " (" + cause + ")"));
  }
  active_ = false;
}

}  // namespace kap

namespace kap {

StoreBatch::StoreBatch(GameStore& store) : store_(store) {
  store_.RequireOpen();
  // Writes wait in the mirror, or go to the held-back transaction.
  if (store_.mirror_ != nullptr) return;
  if (sqlite3_get_autocommit(store_.db_) == 0) return;  // inside a transaction already
  const int rc = sqlite3_exec(store_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    active_ = true;
  } else if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) {
    store_.FailFile("ошибка записи", rc);
  }
}

StoreBatch::~StoreBatch() {
  if (!active_ || store_.db_ == nullptr) return;
  if (sqlite3_exec(store_.db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    store_.ForgetWritten();
  }
}

}  // namespace kap
