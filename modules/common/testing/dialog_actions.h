#pragma once

// QtTest support for acting on a module's modal dialog while its entry runs:
// a failed check inside the action closes the dialog, so the entry returns
// and the failure is reported instead of the test waiting on the dialog.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace kap::modules::testing {

// Runs `act` on the modal dialog once `ready` holds for it (polled every
// 10 ms from the dialog's own event loop; given up after `timeout_ms`).
// Call before the module's entry.
inline void WhenModalReady(std::function<bool(QWidget*)> ready, std::function<void(QWidget*)> act,
                           int timeout_ms = 5000) {
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout,
                   [timer, clock, ready = std::move(ready), act = std::move(act), timeout_ms] {
                     QWidget* dialog = QApplication::activeModalWidget();
                     if (dialog == nullptr || !ready(dialog)) {
                       if (clock->elapsed() > timeout_ms) {
                         timer->stop();
                         timer->deleteLater();
                       }
                       return;
                     }
                     timer->stop();
                     timer->deleteLater();
                     act(dialog);
                     if (QTest::currentTestFailed() && dialog->isVisible()) {
                       static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
                     }
                   });
  timer->start(10);
}

// Runs `act` on the first modal dialog shown.
inline void WhenDialogShown(std::function<void(QWidget*)> act, int timeout_ms = 5000) {
  WhenModalReady([](QWidget*) { return true; }, std::move(act), timeout_ms);
}

// A named child of the dialog; a missing one ends the test at once.
template <typename T>
T* Find(QWidget* dialog, const QString& name) {
  T* child = dialog->findChild<T*>(name);
  if (child == nullptr) qFatal("no widget %s", qPrintable(name));
  return child;
}
template <typename T>
T* Find(QWidget* dialog, const char* name) {
  return Find<T>(dialog, QString::fromLatin1(name));
}

}  // namespace kap::modules::testing
