#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/store_names.h"

namespace kap {

// What the accessors of one store file in this process know of it, when the
// store is kept to the process and its writes are held back: every integer
// written or read so far (exact, since nobody else can write the file), the
// integers not yet written to the file, and the key ids. Shared by the
// accessors of the file; gone with the last of them.
class StoreMirror {
 public:
  static std::shared_ptr<StoreMirror> For(const std::string& file);

  // The integer the store holds under this name, if known.
  const std::int32_t* FindInt(std::int64_t key, std::string_view name) const;
  // An integer written (owed to the file) or read from the file.
  void Written(std::int64_t key, std::string_view name, std::int32_t value);
  void Read(std::int64_t key, std::string_view name, std::int32_t value);
  // The name now holds something else (a text, a time): not known here.
  void Forget(std::int64_t key, std::string_view name);

  bool Owes() const { return !owed_.empty(); }
  // The integers owed to the file, handed over to be written.
  StoreIntegers TakeOwed();

  std::int64_t FindKey(std::int64_t parent, std::string_view name) const;  // 0 when unknown
  void KnowKey(std::int64_t parent, std::string_view name, std::int64_t id);

  // Integer writes between BeginUndo and EndUndo(true) are undone; a value
  // written to the file meanwhile is owed again with its earlier value.
  void BeginUndo();
  void EndUndo(bool undo);

 private:
  struct Change {
    std::int64_t key;
    std::string name;
    std::optional<std::int32_t> known;
    std::optional<std::int32_t> owed;
  };
  void Set(std::int64_t key, std::string_view name, std::int32_t value, bool owed);

  StoreIntegers known_;
  StoreIntegers owed_;
  std::map<std::pair<std::int64_t, std::string>, std::int64_t, StoreNameOrder> keys_;
  bool recording_ = false;
  std::vector<Change> changes_;
};

}  // namespace kap
