// Windows-1251 at the file boundary, both ways. Reading is checked against
// the code page's own table (one character per byte, only 0x98 unassigned),
// writing against a strict UTF-8 decoder: every character the code page holds
// becomes its byte, everything else one '?'.

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "fuzz/fuzz_check.h"
#include "persistence/cp1251.h"

using kap::fuzz::Bytes;

namespace {

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
    text += ' ';
  }
  return text;
}

// One code point of well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF) and its length, or nullopt.
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead < 0x80) return std::pair{char32_t{lead}, std::size_t{1}};
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return std::pair{code, length};
}

struct CodePage {
  std::array<std::string, 256> utf8;  // what each byte reads as
  std::map<char32_t, char> byte_of;   // the character a byte holds -> the byte
};

const CodePage& Table() {
  static const CodePage table = [] {
    CodePage page;
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      page.utf8[b] = kap::Cp1251ToUtf8(byte);
      const auto decoded = DecodeUtf8(page.utf8[b]);
      KAP_FUZZ_CHECK(decoded && decoded->second == page.utf8[b].size(),
                     "byte " + Hex(byte) + "reads as " + Hex(page.utf8[b]));
      if (b == 0x98) {
        KAP_FUZZ_CHECK(page.utf8[b] == "?", "unassigned 0x98 reads as " + Hex(page.utf8[b]));
      } else {
        KAP_FUZZ_CHECK(page.byte_of.emplace(decoded->first, static_cast<char>(b)).second,
                       "two bytes read as " + Hex(page.utf8[b]));
      }
    }
    return page;
  }();
  return table;
}

void CheckReading(std::string_view bytes) {
  std::string expected;
  for (const unsigned char byte : bytes) expected += Table().utf8[byte];
  const std::string utf8 = kap::Cp1251ToUtf8(bytes);
  KAP_FUZZ_CHECK(utf8 == expected, Hex(bytes) + "read as " + Hex(utf8));
  // And back: every byte but the unassigned one returns as it was.
  std::string back(bytes);
  for (char& byte : back) {
    if (static_cast<unsigned char>(byte) == 0x98) byte = '?';
  }
  const std::string written = kap::Utf8ToCp1251(utf8);
  KAP_FUZZ_CHECK(written == back, Hex(bytes) + "written back as " + Hex(written));
}

void CheckWriting(std::string_view text) {
  const std::string written = kap::Utf8ToCp1251(text);
  // Each character, or each piece of a malformed one, becomes one byte.
  KAP_FUZZ_CHECK(written.size() <= text.size(), Hex(text) + "grew to " + Hex(written));
  bool well_formed = true;
  std::string expected;
  for (std::string_view rest = text; !rest.empty();) {
    const auto decoded = DecodeUtf8(rest);
    if (!decoded) {
      well_formed = false;
      break;
    }
    const auto found = Table().byte_of.find(decoded->first);
    expected += found == Table().byte_of.end() ? '?' : found->second;
    rest.remove_prefix(decoded->second);
  }
  if (well_formed) {
    KAP_FUZZ_CHECK(written == expected, Hex(text) + "written as " + Hex(written));
  }
  // Whatever was written reads back and is written again unchanged.
  KAP_FUZZ_CHECK(kap::Utf8ToCp1251(kap::Cp1251ToUtf8(written)) == written,
                 Hex(text) + "not stable: " + Hex(written));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = Bytes(data, size);
  CheckReading(bytes);
  CheckWriting(bytes);
  return 0;
}
