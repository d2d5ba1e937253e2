// kapupdate: looks for a new release on the update server, downloads its
// package with the signature and starts it.

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <exception>

#include "shell/install/working_folder.h"
#include "updater/message_boxes.h"
#include "updater/updater_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kapupdate");
  // The game's working folder (the program folder, or the per-user folder of
  // an installed game): the store and "imgs/" are there.
  kap::updater::MessageBoxes boxes;
  const kap::PreparedFolder folder = kap::PrepareWorkingFolder();
  if (!folder.ok()) {
    boxes.ErrorBox(folder.error.toStdString());
    return 1;
  }
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QString("imgs/icons/kapupdate-%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);
  // Requests go through the desktop's proxy settings, as a browser's would.
  QNetworkProxyFactory::setUseSystemConfiguration(true);

  kap::updater::UpdaterServices services;
  services.dialogs = &boxes;
  services.open_url = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  services.quit = [] { QCoreApplication::quit(); };
  services.start_package = [](const QString& package) {
    return QProcess::startDetached(package, {}, QDir::currentPath());
  };
  try {
    kap::updater::UpdaterWindow window(services);
    window.show();
    return app.exec();
  } catch (const std::exception& error) {
    boxes.ErrorBox(error.what());
    return 1;
  }
}
