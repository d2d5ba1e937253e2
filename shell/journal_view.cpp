/*
 * Shows the game's journal two ways: JournalStrip paints the newest kVisibleLines lines on the
 * panel, and a left click opens a JournalWindow with every line in a read-only text view. Both
 * remember the journal Revision they last showed, so repeated Sync calls do nothing until the
 * journal changes. The strip's Sync also refreshes the window while it is visible. Until
 * SetJournal is called, the strip's Sync, ShowWholeList and paintEvent return at once.
 */
#include "shell/journal_view.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "modules/common/dialog_placement.h"
#include "shell/keys.h"

namespace kap::shell {

namespace {

QString Line(const std::string& line) {
  return QString::fromStdString(line);
}

}  // namespace

JournalWindow::JournalWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("JournalWindow"));
  setWindowTitle(QStringLiteral("Ход игры"));
  setModal(false);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setAccessibleName(QStringLiteral("Ход игры"));
  auto* column = new QVBoxLayout(this);
  column->addWidget(text_);
  text_->setMinimumSize(120, 60);
  resize(520, 420);
}

void JournalWindow::Sync(const Journal& journal) {
  // The shown_once_ guard makes the first call fill the text even when the journal's revision
  // equals the initial 0.
  if (shown_once_ && journal.Revision() == shown_revision_) return;
  QScrollBar* bar = text_->verticalScrollBar();
  // setPlainText resets scrolling, so the old position is kept and restored; the view follows the
  // end only on first fill or when the bar was already at its maximum.
  const bool at_end = !shown_once_ || bar->value() >= bar->maximum();
  const int kept = bar->value();
  QString all;
  for (const std::string& line : journal.Lines()) {
    all += Line(line);
    all += QLatin1Char('\n');
  }
  // Drops the newline added after the last line; on an empty journal there is nothing to chop.
  all.chop(1);
  text_->setPlainText(all);
  bar->setValue(at_end ? bar->maximum() : kept);
  shown_revision_ = journal.Revision();
  shown_once_ = true;
}

QString JournalWindow::Text() const {
  return text_->toPlainText();
}

JournalStrip::JournalStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("JournalStrip"));
  setAccessibleName(QStringLiteral("Ход игры"));
  setToolTip(HintWithShortcut(QStringLiteral("Ход игры: весь список"), Command::Journal));
  setCursor(Qt::PointingHandCursor);
}

void JournalStrip::Sync() {
  if (journal_ == nullptr) return;
  if (journal_->Revision() != drawn_revision_) {
    drawn_revision_ = journal_->Revision();
    update();
  }
  // A hidden window is not refreshed; ShowWholeList syncs it before showing it again.
  if (list_ != nullptr && list_->isVisible()) list_->Sync(*journal_);
}

void JournalStrip::ShowWholeList() {
  if (journal_ == nullptr) return;
  // Made once, with the top-level window as parent; the QPointer becomes null if the window is
  // destroyed, and the next call makes a new one.
  if (list_ == nullptr) list_ = new JournalWindow(window());
  list_->Sync(*journal_);
  if (!list_->isVisible()) {
    if (const QScreen* screen = window()->screen()) {
      // A small or highly scaled screen gets a smaller list, with room for
      // the window frame.
      list_->resize(list_->size().boundedTo(screen->availableGeometry().size() - QSize(8, 40)));
    }
    kap::modules::PlaceDialog(*list_, window());
    list_->show();
  }
  list_->raise();
  list_->activateWindow();
}

void JournalStrip::paintEvent(QPaintEvent*) {
  if (journal_ == nullptr) return;
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.fillRect(rect(), QColor(255, 252, 240, 200));
  p.setPen(QColor(190, 180, 150));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const auto& lines = journal_->Lines();
  const int shown = std::min<int>(kVisibleLines, static_cast<int>(lines.size()));
  // For example, a height of 40 gives (40 − 4) / 3 = 12 pixel rows and a 9 pixel font; the floor
  // of 1 keeps the rows above zero on a very short strip.
  const int line_height = std::max(1, (height() - 4) / kVisibleLines);
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(std::max(6, line_height * 3 / 4));
  p.setFont(font);
  const QFontMetrics metrics(font);
  for (int i = 0; i < shown; ++i) {
    // Takes the last `shown` lines in order: with 5 lines it draws indices 2, 3 and 4, the oldest
    // at the top.
    const std::string& line = lines[lines.size() - shown + i];
    // The newest line is the darkest; older ones fade.
    const bool newest = i == shown - 1;
    p.setPen(newest ? QColor(20, 20, 20) : QColor(100, 96, 86));
    const QRect row(6, 2 + i * line_height, width() - 12, line_height);
    p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(Line(line), Qt::ElideRight, row.width()));
  }
}

void JournalStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ShowWholeList();
}

}  // namespace kap::shell
