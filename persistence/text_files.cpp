#include "persistence/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "persistence/cp1251.h"

namespace kap {
namespace {

std::string SystemReason(int error) {
  switch (error) {
    case ENOENT:
      return "нет такого файла";
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EISDIR:
      return "это папка, а не файл";
    case ENOSPC:
      return "нет места на диске";
    default:
      return std::strerror(error);
  }
}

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
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw FileError(file, SystemReason(EISDIR));
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileError(file, "не удаётся открыть: " + SystemReason(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError(file, "ошибка чтения");
  return bytes;
}

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw FileError(file, "не удаётся записать: " + SystemReason(errno));
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(pattern.c_str());
    throw FileError(file, "не удаётся записать: " + SystemReason(error));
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
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(pattern.c_str());
    throw FileError(file, "не удаётся записать: " + SystemReason(error));
  }
  if (std::rename(pattern.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(pattern.c_str());
    throw FileError(file, "не удаётся записать: " + SystemReason(error));
  }
  // Make the rename itself durable.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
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
