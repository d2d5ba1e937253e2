#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kap::saves {

// The saved-game list "saves/SaveList.slt": one line per saved game, the slot
// name and, after a tab, when it was saved. The game only counts its lines;
// the save and load dialogs keep it in step with the slot files.
inline constexpr int kSlotCount = 3;
inline constexpr int kMaxNameLength = 30;  // characters
std::filesystem::path SaveListPath();

struct SaveEntry {
  std::string name;      // slot name: the file is "saves/" + name + ".sav"
  std::string saved_at;  // "dd.MM.yyyy hh:mm", empty when the line has none
  bool operator==(const SaveEntry&) const = default;
};

class SaveList {
 public:
  // Reads the list; a missing file is an empty list. Throws FileError when the
  // file exists but cannot be read.
  static SaveList Load();
  // Writes the list atomically; an empty list removes the file instead.
  void Store() const;

  const std::vector<SaveEntry>& Entries() const { return entries_; }
  const SaveEntry* Find(std::string_view name) const;
  bool Full() const { return static_cast<int>(entries_.size()) >= kSlotCount; }
  // Adds an entry, or updates the time of the entry of that name.
  void Put(const SaveEntry& entry);
  bool Remove(std::string_view name);

  // For tests and the reader.
  static SaveList FromLines(const std::vector<std::string>& lines);
  std::vector<std::string> ToLines() const;

 private:
  std::vector<SaveEntry> entries_;
};

// Why `name` (already trimmed) cannot name a new save (nullopt when it can):
// the file-name check of the saved games, a length limit, characters the
// list's Windows-1251 text cannot hold or that Windows forbids in file names.
// A name already in the list is refused unless `may_replace`.
std::optional<std::string> NewNameProblem(std::string_view name, const SaveList& list,
                                          bool may_replace);

// The slot file of a list entry, or nullopt when the name must not be used as
// a file name (a damaged or foreign list line).
std::optional<std::filesystem::path> SlotFilePath(std::string_view name);

// What the load dialog shows of a saved game, read from its slot file and
// checked as the game checks it before loading (`is_firm` tells the firm cells).
struct SlotSummary {
  bool readable = false;
  std::string problem;   // why it cannot be loaded
  std::string players;   // "Иван — Компьютер"
  std::string clock;     // game clock "hh:mm:ss"
  std::string capitals;  // "1 200 000 / 950 000" as shown in the game
};
SlotSummary ReadSummary(std::string_view name, const std::function<bool(int cell)>& is_firm);

// Deletes a saved game: its slot file (when the name is a safe one) and its
// line; the list file goes when the last line does.
void DeleteSavedGame(SaveList& list, std::string_view name);

}  // namespace kap::saves
