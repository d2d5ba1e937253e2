/*
 * Hands web addresses, documents and programs to the desktop, and builds the Russian texts shown
 * when that fails or when the multiplayer program is absent. OpenWithShell and CannotOpenText both
 * test for a web address first and a local file second. That lets the message follow the path the
 * open took: no browser, a missing file, or no viewer. Relative names resolve against the current
 * working folder, and HelpFile and the multiplayer lookup rely on that too. LaunchMultiplayer
 * starts its program only after FindMultiplayerProgram has found an executable regular file.
 */
#include "shell/platform/shell_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kap::platform {

QString MultiplayerInfoCaption() {
  return QStringLiteral("Информация о тестировании нового модуля программы");
}

// The address is appended verbatim after the sentence, so the text always ends with
// kProjectAddress.
QString MultiplayerInfoText() {
  return QStringLiteral(
             "Данный включатель предназначен для запуска дополнительного компонента для игры "
             "3-4-х игроков. Начиная с этого обновления, проводится тестирование данного модуля. "
             "Если Вы желаете принять участие в его тестировании, то Вы должны установить себе "
             "этот модуль. О том, где скачать тестовую версию Kapitalia-мультиплеер, Вы можете "
             "узнать на Форуме программы KapitaliaNEW. Адрес сайта программы: ") +
         QLatin1String(kProjectAddress);
}

namespace {

// A Linux program carries no suffix; a document does, even when its
// executable bit happens to be set (files copied from other file systems).
bool IsProgram(const QFileInfo& info) {
  return info.isFile() && info.isExecutable() && info.suffix().isEmpty();
}

// A plain path such as help/index.html or /tmp/x parses as a URL without a scheme, which QUrl
// calls relative, so only strings with a scheme count as web addresses.
bool IsWebAddress(const QString& file) {
  const QUrl url(file);
  return url.isValid() && !url.isRelative();
}

}  // namespace

bool OpenWithShell(const QString& file) {
  // Tested first, so a URL is never looked up as a file name.
  if (IsWebAddress(file)) return QDesktopServices::openUrl(QUrl(file));
  const QFileInfo info(file);
  // Started directly with an empty argument list rather than through openUrl; true means only that
  // the process could be started.
  if (IsProgram(info)) return QProcess::startDetached(info.absoluteFilePath(), {});
  // A missing document returns false without asking the desktop, which leaves CannotOpenText its
  // "not found" branch.
  if (!info.exists()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

QString CannotOpenCaption() {
  return QStringLiteral("Не удалось открыть");
}

QString CannotOpenText(const QString& file) {
  if (IsWebAddress(file)) {
    return QStringLiteral(
               "Не удалось открыть адрес в браузере: браузер не найден или не запустился.\n"
               "Откройте этот адрес в браузере сами:\n\n") +
           file;
  }
  const QFileInfo info(file);
  // A missing file gets its whole native path and a hint that the install is incomplete. An
  // existing file falls to the last branch, which reports no viewer.
  if (!info.exists()) {
    return QStringLiteral("Файл не найден:\n\n%1\n\nВозможно, игра установлена не полностью.")
        .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
  }
  return QStringLiteral(
             "Не удалось открыть файл: не найдена программа, которая его показывает.\n"
             "Откройте этот файл в браузере сами:\n\n") +
         QDir::toNativeSeparators(info.absoluteFilePath());
}

QString HelpFile() {
  const QString local = QLatin1String(kHelpFile);
  if (QFileInfo(local).isFile()) return local;
#ifdef KAP_HELP_INSTALL_DIR
  // Adjacent string literals join, so the macro must expand to a string literal naming a folder.
  const QString installed = QStringLiteral(KAP_HELP_INSTALL_DIR "/index.html");
  if (QFileInfo(installed).isFile()) return installed;
#endif
  // Neither copy exists: kHelpFile is returned as it is, so OpenWithShell fails and CannotOpenText
  // can name the expected path.
  return local;
}

QString FindMultiplayerProgram(const QString& folder) {
  const QFileInfo info(QDir(folder).filePath(QLatin1String(kMultiplayerProgram)));
  // Unlike IsProgram, no suffix is checked. A folder with this name fails isFile, and a file
  // without execute permission fails isExecutable.
  return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

bool LaunchMultiplayer(const QString& folder) {
  const QString program = FindMultiplayerProgram(folder);
  // An empty path means not found; the caller gets false and never reaches the start.
  if (program.isEmpty()) return false;
  // A program that cannot be started counts as missing: quitting the game
  // for nothing would throw away the running game.
  return QProcess::startDetached(program, {});
}

}  // namespace kap::platform
