#pragma once

#include <functional>
#include <string>

namespace kap::sound {

// Where the sound library reports what the player need not see: one line
// for a missing device, a missing file or soundfont. Never a message box.
using Log = std::function<void(const std::string& line)>;

// Writes to Qt's message log (qInfo), so the window's handler sees it.
Log DefaultLog();

}  // namespace kap::sound
