/*
 * Reads and writes line files stored as Windows-1251 text, XORed with two alternating key bytes.
 * Saving converts each UTF-8 line to Windows-1251, joins the lines with CRLF, scrambles the
 * result, appends one plain CRLF, and writes the file atomically. Loading undoes these steps in
 * reverse order. ScrambleText is its own inverse, so one function serves both directions.
 */
#include "persistence/scrambler.h"

#include "persistence/file_error.h"

#include "persistence/cp1251.h"
#include "persistence/text_files.h"

namespace kap {

std::string ScrambleText(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Position i + 1 is odd exactly when i is even.
    const std::uint8_t key = (i % 2 == 0) ? kOddKey : kEvenKey;
    out[i] = static_cast<char>(static_cast<std::uint8_t>(out[i]) ^ key);
  }
  return out;
}

std::string EncodeScrambledLines(const std::vector<std::string>& cp1251_lines) {
  // An empty list gives an empty file, not a lone CRLF.
  if (cp1251_lines.empty()) return {};
  std::string plain;
  for (const auto& line : cp1251_lines) {
    plain += line;
    plain += "\r\n";
  }
  // For example, {"ab"} gives the scrambled bytes of "ab\r\n" followed by a plain "\r\n", six
  // bytes in all.
  return ScrambleText(plain) + "\r\n";
}

std::vector<std::string> DecodeScrambledLines(std::string_view bytes) {
  // Strips the plain trailing CRLF first, because scrambling would garble it.
  if (bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n") {
    bytes.remove_suffix(2);
  }
  const std::string plain = ScrambleText(bytes);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < plain.size()) {
    const std::size_t end = plain.find("\r\n", start);
    // Text without a final CRLF still yields its last line, and a blank line in the middle yields
    // an empty string.
    if (end == std::string::npos) {
      lines.push_back(plain.substr(start));
      break;
    }
    lines.push_back(plain.substr(start, end - start));
    // After the last line's CRLF, start equals the size, so no empty line is added at the end.
    start = end + 2;
  }
  return lines;
}

void SaveScrambledLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::vector<std::string> encoded;
  encoded.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line break inside a line would shift every later line when read back.
    if (lines[i].find_first_of("\r\n") != std::string::npos) {
      throw FileError(
          file, "строка " + std::to_string(i + 1) + " содержит перевод строки, файл не записан");
    }
    // Converted only after the check; characters that Windows-1251 cannot hold become '?'.
    encoded.push_back(Utf8ToCp1251(lines[i]));
  }
  WriteFileAtomically(file, EncodeScrambledLines(encoded));
}

std::vector<std::string> LoadScrambledLines(const std::filesystem::path& file) {
  std::vector<std::string> lines = DecodeScrambledLines(ReadFileBytes(file));
  for (auto& line : lines) line = Cp1251ToUtf8(line);
  return lines;
}

}  // namespace kap
