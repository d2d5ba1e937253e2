#pragma once

// What a release signature is for. The statement travels as the signature's
// trusted comment, so it is signed together with the package: a signature
// made for another product, file or release, or over a file of another size,
// does not pass for this one.
//
//   product:kapitalia<TAB>file:KapitaliaNEW_Update.exe<TAB>version:2.1<TAB>
//   release:6<TAB>size:5242880<TAB>timestamp:1765600000

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kap::update {

inline constexpr const char* kProductName = "kapitalia";

struct ReleaseStatement {
  std::string product;
  std::string file;
  std::string version;
  int release = 0;
  std::uint64_t size = 0;
  std::int64_t timestamp = 0;
};

// Throws std::invalid_argument when a text field holds a tab or a line break.
std::string FormatStatement(const ReleaseStatement& statement);
// Empty unless every field is there exactly once and well formed.
std::optional<ReleaseStatement> ParseStatement(std::string_view comment);

// What the updater was told and what it holds, to hold the statement against.
struct ReleaseExpectation {
  std::string file;        // the package's name on the server
  std::string version;     // line 1 of the list
  int release = 0;         // line 2 of the list
  std::uint64_t size = 0;  // of the package as downloaded
  int installed = 0;       // "Release" of the installation
};

// Empty when the statement fits the expectation, else why not. A release
// older than the installed one is refused, whatever the list announced.
std::string CheckStatement(const ReleaseStatement& statement, const ReleaseExpectation& expected);

}  // namespace kap::update
