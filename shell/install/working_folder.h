#pragma once

// The working folder every program runs in. Started from the build's program
// folder (it holds "imgs/"), a program runs there as it always did. An
// installed program cannot write beside its binaries, so it runs in a
// per-user folder that holds what the programs write ("saves/", the store)
// and links to the installed read-only data, which keeps every relative file
// name of the game true.

#include <QString>
#include <QStringList>

namespace kap {

struct PreparedFolder {
  enum class Kind { kProgramFolder, kUserFolder };
  Kind kind = Kind::kProgramFolder;
  QString path;   // the folder now current; empty when preparing failed
  QString error;  // what went wrong, in Russian, for the start-up error box
  bool ok() const { return error.isEmpty(); }
};

// Decides the working folder and makes it the current folder. Call it first
// thing in main(), after the QApplication exists and before any file is
// touched; on failure show `error` and end the program.
PreparedFolder PrepareWorkingFolder();

namespace install {

// The read-only data folders an installed working folder links to.
inline const QStringList& LinkedFolders() {
  static const QStringList names{QStringLiteral("imgs"), QStringLiteral("sound"),
                                 QStringLiteral("help")};
  return names;
}

// The folders PrepareWorkingFolder() decides between, given explicitly.
struct Places {
  QString program;  // the executable's folder
  QString data;     // the installed data folder (imgs, sound, help, shipped saves)
  QString user;     // the per-user folder an installed game runs in
};

// Where the running executable and its installed data are, and the user's
// XDG data folder ($XDG_DATA_HOME/kapitalia, else ~/.local/share/kapitalia).
Places InstalledPlaces();
// $XDG_DATA_HOME when it is absolute, else $HOME/.local/share; empty when
// neither is usable.
QString UserDataHome();

// The decision and the preparation, without changing the current folder.
PreparedFolder Prepare(const Places& places);

// Makes the per-user folder: "saves/" with the shipped files that are
// missing (present files are never replaced; a dangling link in their place
// is replaced, never written through), and a link for every one of
// LinkedFolders() to the data folder, re-made when it points elsewhere.
// Returns an error text, empty on success.
QString PrepareUserFolder(const QString& user, const QString& data);

}  // namespace install
}  // namespace kap
