#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kap {

// Converts decimal text (optional sign, digits) to a 32-bit whole number.
// Anything else fails with a RuntimeError naming the text.
std::int32_t ParseWholeNumber(std::string_view text);
bool IsWholeNumber(std::string_view text);
// Sets `text` to the decimal form of `value`, leaving it untouched when it
// already reads so (labels refreshed ten times a second).
void SetNumberText(std::string& text, std::int64_t value);
// A text for a message: control characters (a NUL would end the message
// early, a line break would fake a second line) shown as \xNN.
std::string VisibleText(std::string_view text);

}  // namespace kap
