#include "persistence/cp1251.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace kap {
namespace {

// Converts with iconv one piece at a time; an input sequence it cannot
// convert becomes `replacement`, skipping `skip(in)` bytes of input.
template <class Skip>
std::string Convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement, Skip skip) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("no conversion from ") + from + " to " + to);
  }
  std::string output;
  output.reserve(input.size() * 2);
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char buffer[512];
  while (in_left > 0) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &in_left, &out, &out_left);
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    if (rc == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: an unconvertible or cut-off sequence.
      output += replacement;
      const std::size_t n = std::min(in_left, skip(std::string_view(in, in_left)));
      in += n;
      in_left -= n;
    }
  }
  iconv_close(cd);
  return output;
}

std::size_t Utf8SequenceLength(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest.front());
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  // Never swallow bytes that do not continue the sequence.
  std::size_t n = 1;
  while (n < length && n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) {
    ++n;
  }
  return n;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
  return Convert("CP1251", "UTF-8", utf8, "?", Utf8SequenceLength);
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  return Convert("UTF-8", "CP1251", bytes, "?", [](std::string_view) { return std::size_t{1}; });
}

}  // namespace kap
