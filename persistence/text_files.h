#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/file_error.h"

namespace kap {

// Reads a whole file as bytes. Throws FileError when it is missing or unreadable.
std::string ReadFileBytes(const std::filesystem::path& file);

// Replaces a file atomically: the bytes go to a temporary file in the same
// folder, which is flushed and then renamed over the target, so a crash never
// leaves a half-written file. Throws FileError on failure.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// The lines of a plain Windows-1251 text file in UTF-8. Lines end at CR LF,
// LF or CR; a final line break does not start another line.
std::vector<std::string> ReadPlainLines(const std::filesystem::path& file);
// The lines of a plain UTF-8 text file (the project's own sources of data).
std::vector<std::string> ReadPlainLinesUtf8(const std::filesystem::path& file);
// Counts the lines of a plain text file as ReadPlainLines would.
std::size_t CountPlainLines(const std::filesystem::path& file);

}  // namespace kap
