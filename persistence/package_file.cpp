/*
 * Streams a regular file in 64 KiB chunks under a byte limit, and copies one into place through a
 * temporary file and a rename. ReadPackageChunks checks the open descriptor's kind and size before
 * reading, then counts bytes again while reading. CopyPackageAtomically writes those chunks to a
 * mkstemp file in the target's folder, then runs fchmod, fsync and rename. Fd closes its
 * descriptor on every exit path, thrown errors included.
 */
#include "persistence/package_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "persistence/file_error.h"

namespace kap {
namespace {

// Owns a descriptor and closes it when it leaves scope; a negative value, from a failed open or
// mkstemp, is not closed.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string TooLarge(std::uint64_t max_bytes) {
  return "файл слишком велик (допустимо не более " + std::to_string(max_bytes) + " байт)";
}

}  // namespace

std::uint64_t ReadPackageChunks(const std::filesystem::path& file,
                                const std::function<void(std::string_view)>& chunk,
                                std::uint64_t max_bytes) {
  // Non-blocking open, then the kind of file is checked on the descriptor:
  // a named pipe put in place of the package must not hang the reader.
  const Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) throw FileError(file, "не удаётся открыть: " + FileErrorReason(errno));
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) throw FileError(file, "ошибка чтения: " + FileErrorReason(errno));
  // The file's kind is checked through the open descriptor, not the path, so the checked file is
  // the one read.
  if (!S_ISREG(info.st_mode)) throw FileError(file, "это не обычный файл");
  // Refuses early by reported size: a 201 MiB file exceeds the default limit of 200 MiB.
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes)
    throw FileError(file, TooLarge(max_bytes));
  std::uint64_t total = 0;
  std::string buffer(1 << 16, '\0');
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
    if (n < 0) {
      // Interrupted and would-block reads are retried rather than treated as failures.
      if (errno == EINTR || errno == EAGAIN) continue;
      throw FileError(file, "ошибка чтения: " + FileErrorReason(errno));
    }
    // A read of zero bytes marks the end of the file.
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    // The file may grow while it is read.
    if (total > max_bytes) throw FileError(file, TooLarge(max_bytes));
    chunk(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  return total;
}

void CopyPackageAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::uint64_t max_bytes) {
  // A bare file name uses the current folder, so the temporary file and the target share a folder
  // for the rename.
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // mkstemp replaces the six X's to make a new name and creates that file exclusively; the leading
  // dot hides it.
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  Fd out{::mkstemp(temporary.data())};
  if (out.fd < 0) throw FileError(target, "не удаётся записать: " + FileErrorReason(errno));
  // Removes the temporary file before throwing, so a failed copy leaves nothing behind.
  auto fail = [&](const std::string& why) {
    ::unlink(temporary.c_str());
    throw FileError(target, why);
  };
  // Read errors, and write errors raised inside the callback, are FileErrors; the catch unlinks
  // the temporary file again and rethrows.
  try {
    ReadPackageChunks(
        source,
        [&](std::string_view bytes) {
          while (!bytes.empty()) {
            const ssize_t n = ::write(out.fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            // fail throws, so the prefix is never removed with a negative count.
            if (n < 0) fail("не удаётся записать: " + FileErrorReason(errno));
            bytes.remove_prefix(static_cast<std::size_t>(n));
          }
        },
        max_bytes);
  } catch (const FileError&) {
    ::unlink(temporary.c_str());
    throw;
  }
  // mkstemp creates the file with mode 0600, so it is widened to 0644; fsync puts the data on disk
  // before the rename makes it visible.
  if (::fchmod(out.fd, 0644) != 0 || ::fsync(out.fd) != 0)
    fail("не удаётся записать: " + FileErrorReason(errno));
  // The rename replaces whatever sits at the target, a link included, instead of writing through
  // it.
  if (std::rename(temporary.c_str(), target.c_str()) != 0)
    fail("не удаётся записать: " + FileErrorReason(errno));
}

}  // namespace kap
