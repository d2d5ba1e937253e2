/*
 * Splits script text into numbered lines of words. ParseScript hands each text line to SplitWords,
 * which skips blanks and stops at a comment. It builds either a quoted word with its escapes
 * resolved, or a bare word that keeps any embedded quotes as written.
 */
#include "sim/script.h"

#include <sstream>

namespace kap::sim {

namespace {

std::vector<Word> SplitWords(const std::string& line, int number) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char ch = line[i];
    // '\r' counts as a blank, so a line ending in CR LF splits the same as one ending in LF.
    if (ch == ' ' || ch == '\t' || ch == '\r') {
      ++i;
    } else if (ch == '#') {
      // '#' starts a comment only where a word would begin; inside a bare word such as a#b it is
      // kept.
      break;
    } else if (ch == '"') {
      Word word{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          const char e = line[i++];
          c = e == 'r' ? '\r' : e == 'n' ? '\n' : e;
        }
        word.text += c;
      }
      if (!closed) throw ScriptError(number, "unclosed quote");
      words.push_back(std::move(word));
    } else {
      // A bare word may carry a quoted part (NAME="two words"): the quotes
      // stay in the word and the spaces inside them do not split it.
      Word word;
      bool in_quotes = false;
      while (i < line.size() &&
             (in_quotes || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
        if (line[i] == '"') in_quotes = !in_quotes;
        // The escape test follows the toggle above, so \" inside a quoted part adds a quote
        // without ending the part.
        if (in_quotes && line[i] == '\\' && i + 1 < line.size()) {
          const char e = line[i + 1];
          word.text += e == 'r' ? '\r' : e == 'n' ? '\n' : e;
          i += 2;
          continue;
        }
        word.text += line[i++];
      }
      if (in_quotes) throw ScriptError(number, "unclosed quote");
      words.push_back(std::move(word));
    }
  }
  return words;
}

}  // namespace

std::vector<ScriptLine> ParseScript(const std::string& text) {
  std::vector<ScriptLine> lines;
  std::istringstream in(text);
  std::string line;
  // number counts every text line, blank and comment lines too, so ScriptLine.number matches the
  // line in the file.
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto words = SplitWords(line, number);
    if (!words.empty()) lines.push_back({number, std::move(words)});
  }
  return lines;
}

}  // namespace kap::sim
