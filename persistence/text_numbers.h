#pragma once

#include <cstdint>
#include <string_view>

namespace kap {

// Converts decimal text (optional sign, digits) to a 32-bit whole number.
// Anything else fails with a RuntimeError naming the text.
std::int32_t ParseWholeNumber(std::string_view text);
bool IsWholeNumber(std::string_view text);

}  // namespace kap
