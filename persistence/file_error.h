#pragma once

#include <filesystem>
#include <string>

#include "bridge/runtime_error.h"

namespace kap {

// A file that cannot be read or written; the message names the file.
class FileError : public RuntimeError {
 public:
  FileError(const std::filesystem::path& file, const std::string& what)
      : RuntimeError("Файл \"" + file.string() + "\": " + what), file_(file) {}
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
};

// What the system's error number means, in the words the messages use.
std::string FileErrorReason(int error);

}  // namespace kap
