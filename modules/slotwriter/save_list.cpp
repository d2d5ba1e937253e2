/*
 * Keeps the saved-game list as SaveEntry values and moves it between memory and the list file.
 * Load reads the lines through FromLines, and Put and Remove edit them in place. Store writes them
 * back through ToLines as Windows-1251 text with CRLF endings, or removes the file when nothing is
 * left. The same code also checks names offered for new saves, maps a name to its slot file,
 * summarises a slot file for the load dialog and deletes a game together with its line.
 */
#include "modules/slotwriter/save_list.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "persistence/cp1251.h"
#include "persistence/scrambler.h"
#include "persistence/slot_file.h"
#include "persistence/text_files.h"

namespace kap::saves {

namespace fs = std::filesystem;

fs::path SaveListPath() {
  return fs::path(kSavesFolder) / "SaveList.slt";
}

// Blank lines are skipped, and a line splits at its first tab only: "A\t1\t2" gives name "A" and
// time "1\t2"; repeated names are kept as they are.
SaveList SaveList::FromLines(const std::vector<std::string>& lines) {
  SaveList list;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    const auto tab = line.find('\t');
    list.entries_.push_back(tab == std::string::npos
                                ? SaveEntry{line, ""}
                                : SaveEntry{line.substr(0, tab), line.substr(tab + 1)});
  }
  return list;
}

std::vector<std::string> SaveList::ToLines() const {
  std::vector<std::string> lines;
  for (const SaveEntry& e : entries_) {
    // A line without a time is written as the bare name, so FromLines reads it back the same.
    lines.push_back(e.saved_at.empty() ? e.name : e.name + "\t" + e.saved_at);
  }
  return lines;
}

SaveList SaveList::Load() {
  std::error_code ec;
  // The error_code form returns false when the check itself fails, so a list that cannot even be
  // checked reads as empty.
  if (!fs::exists(SaveListPath(), ec)) return {};
  return FromLines(ReadPlainLines(SaveListPath()));
}

void SaveList::Store() const {
  if (entries_.empty()) {
    std::error_code ec;
    fs::remove(SaveListPath(), ec);
    return;
  }
  fs::create_directories(kSavesFolder);
  std::string text;
  for (const std::string& line : ToLines()) text += Utf8ToCp1251(line) + "\r\n";
  WriteFileAtomically(SaveListPath(), text);
}

const SaveEntry* SaveList::Find(std::string_view name) const {
  for (const SaveEntry& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// An existing name keeps its place in the list; only its time changes.
void SaveList::Put(const SaveEntry& entry) {
  for (SaveEntry& e : entries_) {
    if (e.name == entry.name) {
      e.saved_at = entry.saved_at;
      return;
    }
  }
  entries_.push_back(entry);
}

bool SaveList::Remove(std::string_view name) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const SaveEntry& e) { return e.name == name; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

namespace {

// The whole text must be a number: "12" gives 12, while "12a", "" or "+3" give 0.
int SmallNumber(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which is one per character:
// "Пётр" is 8 bytes and 4 characters.
std::size_t CharacterCount(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::optional<std::string> NewNameProblem(std::string_view name, const SaveList& list,
                                          bool may_replace) {
  if (name.empty()) return "Введите название игры.";
  if (CharacterCount(name) > static_cast<std::size_t>(kMaxNameLength)) {
    return "Название длиннее " + std::to_string(kMaxNameLength) + " знаков.";
  }
  if (const auto problem = SlotNameProblem(name)) return "Такое название нельзя: " + *problem + ".";
  if (name.front() == '.' || name.back() == '.' || name.front() == ' ' || name.back() == ' ') {
    return "Название не может начинаться или кончаться точкой или пробелом.";
  }
  for (const char c : name) {
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return "Знаки < > : \" | ? * в названии нельзя.";
    }
  }
  // The list is Windows-1251 text: a character it cannot hold would turn into
  // '?' there and no longer match the file.
  if (Cp1251ToUtf8(Utf8ToCp1251(name)) != name) return "В названии есть недопустимые знаки.";
  // A name already in the list skips the Full check, so replacing works even when all three slots
  // are taken.
  if (list.Find(name) != nullptr) {
    if (!may_replace) return "Игра с таким названием уже сохранена: выберите другое.";
  } else if (list.Full()) {
    return "Свободных ячеек нет: удалите ненужную игру.";
  }
  return std::nullopt;
}

std::optional<fs::path> SlotFilePath(std::string_view name) {
  if (SlotNameProblem(name)) return std::nullopt;
  return fs::path(kSavesFolder) / (std::string(name) + ".sav");
}

SlotSummary ReadSummary(std::string_view name, const std::function<bool(int cell)>& is_firm) {
  SlotSummary s;
  const auto file = SlotFilePath(name);
  if (!file) {
    s.problem = "недопустимое имя файла";
    return s;
  }
  std::error_code ec;
  if (!fs::exists(*file, ec)) {
    s.problem = "файл игры не найден";
    return s;
  }
  try {
    const std::vector<std::string> lines = LoadScrambledLines(*file);
    // Parsed only for its checks; the result is dropped, and any exception it throws marks the
    // game unreadable below.
    SlotFile::FromLines(lines, *file, is_firm);
    // Line numbers are 1-based, and a line past the end reads as "0".
    auto line = [&](int n) {
      return static_cast<std::size_t>(n) <= lines.size() ? lines[static_cast<std::size_t>(n - 1)]
                                                         : std::string("0");
    };
    s.readable = true;
    s.players = line(slot::kNames) + " — " + line(slot::kNames + 1);
    s.capitals = line(slot::kCapitalLabels) + " / " + line(slot::kCapitalLabels + 1);
    char clock[32];
    // Clock cells 1, 5 and 9 give "01:05:09"; a cell that is not a plain number shows as 00.
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", SmallNumber(line(slot::kClock)),
                  SmallNumber(line(slot::kClock + 1)), SmallNumber(line(slot::kClock + 2)));
    s.clock = clock;
  } catch (const std::exception& e) {
    s.readable = false;
    s.problem = e.what();
  }
  return s;
}

void DeleteSavedGame(SaveList& list, std::string_view name) {
  // A name refused by SlotFilePath loses only its line, and a failed file removal is ignored;
  // Store runs last and may throw, with the slot file already removed by then.
  if (const auto file = SlotFilePath(name)) {
    std::error_code ec;
    fs::remove(*file, ec);
  }
  list.Remove(name);
  list.Store();
}

}  // namespace kap::saves
