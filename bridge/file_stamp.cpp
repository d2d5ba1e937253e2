/*
 * Takes a file's device, inode, size and nanosecond modification and change times from stat,
 * without opening the file.
 */
#include "bridge/file_stamp.h"

#include <sys/stat.h>

namespace kap {

FileStamp FileStamp::Of(const std::string& path) {
  struct stat st {};
  // Any stat failure, a missing file included, gives the default all-zero stamp.
  if (::stat(path.c_str(), &st) != 0) return {};
  constexpr std::int64_t kNs = 1000000000;
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNs + st.st_mtim.tv_nsec,
          static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNs + st.st_ctim.tv_nsec};
}

}  // namespace kap
