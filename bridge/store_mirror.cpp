/*
 * Keeps one StoreMirror per store file name in a process-wide map of weak pointers, so accessors
 * of one file share a mirror that ends with the last of them. The mirror holds known integers,
 * integers owed to the file, and key ids. While recording, Set saves each name's earlier values,
 * and EndUndo(true) replays them backwards.
 */
#include "bridge/store_mirror.h"

namespace kap {

namespace {

std::map<std::string, std::weak_ptr<StoreMirror>>& Mirrors() {
  static std::map<std::string, std::weak_ptr<StoreMirror>> mirrors;
  return mirrors;
}

template <class Map>
std::optional<std::int32_t> Get(const Map& map, std::int64_t key, std::string_view name) {
  const auto found = map.find(KeyedName(key, name));
  if (found == map.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::shared_ptr<StoreMirror> StoreMirror::For(const std::string& file) {
  auto& mirrors = Mirrors();
  std::erase_if(mirrors, [](const auto& entry) { return entry.second.expired(); });
  // For a new file operator[] inserts an empty weak pointer, lock yields null, and a fresh mirror
  // is made.
  if (auto mirror = mirrors[file].lock()) return mirror;
  auto mirror = std::make_shared<StoreMirror>();
  mirrors[file] = mirror;
  return mirror;
}

const std::int32_t* StoreMirror::FindInt(std::int64_t key, std::string_view name) const {
  const auto found = known_.find(KeyedName(key, name));
  return found != known_.end() ? &found->second : nullptr;
}

void StoreMirror::Set(std::int64_t key, std::string_view name, std::int32_t value, bool owed) {
  if (recording_) {
    changes_.push_back({key, std::string(name), Get(known_, key, name), Get(owed_, key, name)});
  }
  PutNamed(known_, key, name, value);
  if (owed) PutNamed(owed_, key, name, value);
}

void StoreMirror::Written(std::int64_t key, std::string_view name, std::int32_t value) {
  Set(key, name, value, true);
}

void StoreMirror::Read(std::int64_t key, std::string_view name, std::int32_t value) {
  // Reads bypass Set, so they are neither owed to the file nor recorded for undo.
  PutNamed(known_, key, name, value);
}

void StoreMirror::Forget(std::int64_t key, std::string_view name) {
  DropNamed(known_, key, name);
  DropNamed(owed_, key, name);
}

StoreIntegers StoreMirror::TakeOwed() {
  StoreIntegers owed;
  // Swapping leaves owed_ empty, so Owes is false until the next write.
  owed.swap(owed_);
  return owed;
}

std::int64_t StoreMirror::FindKey(std::int64_t parent, std::string_view name) const {
  const auto found = keys_.find(KeyedName(parent, name));
  return found != keys_.end() ? found->second : 0;
}

void StoreMirror::KnowKey(std::int64_t parent, std::string_view name, std::int64_t id) {
  // emplace keeps the first id known for a parent and name.
  keys_.emplace(std::pair<std::int64_t, std::string>(parent, name), id);
}

void StoreMirror::BeginUndo() {
  recording_ = true;
  changes_.clear();
}

void StoreMirror::EndUndo(bool undo) {
  recording_ = false;
  if (undo) {
    // Walking backwards ends on the value from before the batch when a name changed several times,
    // e.g. 1, then 2, then 3 rolls back to 1.
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
      if (change->known) {
        // Owed again: the file may have been given the undone value meanwhile.
        PutNamed(known_, change->key, change->name, *change->known);
        PutNamed(owed_, change->key, change->name, *change->known);
      } else {
        // A name unknown before the batch is dropped from both maps.
        Forget(change->key, change->name);
      }
    }
  }
  changes_.clear();
}

}  // namespace kap
