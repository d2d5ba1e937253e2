#pragma once

#include <QString>
#include <Qt>

#include "core/action_images.h"

namespace kap::shell {

// What a key press asks for.
enum class Command {
  None,
  PlayerAction,  // one of the active player's ten images
  Start,
  Save,
  Load,
  Delete,
  Finish,
  Records,
  Settings,
  About,
  Help,
  Tray,
  Music,
  Animation,
  Journal,  // the whole game's journal
  Statistics,
};

struct KeyCommand {
  Command command = Command::None;
  Action action = Action::Throw;
  bool operator==(const KeyCommand&) const = default;
};

// Matches a key press. Letters match on the Latin key, on the Cyrillic
// letter of the same key in the Russian layout, and on the X11 scan code, so
// the shortcuts work whichever layout is active.
KeyCommand MatchKey(int key, Qt::KeyboardModifiers modifiers, quint32 native_scan_code);

// The shortcut as shown in hints, e.g. "Ctrl+S"; empty when there is none.
QString ShortcutText(Command command, Action action = Action::Throw);

// A hint with its shortcut: "Сохранить игру (Ctrl+S)".
QString HintWithShortcut(const QString& hint, Command command, Action action = Action::Throw);

}  // namespace kap::shell
