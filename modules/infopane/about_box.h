#pragma once

#include <QDate>
#include <QPixmap>
#include <QUrl>
#include <cstdint>
#include <functional>

#include "modules/common/module_skeleton.h"

class QLabel;
class QPushButton;

namespace kap::modules {

// What the box asks of the desktop; the entry uses the defaults, tests record
// the links and fix the date.
struct AboutBoxOptions {
  std::function<void(const QUrl&)> open_url;  // empty: the desktop's browser or mail program
  std::function<QDate()> today;               // empty: the clock
};

// The program's information box: version, years, support links, the
// licence text, thanks and "ОК". It reads the store and writes nothing.
class AboutBox : public ModuleDialog {
  Q_OBJECT
 public:
  static constexpr int kFirstYear = 2006;

  AboutBox(QWidget* owner, GameStore& store, AboutBoxOptions options);

  // The links the labels open.
  static QUrl SiteUrl();
  static QUrl HostingUrl();
  static QUrl MailUrl();
  static QString LicenceText();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* Link(const QString& text, const char* name, int x, int y, int width);

  AboutBoxOptions options_;
  QPixmap background_;
  QLabel* site_ = nullptr;
  QLabel* mail_ = nullptr;
  QLabel* hosting_ = nullptr;
};

// One call from entry to return, on the module skeleton.
void RunAboutBox(std::uint32_t owner, const AboutBoxOptions& options = {});

}  // namespace kap::modules
