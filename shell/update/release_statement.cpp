/*
 * Turns a ReleaseStatement into the tab-separated name:value line that is signed as a trusted
 * comment, reads such a line back, and compares a parsed statement with what the updater expects.
 * Formatting refuses tabs and line breaks in text fields, so one field cannot forge another.
 * Parsing rejects missing, repeated or malformed fields.
 */
#include "shell/update/release_statement.h"

#include <charconv>
#include <map>
#include <stdexcept>

namespace kap::update {
namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number* out) {
  // Only plain digits are taken, so signs, spaces and hex never parse. from_chars still fails on
  // overflow, such as "3000000000" for the int release.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return error == std::errc() && end == text.data() + text.size();
}

void RequireOneField(std::string_view text) {
  if (text.find_first_of("\t\r\n") != std::string_view::npos) {
    throw std::invalid_argument("a release field may not hold a tab or a line break");
  }
}

}  // namespace

std::string FormatStatement(const ReleaseStatement& statement) {
  RequireOneField(statement.product);
  RequireOneField(statement.file);
  RequireOneField(statement.version);
  return "product:" + statement.product + "\tfile:" + statement.file +
         "\tversion:" + statement.version + "\trelease:" + std::to_string(statement.release) +
         "\tsize:" + std::to_string(statement.size) +
         "\ttimestamp:" + std::to_string(statement.timestamp);
}

std::optional<ReleaseStatement> ParseStatement(std::string_view comment) {
  std::map<std::string, std::string, std::less<>> fields;
  while (!comment.empty()) {
    const std::size_t end = comment.find('\t');
    const std::string_view field = comment.substr(0, end);
    // Only the first colon splits name from value, so "version:2.1:b" gives the value "2.1:b". A
    // field without a colon, including an empty one between two tabs, fails the whole parse.
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    if (!fields.emplace(field.substr(0, colon), field.substr(colon + 1)).second) {
      return std::nullopt;  // said twice: which one would count?
    }
    if (end == std::string_view::npos) break;
    comment.remove_prefix(end + 1);
  }
  ReleaseStatement statement;
  // Names other than these six are accepted and ignored.
  for (const char* name : {"product", "file", "version", "release", "size", "timestamp"}) {
    if (fields.find(name) == fields.end()) return std::nullopt;
  }
  statement.product = fields["product"];
  statement.file = fields["file"];
  statement.version = fields["version"];
  if (!ParseNumber(fields["release"], &statement.release) ||
      !ParseNumber(fields["size"], &statement.size) ||
      !ParseNumber(fields["timestamp"], &statement.timestamp)) {
    return std::nullopt;
  }
  return statement;
}

std::string CheckStatement(const ReleaseStatement& statement, const ReleaseExpectation& expected) {
  // The checks run in this order, and the first mismatch is the reason returned.
  if (statement.product != kProductName) return "signed for another product: " + statement.product;
  if (statement.file != expected.file) return "signed for another file: " + statement.file;
  if (statement.release != expected.release || statement.version != expected.version) {
    return "signed for release " + statement.version + " (" + std::to_string(statement.release) +
           "), the list announced " + expected.version + " (" + std::to_string(expected.release) +
           ")";
  }
  if (statement.size != expected.size) {
    return "signed for " + std::to_string(statement.size) + " bytes, " +
           std::to_string(expected.size) + " arrived";
  }
  // The same release as the installed one passes: installed 6 allows release 6 and refuses 5.
  if (statement.release < expected.installed) {
    return "release " + std::to_string(statement.release) + " is older than the installed " +
           std::to_string(expected.installed);
  }
  return {};
}

}  // namespace kap::update
