#include "persistence/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "persistence/cp1251.h"

namespace kap {
namespace {

// Splits text into lines the way a string list reads a file.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& file) {
  // Non-blocking open: a named pipe in place of a game file must not hang
  // the game; the kind of file is checked on the open descriptor.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw FileError(file, "не удаётся открыть: " + FileErrorReason(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw FileError(file, "ошибка чтения: " + FileErrorReason(errno));
  if (S_ISDIR(info.st_mode)) throw FileError(file, FileErrorReason(EISDIR));
  if (!S_ISREG(info.st_mode)) throw FileError(file, "это не обычный файл");
  if (info.st_size > static_cast<off_t>(kMaxGameFileBytes)) {
    throw FileError(file, "файл слишком велик (" + std::to_string(info.st_size) +
                              " байт, допустимо не более " + std::to_string(kMaxGameFileBytes) +
                              ")");
  }
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw FileError(file, "ошибка чтения: " + FileErrorReason(errno));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxGameFileBytes) throw FileError(file, "файл слишком велик");
  }
  return bytes;
}

void RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds older_than) {
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsTemporaryName(name) || !entry.is_regular_file(ec)) continue;
    const auto written = entry.last_write_time(ec);
    if (ec || now - written < older_than) continue;  // maybe another copy is writing it now
    std::filesystem::remove(entry.path(), ec);
  }
}

bool IsTemporaryName(std::string_view name) {
  // ".<file name>.XXXXXX" or ".kaptmp.XXXXXX", as WriteFileAtomically makes them.
  if (name.size() < 9 || name.front() != '.' || name[name.size() - 7] != '.') return false;
  for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) return false;
  }
  return true;
}

namespace {
bool g_flush_files = true;
}  // namespace

void SetFileFlushes(bool on) {
  g_flush_files = on;
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  if (bytes.size() > kMaxGameFileBytes) throw FileError(file, "файл слишком велик");
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  // The temporary name is the file's own with a dot before and a random
  // suffix after; a name too long for that gets a short one of ours.
  std::string base = "." + file.filename().string();
  if (base.size() + 7 > 255) base = ".kaptmp";
  std::string pattern = (folder / (base + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw FileError(file, "не удаётся записать: " + FileErrorReason(errno));
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(pattern.c_str());
    throw FileError(file, "не удаётся записать: " + FileErrorReason(error));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // Files of the game are readable like any document the user owns.
  if (::fchmod(fd, 0644) != 0 || (g_flush_files && ::fsync(fd) != 0)) fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(pattern.c_str());
    throw FileError(file, "не удаётся записать: " + FileErrorReason(error));
  }
  if (std::rename(pattern.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(pattern.c_str());
    throw FileError(file, "не удаётся записать: " + FileErrorReason(error));
  }
  // Make the rename itself durable.
  const int dir = g_flush_files ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY) : -1;
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::vector<std::string> ReadPlainLines(const std::filesystem::path& file) {
  std::vector<std::string> lines = SplitLines(ReadFileBytes(file));
  for (auto& line : lines) line = Cp1251ToUtf8(line);
  return lines;
}

std::vector<std::string> ReadPlainLinesUtf8(const std::filesystem::path& file) {
  return SplitLines(ReadFileBytes(file));
}

std::size_t CountPlainLines(const std::filesystem::path& file) {
  return SplitLines(ReadFileBytes(file)).size();
}

}  // namespace kap
