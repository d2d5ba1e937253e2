#include "shell/keys.h"

#include <array>

namespace kap::shell {

namespace {

struct Binding {
  KeyCommand command;
  Qt::KeyboardModifiers modifiers;
  int key;              // Qt key code (Latin letter, digit or special key)
  int cyrillic;         // the letter on the same key in the Russian layout, or 0
  quint32 x11_keycode;  // the key's scan code under X11 (evdev), or 0
  const char* shown;
};

constexpr KeyCommand Act(Action action) {
  return {Command::PlayerAction, action};
}
constexpr KeyCommand Cmd(Command command) {
  return {command, Action::Throw};
}

const std::array<Binding, 25>& Bindings() {
  static const std::array<Binding, 25> bindings{{
      {Act(Action::Throw), Qt::NoModifier, Qt::Key_Space, 0, 65, "Пробел"},
      {Act(Action::Throw), Qt::NoModifier, Qt::Key_1, 0, 10, "1"},
      {Act(Action::Buy), Qt::NoModifier, Qt::Key_2, 0, 11, "2"},
      {Act(Action::Branch), Qt::NoModifier, Qt::Key_3, 0, 12, "3"},
      {Act(Action::Sell), Qt::NoModifier, Qt::Key_4, 0, 13, "4"},
      {Act(Action::SellMonopoly), Qt::NoModifier, Qt::Key_5, 0, 14, "5"},
      {Act(Action::TakeLoan), Qt::NoModifier, Qt::Key_6, 0, 15, "6"},
      {Act(Action::Repay), Qt::NoModifier, Qt::Key_7, 0, 16, "7"},
      {Act(Action::Transfer), Qt::NoModifier, Qt::Key_8, 0, 17, "8"},
      {Act(Action::Shop), Qt::NoModifier, Qt::Key_9, 0, 18, "9"},
      {Act(Action::BuyTime), Qt::NoModifier, Qt::Key_0, 0, 19, "0"},
      {Cmd(Command::Start), Qt::ControlModifier, Qt::Key_N, 0x0422, 57, "Ctrl+N"},      // Т
      {Cmd(Command::Save), Qt::ControlModifier, Qt::Key_S, 0x042B, 39, "Ctrl+S"},       // Ы
      {Cmd(Command::Load), Qt::ControlModifier, Qt::Key_O, 0x0429, 32, "Ctrl+O"},       // Щ
      {Cmd(Command::Delete), Qt::ControlModifier, Qt::Key_D, 0x0412, 40, "Ctrl+D"},     // В
      {Cmd(Command::Finish), Qt::ControlModifier, Qt::Key_F, 0x0410, 41, "Ctrl+F"},     // А
      {Cmd(Command::Tray), Qt::ControlModifier, Qt::Key_H, 0x0420, 43, "Ctrl+H"},       // Р
      {Cmd(Command::Music), Qt::ControlModifier, Qt::Key_M, 0x042C, 58, "Ctrl+M"},      // Ь
      {Cmd(Command::Animation), Qt::ControlModifier, Qt::Key_B, 0x0418, 56, "Ctrl+B"},  // И
      {Cmd(Command::Journal), Qt::ControlModifier, Qt::Key_J, 0x041E, 44, "Ctrl+J"},    // О
      {Cmd(Command::Help), Qt::NoModifier, Qt::Key_F1, 0, 0, "F1"},
      {Cmd(Command::Settings), Qt::NoModifier, Qt::Key_F2, 0, 0, "F2"},
      {Cmd(Command::Records), Qt::NoModifier, Qt::Key_F3, 0, 0, "F3"},
      {Cmd(Command::About), Qt::NoModifier, Qt::Key_F4, 0, 0, "F4"},
      {Cmd(Command::Statistics), Qt::NoModifier, Qt::Key_F5, 0, 0, "F5"},
  }};
  return bindings;
}

}  // namespace

KeyCommand MatchKey(int key, Qt::KeyboardModifiers modifiers, quint32 native_scan_code) {
  // The keypad's digits are digits too; Shift, Alt and Meta make no shortcut.
  const Qt::KeyboardModifiers relevant =
      modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  for (const Binding& b : Bindings()) {
    if (relevant != b.modifiers) continue;
    const bool by_key = key == b.key || (b.cyrillic != 0 && key == b.cyrillic);
    // A letter under another layout arrives as that layout's letter; its
    // scan code still names the key. Digits and special keys need no help.
    const bool by_scan =
        b.cyrillic != 0 && native_scan_code != 0 && native_scan_code == b.x11_keycode;
    if (by_key || by_scan) return b.command;
  }
  return {};
}

QString ShortcutText(Command command, Action action) {
  QString text;
  for (const Binding& b : Bindings()) {
    if (b.command.command != command) continue;
    if (command == Command::PlayerAction && b.command.action != action) continue;
    if (!text.isEmpty()) text += QStringLiteral(" или ");
    text += QString::fromUtf8(b.shown);
  }
  return text;
}

QString HintWithShortcut(const QString& hint, Command command, Action action) {
  const QString keys = ShortcutText(command, action);
  return keys.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, keys);
}

}  // namespace kap::shell
