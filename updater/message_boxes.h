#pragma once

#include <QMessageBox>
#include <QString>

#include "core/seams/dialogs.h"

namespace kap::updater {

// Standard message boxes. Texts may break lines with CR, LF or both, in
// either order; each break shows as one new line.
class MessageBoxes : public Dialogs {
 public:
  void MessageBox(std::string_view caption, std::string_view text, BoxIcon icon) override {
    QMessageBox box(Icon(icon), QString::fromUtf8(caption.data(), qsizetype(caption.size())),
                    Lines(text), QMessageBox::Ok);
    // Texts may quote the server: never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
  void ErrorBox(std::string_view text) override { MessageBox("kapupdate", text, BoxIcon::Error); }

  static QString Lines(std::string_view text) {
    QString lines = QString::fromUtf8(text.data(), qsizetype(text.size()));
    lines.replace("\r\n", "\n").replace("\n\r", "\n").replace('\r', '\n');
    return lines;
  }

 private:
  static QMessageBox::Icon Icon(BoxIcon icon) {
    switch (icon) {
      case BoxIcon::Warning:
        return QMessageBox::Warning;
      case BoxIcon::Information:
        return QMessageBox::Information;
      case BoxIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
  }
};

}  // namespace kap::updater
