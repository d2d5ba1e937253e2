/*
 * Exercises the working-folder decision and preparation on a throwaway installed tree under a
 * temporary folder, calling Prepare with explicit Places so the process's current folder is never
 * changed. Each test builds a fresh Installed fixture, edits or spoils it, runs Prepare, and
 * checks the resulting kind, path, error text, file contents and link targets. Only the XDG test
 * touches the process environment, and it restores it afterwards. The helpers turn a missing file
 * or link into a marker string, so a failed expectation prints something readable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>

#include "shell/install/working_folder.h"

namespace kap::install {
namespace {

// Creates the parent folders first, so callers can name nested paths such as "saves/records.rec"
// or "help/index.html" directly.
void Write(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(file).path());
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
}

// Gives the marker "<missing>" rather than an empty array, so an absent file is told apart from an
// empty one.
QByteArray Read(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

// Reads the link itself, not what it points to: a plain file or folder, or no entry at all, gives
// "<no link>", which never equals a data path.
std::string LinkOf(const QString& link) {
  std::error_code error;
  const auto target = std::filesystem::read_symlink(link.toStdString(), error);
  return error ? std::string("<no link>") : target.string();
}

// An installed tree: a program folder without pictures, a data folder with
// pictures, sounds, help and the shipped saves (read-only, as packaged),
// and a user folder that does not exist yet.
struct Installed {
  // The whole tree lives under this temporary folder and goes away with the fixture; the user
  // folder is only named here, never created.
  QTemporaryDir root;
  Places places;
  Installed() {
    places.program = root.filePath("usr/lib/kapitalia");
    places.data = root.filePath("usr/share/kapitalia");
    places.user = root.filePath("home/.local/share/kapitalia");
    QDir().mkpath(places.program);
    for (const char* name : {"imgs", "sound", "help"}) {
      QDir().mkpath(QDir(places.data).filePath(name));
    }
    // The shipped saves are made read-only after writing, as in a package, so the tests can check
    // that the player's copy gains owner write permission.
    Write(Data("saves/records.rec"), "shipped records");
    Write(Data("saves/showuser.mem"), "0");
    for (const char* name : {"saves/records.rec", "saves/showuser.mem"}) {
      QFile::setPermissions(Data(name), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
  }
  QString Data(const QString& name) const { return QDir(places.data).filePath(name); }
  QString User(const QString& name) const { return QDir(places.user).filePath(name); }
};

// A program folder with its own "imgs" counts as a build tree: Prepare returns it before looking
// at the data folder and makes nothing for the user.
TEST(WorkingFolder, BuildProgramFolderIsUsedAsItIs) {
  Installed tree;
  QDir().mkpath(QDir(tree.places.program).filePath("imgs"));
  const PreparedFolder folder = Prepare(tree.places);
  ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
  EXPECT_EQ(folder.kind, PreparedFolder::Kind::kProgramFolder);
  EXPECT_EQ(folder.path, tree.places.program);
  EXPECT_FALSE(QFileInfo::exists(tree.places.user)) << "nothing is made for the user";
}

TEST(WorkingFolder, FirstStartMakesTheUserFolder) {
  Installed tree;
  const PreparedFolder folder = Prepare(tree.places);
  ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
  EXPECT_EQ(folder.kind, PreparedFolder::Kind::kUserFolder);
  EXPECT_EQ(folder.path, tree.places.user);
  EXPECT_EQ(Read(tree.User("saves/records.rec")), "shipped records");
  EXPECT_EQ(Read(tree.User("saves/showuser.mem")), "0");
  // The game rewrites its records table: the copy must be the player's.
  EXPECT_TRUE(QFile::permissions(tree.User("saves/records.rec")) & QFileDevice::WriteOwner);
  // Counting hidden files too catches a leftover ".records.rec.XXXXXX" temporary from the
  // copy-and-rename step; only the two shipped names may remain.
  EXPECT_EQ(QDir(tree.User("saves")).entryList(QDir::Hidden | QDir::Files).size(), 2)
      << "no temporary copy is left behind";
  for (const char* name : {"imgs", "sound", "help"}) {
    EXPECT_EQ(LinkOf(tree.User(name)), tree.Data(name).toStdString()) << name;
  }
}

TEST(WorkingFolder, LaterStartsKeepThePlayersFilesAndMendLinks) {
  Installed tree;
  // The first Prepare builds the user folder; everything after it plays a player's later changes
  // before a second start.
  ASSERT_TRUE(Prepare(tree.places).ok());
  Write(tree.User("saves/records.rec"), "the player's records");
  QFile::remove(tree.User("saves/showuser.mem"));
  Write(tree.User("saves/slot1.sav"), "a saved game");
  // imgs points at an old installation, sound is broken, help is the
  // player's own folder.
  QFile::remove(tree.User("imgs"));
  // The target may well not exist; only the link's target text matters, and it must be re-pointed
  // at the data folder.
  std::filesystem::create_directory_symlink("/opt/old/imgs", tree.User("imgs").toStdString());
  QFile::remove(tree.User("sound"));
  std::filesystem::create_directory_symlink(tree.root.filePath("gone").toStdString(),
                                            tree.User("sound").toStdString());
  QFile::remove(tree.User("help"));
  // Write makes a real "help" folder where the link was, and a real folder of that name must be
  // left as the player's own.
  Write(tree.User("help/index.html"), "own help");

  const PreparedFolder folder = Prepare(tree.places);
  ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
  EXPECT_EQ(Read(tree.User("saves/records.rec")), "the player's records");
  EXPECT_EQ(Read(tree.User("saves/showuser.mem")), "0") << "a missing file comes back";
  EXPECT_EQ(Read(tree.User("saves/slot1.sav")), "a saved game");
  EXPECT_EQ(LinkOf(tree.User("imgs")), tree.Data("imgs").toStdString());
  EXPECT_EQ(LinkOf(tree.User("sound")), tree.Data("sound").toStdString());
  EXPECT_EQ(Read(tree.User("help/index.html")), "own help");
}

// A link planted in "saves/" where a shipped file belongs: a dangling one is
// replaced by the copy (the file it names is never made), a link to a file
// that is there counts as present.
TEST(WorkingFolder, FirstStartNeverWritesThroughALink) {
  Installed tree;
  QDir().mkpath(tree.User("saves"));
  const QString victim = tree.root.filePath("elsewhere/victim");
  QDir().mkpath(QFileInfo(victim).path());
  // This link dangles: the copy must replace the link itself, and the victim file it names must
  // still not exist afterwards.
  std::filesystem::create_symlink(victim.toStdString(),
                                  tree.User("saves/records.rec").toStdString());
  const QString own = tree.root.filePath("elsewhere/own.mem");
  Write(own, "7");
  // This link points at an existing file holding "7", so it counts as present and neither the link
  // nor its target is touched.
  std::filesystem::create_symlink(own.toStdString(), tree.User("saves/showuser.mem").toStdString());

  const PreparedFolder folder = Prepare(tree.places);
  ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
  EXPECT_FALSE(QFileInfo(tree.User("saves/records.rec")).isSymLink());
  EXPECT_EQ(Read(tree.User("saves/records.rec")), "shipped records");
  EXPECT_FALSE(QFileInfo::exists(victim));
  EXPECT_EQ(Read(tree.User("saves/showuser.mem")), "7");
  EXPECT_EQ(Read(own), "7");
  // QDir::System also lists broken links; two entries means the replaced file and the kept link,
  // with no temporary left over.
  EXPECT_EQ(QDir(tree.User("saves")).entryList(QDir::Hidden | QDir::Files | QDir::System).size(),
            2);
}

// XDG_DATA_HOME counts only when it is absolute.
TEST(WorkingFolder, RelativeDataHomeIsIgnored) {
  // UserDataHome reads the process environment, which later tests share, so both variables are
  // saved here and restored at the end.
  const QByteArray saved_xdg = qgetenv("XDG_DATA_HOME");
  const QByteArray saved_home = qgetenv("HOME");
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data/me", "/home/me", "/data/me"},
      {"relative/share", "/home/me", "/home/me/.local/share"},
      {"", "/home/me", "/home/me/.local/share"},
      {"relative", "also-relative", ""},
  };
  for (const auto& c : cases) {
    // An empty or relative value is not absolute, so UserDataHome falls through to HOME; with HOME
    // "/home/me" that gives "/home/me/.local/share", and when both are relative the result is
    // empty.
    qputenv("XDG_DATA_HOME", c.xdg);
    qputenv("HOME", c.home);
    EXPECT_EQ(UserDataHome().toStdString(), std::string(c.expected)) << c.xdg << " " << c.home;
  }
  qputenv("XDG_DATA_HOME", saved_xdg);
  qputenv("HOME", saved_home);
  // Restoring a null saved value with qputenv would leave XDG_DATA_HOME set but empty; unsetting
  // it puts back its absence.
  if (saved_xdg.isNull()) qunsetenv("XDG_DATA_HOME");
}

TEST(WorkingFolder, FailuresAreNamed) {
  struct Case {
    const char* what;
    void (*spoil)(Installed&);
    const char* named;  // a part of the message
  };
  // Each case breaks exactly one precondition of Prepare: no "imgs" in either folder, no user
  // folder, a file blocking the creation of "saves", or an unreadable shipped file.
  const Case cases[] = {
      {"no data anywhere", [](Installed& t) { QDir(t.Data("imgs")).removeRecursively(); },
       "usr/share/kapitalia"},
      {"no home", [](Installed& t) { t.places.user.clear(); }, "HOME"},
      {"user folder blocked by a file",
       [](Installed& t) {
         // A plain file where the ".local/share" folder belongs makes creating the user folder's
         // "saves" fail, so the error names that path.
         Write(t.root.filePath("home/.local/share"), "a file where a folder belongs");
       },
       "home/.local/share/kapitalia/saves"},
      {"unreadable shipped file",
       [](Installed& t) { QFile::setPermissions(t.Data("saves/records.rec"), {}); }, "records.rec"},
  };
  for (const Case& c : cases) {
    Installed tree;
    c.spoil(tree);
    // With every permission cleared the file should be unreadable; a process that still reads it
    // cannot fail the copy, so that case is skipped.
    if (QString(c.what) == "unreadable shipped file" &&
        QFileInfo(tree.Data("saves/records.rec")).isReadable()) {
      continue;  // root reads every file
    }
    const PreparedFolder folder = Prepare(tree.places);
    EXPECT_FALSE(folder.ok()) << c.what;
    EXPECT_TRUE(folder.path.isEmpty()) << c.what;
    EXPECT_TRUE(folder.error.contains(QString::fromUtf8(c.named)))
        << c.what << ": " << folder.error.toStdString();
  }
}

// Uses the real executable and environment: the data path must be cleaned of any ".." from the
// relative install path, and the user folder must end in "/kapitalia".
TEST(WorkingFolder, DataFolderIsFoundBesideTheProgram) {
  const Places places = InstalledPlaces();
  EXPECT_FALSE(places.program.isEmpty());
  EXPECT_FALSE(places.data.contains("..")) << places.data.toStdString();
  EXPECT_TRUE(places.user.endsWith("/kapitalia")) << places.user.toStdString();
}

}  // namespace
}  // namespace kap::install
