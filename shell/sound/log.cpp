/*
 * DefaultLog gives a logger that writes each line through qInfo, prefixed "sound:".
 */
#include "shell/sound/log.h"

#include <QtGlobal>

namespace kap::sound {

Log DefaultLog() {
  return [](const std::string& line) { qInfo("sound: %s", line.c_str()); };
}

}  // namespace kap::sound
