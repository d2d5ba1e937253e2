#include "shell/install/working_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef KAP_DATA_FROM_PROGRAM
#error "KAP_DATA_FROM_PROGRAM: the installed data folder relative to the program folder"
#endif

namespace kap {
namespace install {
namespace {

bool HoldsPictures(const QString& folder) {
  return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QStringLiteral("imgs"))).isDir();
}

QString ExecutableFolder() {
  // The same folder the module binding uses: the executable with its
  // symbolic links resolved.
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return QString::fromStdString(self.parent_path().string());
  return QCoreApplication::applicationDirPath();
}

// Copied under a fresh temporary name and renamed, so an interrupted start
// never leaves a cut-off file that would then count as present. The rename
// is the system's own, which replaces a link at `to`: Qt's rename refuses an
// existing name and falls back to writing through it.
QString CopyIfMissing(const QString& from, const QString& to) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(to.toStdString(), error);
  // Present, or the player's own link to a file that is there: kept.
  if (std::filesystem::exists(status) && QFileInfo::exists(to)) return {};
  QFile source(from);
  QTemporaryFile part(
      QFileInfo(to).dir().filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(to).fileName())));
  if (!source.open(QIODevice::ReadOnly) || !part.open()) {
    return QStringLiteral("Не удаётся скопировать %1 в %2").arg(from, to);
  }
  // Shipped files are small; a larger one is not ours.
  const QByteArray bytes = source.read(1 << 20);
  if (part.write(bytes) != bytes.size() || !part.flush()) {
    return QStringLiteral("Не удаётся записать файл %1").arg(to);
  }
  // Shipped files are read-only in the package; the player's copy is written.
  part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  if (std::rename(QFile::encodeName(part.fileName()).constData(),
                  QFile::encodeName(to).constData()) != 0) {
    return QStringLiteral("Не удаётся записать файл %1").arg(to);
  }
  part.setAutoRemove(false);
  return {};
}

QString LinkTo(const QString& target, const QString& link) {
  const std::filesystem::path link_path = link.toStdString();
  std::error_code error;
  const auto status = std::filesystem::symlink_status(link_path, error);
  if (std::filesystem::is_symlink(status)) {
    const auto current = std::filesystem::read_symlink(link_path, error);
    if (!error && current == std::filesystem::path(target.toStdString())) return {};
    // A link left by another installation (or broken): made again.
    std::filesystem::remove(link_path, error);
  } else if (std::filesystem::exists(status)) {
    // A real file or folder of that name is the player's own; left alone.
    return {};
  }
  std::filesystem::create_directory_symlink(target.toStdString(), link_path, error);
  if (error) {
    return QStringLiteral("Не удаётся создать ссылку %1 на %2: %3")
        .arg(link, target, QString::fromLocal8Bit(error.message().c_str()));
  }
  return {};
}

}  // namespace

QString UserDataHome() {
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say;
  // so is a relative HOME (it would depend on the folder started from).
  const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
  if (QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
  const QString home = qEnvironmentVariable("HOME");
  if (QDir::isAbsolutePath(home)) return QDir::cleanPath(home + QStringLiteral("/.local/share"));
  return {};
}

Places InstalledPlaces() {
  Places places;
  places.program = ExecutableFolder();
  places.data =
      QDir::cleanPath(places.program + QLatin1Char('/') + QStringLiteral(KAP_DATA_FROM_PROGRAM));
  // One folder for the game and the updater alike, whatever their
  // application names: they share the store.
  const QString xdg = UserDataHome();
  if (!xdg.isEmpty()) places.user = QDir(xdg).filePath(QStringLiteral("kapitalia"));
  return places;
}

QString PrepareUserFolder(const QString& user, const QString& data) {
  const QDir folder(user);
  const QString saves = folder.filePath(QStringLiteral("saves"));
  if (!QDir().mkpath(saves)) return QStringLiteral("Не удаётся создать папку %1").arg(saves);

  const QDir shipped(QDir(data).filePath(QStringLiteral("saves")));
  for (const QString& name : shipped.entryList(QDir::Files | QDir::Hidden)) {
    const QString error = CopyIfMissing(shipped.filePath(name), QDir(saves).filePath(name));
    if (!error.isEmpty()) return error;
  }
  for (const QString& name : LinkedFolders()) {
    const QString error = LinkTo(QDir(data).filePath(name), folder.filePath(name));
    if (!error.isEmpty()) return error;
  }
  return {};
}

PreparedFolder Prepare(const Places& places) {
  PreparedFolder result;
  if (HoldsPictures(places.program)) {
    result.kind = PreparedFolder::Kind::kProgramFolder;
    result.path = places.program;
    return result;
  }
  result.kind = PreparedFolder::Kind::kUserFolder;
  if (!HoldsPictures(places.data)) {
    result.error =
        QStringLiteral(
            "Не найдены файлы игры: папки imgs нет ни в %1, ни в %2. Переустановите игру.")
            .arg(places.program, places.data);
    return result;
  }
  if (places.user.isEmpty()) {
    result.error = QStringLiteral(
        "Не удаётся определить папку данных пользователя (не задана переменная HOME).");
    return result;
  }
  result.error = PrepareUserFolder(places.user, places.data);
  if (result.ok()) result.path = places.user;
  return result;
}

}  // namespace install

PreparedFolder PrepareWorkingFolder() {
  PreparedFolder result = install::Prepare(install::InstalledPlaces());
  if (result.ok() && !QDir::setCurrent(result.path)) {
    result.error = QStringLiteral("Не удаётся перейти в папку %1").arg(result.path);
    result.path.clear();
  }
  return result;
}

}  // namespace kap
