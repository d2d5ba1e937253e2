#pragma once

#include <cstdint>
#include <string>

namespace kap {

// What the file system says of a file without opening it: enough to tell
// that someone wrote it since the last look. A missing file has the empty
// stamp.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;

  static FileStamp Of(const std::string& path);
  bool operator==(const FileStamp&) const = default;
};

}  // namespace kap
