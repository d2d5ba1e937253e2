#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kap::platform::testing {

// An Xvfb of the test's own on a display number the server picks itself.
class XvfbServer {
 public:
  explicit XvfbServer(const QString& screen = QStringLiteral("1280x1024x24"),
                      const QStringList& extra = {}) {
    process_.start(
        QStringLiteral("Xvfb"),
        QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                    QStringLiteral("0"), screen} +
            extra);
    if (!process_.waitForStarted(5000)) return;
    // -noreset: a server that resets when its last client leaves would give
    // the desktop its mode back by itself and hide a missing restore.
    // Xvfb writes the display's number once it accepts clients.
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    const QString number = QString::fromLatin1(process_.readLine()).trimmed();
    if (!number.isEmpty()) display_ = QLatin1Char(':') + number;
  }
  ~XvfbServer() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", or empty when the server did not start.
  const QString& Display() const { return display_; }

 private:
  QProcess process_;
  QString display_;
};

}  // namespace kap::platform::testing
