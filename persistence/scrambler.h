#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kap {

// The two key bytes shared by every writer and reader of scrambled files.
inline constexpr std::uint8_t kOddKey = 0x5B;   // bytes at odd positions (1-based)
inline constexpr std::uint8_t kEvenKey = 0xA6;  // bytes at even positions

// XORs every byte with kOddKey or kEvenKey by its 1-based position. Its own inverse.
std::string ScrambleText(std::string_view text);

// Writes lines (UTF-8) as a scrambled Windows-1251 line file, atomically.
void SaveScrambledLines(const std::filesystem::path& file, const std::vector<std::string>& lines);
// Reads a scrambled line file back into UTF-8 lines. Throws FileError naming
// the file when it is missing or unreadable.
std::vector<std::string> LoadScrambledLines(const std::filesystem::path& file);

// The byte forms, for tests and tools.
std::string EncodeScrambledLines(const std::vector<std::string>& cp1251_lines);
std::vector<std::string> DecodeScrambledLines(std::string_view file_bytes);

}  // namespace kap
