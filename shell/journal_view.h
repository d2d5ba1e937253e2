#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "core/journal.h"

class QPlainTextEdit;

namespace kap::shell {

// The whole game's journal in a window of its own, beside the board: it
// follows the game while open, so a person can keep it up and play on.
class JournalWindow : public QDialog {
  Q_OBJECT
 public:
  explicit JournalWindow(QWidget* parent);
  // Shows the journal's lines when they changed; stays at the newest line
  // unless the person has scrolled up to read.
  void Sync(const Journal& journal);
  QString Text() const;

 private:
  QPlainTextEdit* text_;
  std::uint64_t shown_revision_ = 0;
  bool shown_once_ = false;
};

// The last few lines of the journal, drawn on the player panel. A click
// opens the whole list.
class JournalStrip : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kVisibleLines = 3;

  explicit JournalStrip(QWidget* parent);
  void SetJournal(const Journal* journal) { journal_ = journal; }
  // Redraws when the journal changed, and keeps an open list up to date.
  void Sync();
  // Opens the list window (or raises it), centred on the main window.
  void ShowWholeList();
  JournalWindow* ListWindow() const { return list_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const Journal* journal_ = nullptr;
  std::uint64_t drawn_revision_ = 0;
  QPointer<JournalWindow> list_;
};

}  // namespace kap::shell
