/*
 * At start-up, when an autosave exists, asks whether to continue the unfinished game. The answer
 * then either resumes the autosave or drops it.
 */
#include "shell/resume_question.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "computer/game.h"
#include "core/autosave.h"

namespace kap::shell {

void OfferToResume(QWidget* parent, Game& game) {
  if (!AutosaveExists()) return;
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kResumeCaption),
                  QStringLiteral("Прошлая партия не была закончена. Продолжить её с того хода, "
                                 "на котором она остановилась?"),
                  QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QStringLiteral("&Да"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Нет"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Escape reports the No button as clicked, so it drops the autosave like No.
  box.setEscapeButton(no);
  // Watches the parent through the nested event loop of exec().
  QPointer<QWidget> owner(parent);
  box.exec();
  // Neither resume nor drop runs here, so the autosave is left on disk.
  if (parent != nullptr && !owner) return;  // the window went while the box was open
  if (box.clickedButton() == yes) {
    game.ResumeAutosave();
  } else {
    // Reached for No, Escape, or any close that is not Yes.
    game.DropAutosave();
  }
}

}  // namespace kap::shell
