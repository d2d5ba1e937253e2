#include "shell/install/working_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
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

// Copied under a temporary name and renamed, so an interrupted start never
// leaves a cut-off file that would then count as present.
QString CopyIfMissing(const QString& from, const QString& to) {
  if (QFileInfo::exists(to)) return {};
  const QString part = to + QStringLiteral(".part");
  QFile::remove(part);
  if (!QFile::copy(from, part)) {
    return QStringLiteral("Не удаётся скопировать %1 в %2").arg(from, to);
  }
  // Shipped files are read-only in the package; the player's copy is written.
  QFile::setPermissions(
      part, QFile::permissions(part) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (!QFile::rename(part, to)) {
    QFile::remove(part);
    // Another copy of the program may have been quicker; its file is kept.
    if (!QFileInfo::exists(to)) return QStringLiteral("Не удаётся записать файл %1").arg(to);
  }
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

Places InstalledPlaces() {
  Places places;
  places.program = ExecutableFolder();
  places.data =
      QDir::cleanPath(places.program + QLatin1Char('/') + QStringLiteral(KAP_DATA_FROM_PROGRAM));
  const QString xdg = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // One folder for the game and the updater alike, whatever their
  // application names: they share the store.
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
