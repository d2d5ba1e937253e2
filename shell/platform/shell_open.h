#pragma once

#include <QString>

namespace kap::platform {

// The project's own web address: the intro panel's link and the end of the
// multiplayer message.
inline constexpr const char* kProjectAddress = "https://kapitalia.example.org";

// The rules of the game, opened with the desktop's browser.
inline constexpr const char* kHelpFile = "help/index.html";

// The optional multiplayer program, looked for in the program folder.
inline constexpr const char* kMultiplayerProgram = "kplmulti";

// Every way the program ends on its own (window closed, "Закрыть", the
// multiplayer program started) uses this exit code.
inline constexpr int kQuitExitCode = 4;

// The information box shown when the multiplayer program is missing.
QString MultiplayerInfoCaption();
QString MultiplayerInfoText();  // ends with kProjectAddress

// Hands a file, program or web address to the desktop, without parameters.
// A URL with a scheme and a document go to the desktop's default
// application; an executable regular file without a name suffix (a Linux
// program) is started detached. Relative names are taken from the working
// folder, which is the program folder. False when it could not be handed
// over: a missing file, no application for it (no browser), a program that
// does not start. What the application does with it later is not known.
bool OpenWithShell(const QString& file);

// What to tell a person when `file` could not be opened: that it was not,
// and the address or the whole path to open by hand.
QString CannotOpenCaption();
QString CannotOpenText(const QString& file);

// The help page to open: the one in the program folder, else the installed
// copy, else kHelpFile as it is (the desktop then reports it missing).
QString HelpFile();

// The multiplayer program's path when `folder` holds it as an executable
// regular file, else empty.
QString FindMultiplayerProgram(const QString& folder = QStringLiteral("."));

// Starts the multiplayer program detached when it is there (the caller then
// quits with kQuitExitCode); false when it is missing (the caller shows the
// information box and turns the switch off).
bool LaunchMultiplayer(const QString& folder = QStringLiteral("."));

}  // namespace kap::platform
