/*
 * Checks and converts decimal text to 32-bit whole numbers, writes numbers back into label text,
 * and makes raw bytes printable for messages. ParseWholeNumber first validates the text with
 * IsWholeNumber, then converts it, and names bad input through VisibleText in the RuntimeError it
 * throws.
 */
#include "persistence/text_numbers.h"

#include <charconv>
#include <string>

#include "bridge/runtime_error.h"

namespace kap {

// A leading '+' is stripped here because std::from_chars accepts only '-'. So "+12" passes, while
// "", "+", "12a" (conversion stops before 'a') and "3000000000" (out of range) all fail.
bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // One sign at most: "+-5" is not a number.
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

void SetNumberText(std::string& text, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::string_view number(digits, static_cast<std::size_t>(end - digits));
  if (text != number) text.assign(number);
}

std::string VisibleText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown.push_back(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown.push_back(kHex[byte >> 4]);
      shown.push_back(kHex[byte & 0xF]);
    }
  }
  return shown;
}

std::int32_t ParseWholeNumber(std::string_view text) {
  if (!IsWholeNumber(text)) {
    throw RuntimeError("'" + VisibleText(text) + "' is not a valid integer value");
  }
  if (text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace kap
