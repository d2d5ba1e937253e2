/*
 * Implements the shell's Qt services: modal plain-text message boxes over a parent widget that may
 * vanish, the local time of day and date, and the primary screen's size. The parent is held in a
 * QPointer, so a parent deleted before a box opens leaves the box without one.
 */
#include "shell/qt_services.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace kap::shell {

namespace {

// Converts through the view's explicit length, so a view that is not null-terminated, or has
// embedded nulls, converts whole.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void QtDialogs::MessageBox(std::string_view caption, std::string_view text, BoxIcon icon) {
  // Any icon other than Information or Error shows as a warning.
  QMessageBox::Icon shown = QMessageBox::Warning;
  if (icon == BoxIcon::Information) shown = QMessageBox::Information;
  if (icon == BoxIcon::Error) shown = QMessageBox::Critical;
  // parent_.data() is null once the parent widget has been deleted, and the box then opens without
  // a parent.
  QMessageBox box(shown, Text(caption), Text(text), QMessageBox::Ok, parent_.data());
  // Texts may quote a file or a server: never markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtDialogs::ErrorBox(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), Text(text),
                  QMessageBox::Ok, parent_.data());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

double SystemCalendar::TimeOfDay() {
  const double ms = QTime::currentTime().msecsSinceStartOfDay();
  // The fraction of the day elapsed: for example, noon is 43,200,000 ms, divided by 86,400,000
  // gives 0.5.
  return ms / (24.0 * 3600.0 * 1000.0);
}

CalendarDate SystemCalendar::Today() {
  const QDate today = QDate::currentDate();
  return {today.year(), today.month(), today.day()};
}

ScreenSize FixedDisplayMode::DesktopSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen the size is default-constructed.
  if (screen == nullptr) return {};
  const QSize size = screen->size();
  return {size.width(), size.height()};
}

}  // namespace kap::shell
