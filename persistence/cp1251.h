#pragma once

#include <string>
#include <string_view>

namespace kap {

// Text files of the game are Windows-1251 on disk; the program works in UTF-8.
// A character that Windows-1251 cannot hold (and any malformed UTF-8) is
// written as '?', the replacement the original system used.
std::string Utf8ToCp1251(std::string_view utf8);
// The one byte Windows-1251 leaves unassigned (0x98) reads as '?'.
std::string Cp1251ToUtf8(std::string_view bytes);

}  // namespace kap
