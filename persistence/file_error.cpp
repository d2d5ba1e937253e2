/*
 * Maps common errno values to short reasons in the messages' own wording; any other number falls
 * back to the system's strerror text.
 */
#include "persistence/file_error.h"

#include <cerrno>
#include <cstring>

namespace kap {

std::string FileErrorReason(int error) {
  switch (error) {
    case ENOENT:
      return "нет такого файла";
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EISDIR:
      return "это папка, а не файл";
    case ENOSPC:
    case EDQUOT:
      return "диск заполнен";
    default:
      return std::strerror(error);
  }
}

}  // namespace kap
