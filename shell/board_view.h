#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <array>

#include "core/display_model.h"
#include "core/journal.h"
#include "shell/board_layout.h"

namespace kap::shell {

class Pictures;
class JournalStrip;

// One of the twenty action images: a picture that is a button. Grey
// pictures come with the image disabled, so a click on one does nothing.
class ActionImage : public QAbstractButton {
  Q_OBJECT
 public:
  ActionImage(int player, Action action, QWidget* parent);
  int Player() const { return player_; }
  Action GetAction() const { return action_; }
  void SetPicture(const QPixmap& picture, const QString& file);
  const QString& PictureFile() const { return file_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int player_;
  Action action_;
  QPixmap picture_;
  QString file_;
};

// The colour a frame's colour value stands for; the free colour comes from
// the desktop palette.
QColor FrameColour(std::int32_t value);

// The board panel: draws the display model and nothing else, at the logical
// board size scaled to the widget. Only the action images are child widgets
// (they are buttons); everything else is drawn from the layout table.
class BoardView : public QWidget {
  Q_OBJECT
 public:
  BoardView(const Pictures& pictures, QWidget* parent = nullptr);

  // Draws `model` from now on; call Sync whenever it may have changed.
  void SetModel(const DisplayModel* model) { model_ = model; }
  // The game's journal, whose last lines the player panel shows.
  void SetJournal(const Journal* journal);
  JournalStrip* JournalLines() const { return journal_strip_; }
  // Brings the child images, animations and the scrolling line in line with
  // the model and schedules a repaint when something changed.
  void Sync();

  ActionImage* Image(int player, Action action) const {
    return images_[player - 1][static_cast<int>(action)];
  }
  double Scale() const;
  // How long the scrolling line takes per pixel it travels.
  void SetScrollSpeed(double ms_per_pixel) { scroll_ms_per_pixel_ = ms_per_pixel; }
  // Logical board coordinates of a widget position, and back.
  QPointF ToBoard(const QPointF& widget_point) const;
  QRectF ToWidget(const QRectF& board_rect) const;

 signals:
  void ActionClicked(int player, Action action);
  void IntroZoneClicked(layout::IntroZone zone);
  void WinnerPanelClicked();
  void ScrollingLineStopped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void PlaceImages();
  void SyncAnimations();
  void SyncScrollingLine();
  void DrawCells(QPainter& p);
  void DrawFirm(QPainter& p, int cell, const QPoint& at);
  void DrawSpecial(QPainter& p, int cell, const QPoint& at);
  void DrawPlayerPanel(QPainter& p);
  void DrawPlayer(QPainter& p, int player);
  void DrawTokens(QPainter& p);
  void DrawWinnerPanel(QPainter& p);
  void DrawFinalCountPanel(QPainter& p);
  // The firm cell under a board point, or 0.
  int FirmAt(const QPointF& board_point) const;
  bool Clickable(const QPointF& board_point) const;

  const Pictures& pictures_;
  const DisplayModel* model_ = nullptr;
  DisplayModel drawn_;
  bool drawn_once_ = false;
  std::array<std::array<ActionImage*, kActionCount>, 2> images_{};
  JournalStrip* journal_strip_ = nullptr;
  QVariantAnimation scroll_;
  double scroll_x_ = 0;
  double scroll_ms_per_pixel_ = 8;
  bool animating_ = false;
  bool result_running_ = false;
};

}  // namespace kap::shell
