#pragma once

// Answers the game window's question boxes in tests.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kap::shell::testing {

enum class Answer { Yes, No, Escape, Enter };

// Answers every question box that comes up while it lives, the same way,
// and counts them: a command that asks nothing shows up as none.
class BoxAnswerer : public QObject {
 public:
  explicit BoxAnswerer(Answer answer) : answer_(answer) { Poll(); }
  int asked = 0;
  QString caption;
  // Runs while the box is up, before the answer: what timers might do meanwhile.
  std::function<void()> meanwhile;

 private:
  void Poll() {
    QTimer::singleShot(0, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr && box != last_) Reply(box);
      Poll();
    });
  }
  void Reply(QMessageBox* box) {
    last_ = box;
    ++asked;
    caption = box->windowTitle();
    // A picture for a person to look at, when asked for.
    if (const QString folder = qEnvironmentVariable("KAP_SCREENSHOTS"); !folder.isEmpty()) {
      box->grab().save(folder + QStringLiteral("/question-%1.png").arg(asked));
    }
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == QStringLiteral("Да")) yes = b;
      if (b->text() == QStringLiteral("Нет")) no = b;
    }
    if (yes == nullptr || no == nullptr || box->buttons().size() != 2) {
      box->reject();  // counted as asked; the caller's check of the answer fails
      caption = QStringLiteral("not a Да / Нет question");
      return;
    }
    if (meanwhile) meanwhile();
    switch (answer_) {
      case Answer::Yes:
        yes->click();
        break;
      case Answer::No:
        no->click();
        break;
      case Answer::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
      case Answer::Enter:  // the default button
        QTest::keyClick(box, Qt::Key_Return);
        break;
    }
  }

  Answer answer_;
  QPointer<QMessageBox> last_;
};

}  // namespace kap::shell::testing
