/*
 * Draws the game board from a DisplayModel, scaled from the fixed logical board size to the
 * widget, and turns clicks on it into signals. Sync compares the board's part of the model with
 * what was last drawn, then updates the clickable ActionImage children, the journal strip, the
 * animations and the scrolling line, and schedules a repaint. paintEvent reads the same model and
 * draws either the intro picture, the winner panel, or the cells, player panel and tokens.
 * Pictures and movies come from the shared Pictures object, whose movies repaint the board on each
 * frame. Without a model, Sync returns at once and paintEvent only fills the background.
 */
#include "shell/board_view.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

#include "core/board.h"
#include "shell/board_marks.h"
#include "shell/journal_view.h"
#include "shell/keys.h"
#include "shell/pictures.h"

namespace kap::shell {

namespace {

// The model without what the bottom bar, the notice and the window itself
// show: the board draws none of it.
DisplayModel BoardPart(const DisplayModel& m) {
  // Clearing these fields lets two models that differ only in the bar, notice, window or music
  // compare equal. Sync compares this copy with drawn_, so a change only to the clock does not
  // redraw the board.
  DisplayModel part = m;
  part.speed_panel_enabled = part.switches_panel_enabled = false;
  part.speed_slider = 0;
  part.buttons = {};
  part.clock_label = {};
  part.analog_clock_visible = false;
  part.final_bar = {};
  part.countdown_label = {};
  part.notice = {};
  part.window = {};
  part.music = false;
  return part;
}

using namespace layout;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QRect At(const QRect& rect, const QPoint& origin) {
  return rect.translated(origin);
}

QPoint FrameCorner(int cell) {
  const Point corner = CellFrame(cell);
  return {corner.x, corner.y};
}

// Fits the picture inside place, keeping its aspect ratio, and centres it. For example, a 100x50
// picture in a 64x64 place becomes 64x32, drawn 16 pixels down. A null pixmap draws nothing.
void DrawPicture(QPainter& p, const QRect& place, const QPixmap& picture) {
  if (picture.isNull()) return;
  const QSize fitted = picture.size().scaled(place.size(), Qt::KeepAspectRatio);
  const QRect target(place.x() + (place.width() - fitted.width()) / 2,
                     place.y() + (place.height() - fitted.height()) / 2, fitted.width(),
                     fitted.height());
  p.drawPixmap(target, picture);
}

// A missing movie draws nothing; otherwise its current frame is drawn as a still picture.
void DrawMovie(QPainter& p, const QRect& place, QMovie* movie) {
  if (movie != nullptr) DrawPicture(p, place, movie->currentPixmap());
}

// Raised puts the light edge on the top and left and the dark edge on the bottom and right; sunken
// swaps them. The pen stays changed for the caller.
void DrawBevel(QPainter& p, const QRect& rect, bool raised) {
  const QColor light(255, 255, 255, 170);
  const QColor dark(0, 0, 0, 120);
  p.setPen(raised ? light : dark);
  p.drawLine(rect.topLeft(), rect.topRight());
  p.drawLine(rect.topLeft(), rect.bottomLeft());
  p.setPen(raised ? dark : light);
  p.drawLine(rect.bottomLeft(), rect.bottomRight());
  p.drawLine(rect.topRight(), rect.bottomRight());
}

// Fills in proportion to position, with position capped at maximum. The product is taken in long
// long so the width times position cannot overflow int. For example, width 64, position 3 and
// maximum 10 give 19 pixels. A position or maximum of zero or less leaves the bar empty.
void DrawBar(QPainter& p, const QRect& rect, int position, int maximum, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 250, 245));
  p.drawRect(rect);
  if (maximum > 0 && position > 0) {
    const int width = static_cast<int>(static_cast<long long>(rect.width()) *
                                       std::min(position, maximum) / maximum);
    p.setBrush(colour);
    p.drawRect(QRect(rect.x(), rect.y(), width, rect.height()));
  }
  DrawBevel(p, rect, false);
}

// Sizes are set in pixels, not points, so text scales with the painter exactly like the rest of
// the board.
QFont PixelFont(int pixels, bool bold = false) {
  QFont font = QApplication::font();
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Indexed by player − 1: player 1 is green and player 2 red, for names, rating bars and their
// text.
const QColor kPlayerColour[2] = {QColor(0, 150, 0), QColor(200, 0, 0)};

}  // namespace

// Any value other than kColourFree is read as packed bytes: red in the lowest byte, green next,
// blue in the third, and the top byte ignored. For example, 0xFF gives pure red.
QColor FrameColour(std::int32_t value) {
  if (value == kColourFree) {
    // Qt has no caption colours; a light tint of the inactive highlight over
    // the base colour plays the inactive caption's part.
    const QPalette palette = QApplication::palette();
    const QColor tint = palette.color(QPalette::Inactive, QPalette::Highlight);
    const QColor base = palette.color(QPalette::Inactive, QPalette::Base);
    // Each channel is one quarter highlight and three quarters base; a highlight channel of 0 over
    // a base of 255 gives 191.
    return QColor((tint.red() + 3 * base.red()) / 4, (tint.green() + 3 * base.green()) / 4,
                  (tint.blue() + 3 * base.blue()) / 4);
  }
  const auto bits = static_cast<std::uint32_t>(value);
  return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

ActionImage::ActionImage(int player, Action action, QWidget* parent)
    : QAbstractButton(parent), player_(player), action_(action) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  const QString caption = QString::fromUtf8(SpecOf(action).caption.data(),
                                            static_cast<qsizetype>(SpecOf(action).caption.size()));
  setAccessibleName(QStringLiteral("%1, игрок %2").arg(caption).arg(player));
  setToolTip(HintWithShortcut(caption, Command::PlayerAction, action));
}

// Compares by file name only, so Sync can pass the same picture on every refresh without causing a
// repaint.
void ActionImage::SetPicture(const QPixmap& picture, const QString& file) {
  if (file == file_) return;
  picture_ = picture;
  file_ = file;
  update();
}

void ActionImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  DrawPicture(p, rect(), picture_);
}

// Creates one ActionImage per player and action, named after the spec's control name, whose click
// is re-emitted as ActionClicked(player, action). images_ is indexed by player − 1 and the
// action's number. Movies are only connected here; SyncAnimations starts and stops them.
BoardView::BoardView(const Pictures& pictures, QWidget* parent)
    : QWidget(parent), pictures_(pictures) {
  setMouseTracking(true);
  setAccessibleName(QStringLiteral("Игровое поле"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int player = 1; player <= 2; ++player) {
    for (const auto& spec : kActionImages) {
      auto* image = new ActionImage(player, spec.action, this);
      image->setObjectName(
          QString::fromUtf8(spec.control[player - 1].data(),
                            static_cast<qsizetype>(spec.control[player - 1].size())));
      connect(image, &QAbstractButton::clicked, this,
              [this, player, action = spec.action] { emit ActionClicked(player, action); });
      images_[player - 1][static_cast<int>(spec.action)] = image;
    }
  }
  // Every animation redraws the board when it shows its next frame.
  QStringList movies{kResultFile, kBranchFile};
  for (int cell = 1; cell <= kCellCount; ++cell) {
    if (!IsFirm(cell)) movies << SpecialCellFile(cell);
  }
  for (const QString& file : movies) {
    if (QMovie* movie = pictures_.Movie(file)) {
      connect(movie, &QMovie::frameChanged, this, [this] { update(); });
    }
  }
  // The animation's value is the text's left offset inside the scrolling line. Each step repaints
  // only that line's area, converted to widget pixels.
  scroll_.setEasingCurve(QEasingCurve::Linear);
  connect(&scroll_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    scroll_x_ = value.toDouble();
    update(ToWidget(QRectF(kScrollingLine.translated(kPlayerPanel.topLeft()))).toAlignedRect());
  });
  // Emitted when the text has run its full course to the end value.
  connect(&scroll_, &QVariantAnimation::finished, this, [this] { emit ScrollingLineStopped(); });
  journal_strip_ = new JournalStrip(this);
  journal_strip_->hide();
  // Places the children for the initial size; resizeEvent repeats this.
  PlaceImages();
}

// One uniform factor for both axes, the smaller, so the whole board fits. A 2030 x 1000 widget
// gives min(2.0, 1000/653 ≈ 1.53) = 1.53, and the spare width stays empty on the right.
double BoardView::Scale() const {
  return std::min(width() / double(kBoard.width()), height() / double(kBoard.height()));
}

QPointF BoardView::ToBoard(const QPointF& widget_point) const {
  const double s = Scale();
  // A zero scale, as for a widget with no size, maps every point to the origin instead of dividing
  // by zero.
  return s > 0 ? widget_point / s : QPointF();
}

QRectF BoardView::ToWidget(const QRectF& board_rect) const {
  const double s = Scale();
  return {board_rect.x() * s, board_rect.y() * s, board_rect.width() * s, board_rect.height() * s};
}

void BoardView::SetJournal(const Journal* journal) {
  journal_strip_->SetJournal(journal);
}

// Child widgets are not drawn through the painter's scale, so their geometry is converted to
// widget pixels here. The journal strip and every action image are placed on the board through
// kPlayerPanel's corner.
void BoardView::PlaceImages() {
  journal_strip_->setGeometry(
      ToWidget(QRectF(kJournalLines.translated(kPlayerPanel.topLeft()))).toAlignedRect());
  for (int player = 1; player <= 2; ++player) {
    for (const auto& spec : kActionImages) {
      Image(player, spec.action)
          ->setGeometry(ToWidget(QRectF(ActionImageOnBoard(spec.action, player))).toAlignedRect());
    }
  }
}

void BoardView::resizeEvent(QResizeEvent*) {
  PlaceImages();
}

void BoardView::Sync() {
  if (model_ == nullptr) return;
  const DisplayModel& m = *model_;
  journal_strip_->Sync();
  // Most refreshes (ten a second at rest) find the board's part of the model
  // as it was drawn: then no widget needs touching. The clocks of the bottom
  // bar change every second and are no reason to repaint the board.
  const DisplayModel board_part = BoardPart(m);
  if (drawn_once_ && drawn_ == board_part) return;
  for (int player = 1; player <= 2; ++player) {
    for (const auto& spec : kActionImages) {
      const ImageView& view = m.players[player].actions[static_cast<int>(spec.action)];
      ActionImage* image = Image(player, spec.action);
      // The whole panel is disabled while the computer plays, and after its
      // turn until the next clock tick: an offered image waits grey then, so
      // what looks clickable always is.
      const bool enabled = view.enabled && m.player_panel_enabled;
      // An image the game offers while the panel is disabled shows its grey form; every other
      // image uses the model's own file.
      const QString file = view.enabled && !enabled
                               ? Text(ActionImageFile(spec.action, ImageForm::Grey, player))
                               : Text(view.file);
      image->setEnabled(enabled);
      image->setAccessibleDescription(enabled ? QString() : QStringLiteral("недоступно"));
      image->SetPicture(pictures_.Get(file), file);
      // The images lie on the player panel, which the covering panels hide.
      image->setVisible(!m.intro_panel_visible && !m.winner_panel.visible);
    }
  }
  // Hidden under the same covering panels as the action images.
  journal_strip_->setVisible(!m.intro_panel_visible && !m.winner_panel.visible);
  SyncAnimations();
  SyncScrollingLine();
  // Recorded only after SyncScrollingLine, which still needs the previous drawn_ to tell whether
  // the line has just appeared.
  drawn_ = board_part;
  drawn_once_ = true;
  update();
}

// Board movies change state only when board_animating flips, so a running movie is not restarted
// on each Sync. Paused movies resume where they stopped, and never-started ones start.
void BoardView::SyncAnimations() {
  const DisplayModel& m = *model_;
  QStringList board_movies{kBranchFile};
  for (int cell = 1; cell <= kCellCount; ++cell) {
    if (!IsFirm(cell)) board_movies << SpecialCellFile(cell);
  }
  if (m.board_animating != animating_) {
    animating_ = m.board_animating;
    for (const QString& file : board_movies) {
      QMovie* movie = pictures_.Movie(file);
      if (movie == nullptr) continue;
      if (animating_) {
        if (movie->state() == QMovie::Paused) {
          movie->setPaused(false);
        } else {
          movie->start();
        }
      } else {
        if (movie->state() == QMovie::Running) movie->setPaused(true);
      }
    }
    if (!animating_) {
      // Still marks all show the same frame.
      for (const QString& file : {QString(kBranchFile), SpecialCellFile(kStrongboxCell)}) {
        if (QMovie* movie = pictures_.Movie(file)) movie->jumpToFrame(kStillFrame);
      }
    }
  }
  // The result movie runs only while the winner panel is both shown and animating. Otherwise it is
  // stopped rather than paused.
  const bool result = m.winner_panel.visible && m.winner_panel.animating;
  QMovie* result_movie = pictures_.Movie(kResultFile);
  if (result != result_running_) {
    result_running_ = result;
    if (result_movie != nullptr) {
      if (result) {
        result_movie->start();
      } else {
        result_movie->stop();
      }
    }
  }
  // A still result picture is its first frame, decoded when first needed.
  if (m.winner_panel.visible && result_movie != nullptr && result_movie->currentPixmap().isNull()) {
    result_movie->jumpToFrame(0);
  }
}

// A run starts only when the line has just become visible (drawn_ still holds the previous state)
// and none is running, so a line that stays visible scrolls once. Hiding the line stops a run in
// progress.
void BoardView::SyncScrollingLine() {
  const ScrollingPanelView& line = model_->scrolling_panel;
  const bool running = scroll_.state() == QAbstractAnimation::Running;
  if (line.visible && !running && !(drawn_once_ && drawn_.scrolling_panel.visible)) {
    // Scrolls once from beyond the right edge until it has left on the left.
    const QFontMetrics metrics(PixelFont(16, true));
    const double text_width = metrics.horizontalAdvance(Text(line.text));
    scroll_.setStartValue(double(kScrollingLine.width()));
    scroll_.setEndValue(-text_width);
    // The duration is the distance travelled times scroll_ms_per_pixel_, never under 1 ms. For
    // example, 844 + 356 text pixels at 5 ms per pixel give 6000 ms.
    scroll_.setDuration(std::max(
        1, static_cast<int>((kScrollingLine.width() + text_width) * scroll_ms_per_pixel_)));
    scroll_.start();
  } else if (!line.visible && running) {
    scroll_.stop();
  }
}

// Fills the whole widget first, since the widget is marked opaque, then draws in board coordinates
// scaled by Scale() and clipped to kBoard. The intro and winner panels replace everything else.
// Otherwise the order is cells, then the player panel over the middle, then tokens on top.
void BoardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  if (model_ == nullptr) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double s = Scale();
  p.scale(s, s);
  p.setClipRect(kBoard);
  const DisplayModel& m = *model_;
  if (m.intro_panel_visible) {
    // Panel13 fills the board between games.
    p.drawImage(kBoard, pictures_.Decoded(kIntroFile));
    return;
  }
  if (m.winner_panel.visible) {
    DrawWinnerPanel(p);
    return;
  }
  QLinearGradient background(0, 0, 0, kBoard.height());
  background.setColorAt(0, QColor(46, 92, 64));
  background.setColorAt(1, QColor(28, 62, 44));
  p.fillRect(kBoard, background);
  DrawCells(p);
  DrawPlayerPanel(p);
  DrawTokens(p);
}

void BoardView::DrawCells(QPainter& p) {
  for (int cell = 1; cell <= kCellCount; ++cell) {
    const QPoint at = FrameCorner(cell);
    const QRect frame(at, QSize(kFrameSize, kFrameSize));
    p.setPen(Qt::NoPen);
    p.setBrush(IsFirm(cell) ? FrameColour(model_->cells[cell].frame_colour)
                            : QColor(236, 232, 220));
    p.drawRect(frame);
    DrawBevel(p, frame, true);
    if (IsFirm(cell)) {
      DrawFirm(p, cell, at);
    } else {
      DrawSpecial(p, cell, at);
    }
  }
  if (IsValidCell(model_->acting_cell)) {
    // The computer's next action is on this cell.
    p.setPen(QPen(QColor(255, 190, 0), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(FrameCorner(model_->acting_cell), QSize(kFrameSize, kFrameSize))
                   .adjusted(1, 1, -1, -1));
  }
}

void BoardView::DrawFirm(QPainter& p, int cell, const QPoint& at) {
  const CellView& view = model_->cells[cell];
  DrawPicture(p, At(kFirmLogo, at), pictures_.Get(FirmLogoFile(cell)));
  p.setPen(Qt::black);
  // Six digits must fit the label's 35 pixels: the font shrinks for them.
  const QString charge = Text(view.charge_label);
  QFont font = PixelFont(11, true);
  // Shrinks one pixel at a time, down to 7, until the text is at most one pixel wider than the
  // label. Text still too wide at 7 pixels is drawn at 7 anyway.
  while (font.pixelSize() > 7 &&
         QFontMetrics(font).horizontalAdvance(charge) > kChargeLabel.width() + 1) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  p.setFont(font);
  p.drawText(At(kChargeLabel, at), Qt::AlignCenter, charge);
  if (view.branch_mark) DrawMovie(p, At(kBranchMarkCorner, at), pictures_.Movie(kBranchFile));
  // For example, shop_bar 4 of kShopBarMaximum 10 fills 25 of the bar's 64 pixels.
  DrawBar(p, At(kShopBar, at), view.shop_bar, kShopBarMaximum, QColor(30, 80, 220));
}

void BoardView::DrawSpecial(QPainter& p, int cell, const QPoint& at) {
  DrawMovie(p, At(kCellPicture, at), pictures_.Movie(SpecialCellFile(cell)));
  const CellInfo& info = Cell(cell);
  if (info.kind == CellKind::Bank) {
    // Cell 9 shows 20000, cell 22 shows 30000, and any other bank cell shows 35000.
    const char* bonus = cell == 9 ? "20000" : cell == 22 ? "30000" : "35000";
    p.setPen(QColor(255, 0, 0));
    p.setFont(PixelFont(13, true));
    p.drawText(At(kBankCaption, at), Qt::AlignCenter, QString::fromLatin1(bonus));
  }
  if (cell == kStrongboxCell) DrawPicture(p, At(kStrongbox, at), pictures_.Get(kStrongboxFile));
  if (cell == kLotteryCell) {
    const LotteryView& lottery = model_->lottery;
    const int faces[2] = {lottery.face1, lottery.face2};
    for (int i = 0; i < 2; ++i) {
      // Faces are clamped to 1..6 before the file is chosen, so a face of 0 draws face 1.
      DrawPicture(p, At(kLotteryDice[i], at),
                  pictures_.Get(LotteryDieFile(std::clamp(faces[i], 1, 6))));
    }
    // Drawn last, so when shown it covers both dice.
    if (lottery.picture_shown)
      DrawPicture(p, At(kLotteryHidden, at), pictures_.Get(kLotteryHiddenFile));
  }
}

void BoardView::DrawPlayerPanel(QPainter& p) {
  const QRect panel = kPlayerPanel;
  QLinearGradient fill(0, panel.top(), 0, panel.bottom());
  fill.setColorAt(0, QColor(250, 246, 232));
  fill.setColorAt(1, QColor(226, 218, 196));
  p.fillRect(panel, fill);
  DrawBevel(p, panel, false);
  p.save();
  // Until the restore below, drawing uses panel coordinates: the layout places the columns, the
  // scrolling line and the final-count panel relative to kPlayerPanel.
  p.translate(panel.topLeft());
  DrawPlayer(p, 1);
  DrawPlayer(p, 2);
  const ScrollingPanelView& line = model_->scrolling_panel;
  if (line.visible) {
    p.save();
    p.fillRect(kScrollingLine, QColor(20, 20, 60));
    p.setClipRect(kScrollingLine);
    p.setPen(QColor(255, 230, 90));
    p.setFont(PixelFont(16, true));
    // The 4000-pixel-wide rectangle keeps the text on one line from its scrolled left edge, which
    // moves from the line's width down to minus the text width. The clip trims it to the line.
    p.drawText(
        QRectF(kScrollingLine.x() + scroll_x_, kScrollingLine.y(), 4000, kScrollingLine.height()),
        Qt::AlignLeft | Qt::AlignVCenter, Text(line.text));
    p.restore();
  }
  if (model_->final_count_panel.visible) DrawFinalCountPanel(p);
  p.restore();
}

void BoardView::DrawPlayer(QPainter& p, int player) {
  const PlayerView& view = model_->players[player];
  const int left = kColumnLeft[player - 1];
  const QColor colour = kPlayerColour[player - 1];
  p.setPen(colour);
  p.setFont(PixelFont(24, true));
  p.drawText(QRect(left, kNameTop, kColumnWidth, kNameHeight), Qt::AlignLeft | Qt::AlignVCenter,
             Text(view.name));
  const QString captions[kRowCount] = {QStringLiteral("Клетка:"), QStringLiteral("Наличные:"),
                                       QStringLiteral("Капитал:"), QStringLiteral("Долг:")};
  // Pointers to the four value strings, in the same order as the captions.
  const std::string* values[kRowCount] = {&view.cell_name, &view.cash, &view.capital, &view.owed};
  for (int row = 0; row < kRowCount; ++row) {
    // Row r starts at 46 + 30r: 46, 76, 106 and 136.
    const int top = kRowTop + row * kRowHeight;
    p.setPen(QColor(60, 60, 60));
    p.setFont(PixelFont(16));
    p.drawText(QRect(left, top, kCaptionWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               captions[row]);
    p.setPen(Qt::black);
    p.setFont(PixelFont(18, true));
    p.drawText(QRect(left + kCaptionWidth, top, kColumnWidth - kCaptionWidth, kRowHeight),
               Qt::AlignLeft | Qt::AlignVCenter, Text(*values[row]));
  }
  const DieView& die = view.die;
  if (die.visible) {
    const QRect box = kDice[player - 1];
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 205, 190));
    p.drawRect(box);
    DrawBevel(p, box, true);
    DrawPicture(p, kDieFace.translated(box.topLeft()),
                pictures_.Get(DieFaceFile(player, std::clamp(die.face, 1, 6))));
  }
  const BarView& rating = view.rating;
  if (rating.visible) {
    const QRect bar = kRatingBars[player - 1];
    DrawBar(p, bar, rating.position, rating.maximum, colour);
    // What the bar measures: the capital against the best record.
    const long long percent =
        rating.maximum > 0 ? std::clamp<long long>(100LL * rating.position / rating.maximum, 0, 100)
                           : 0;
    p.setPen(QColor(60, 60, 60));
    // Under the bar: the journal's lines take the space above it.
    p.setFont(PixelFont(11));
    p.drawText(QRect(bar.x(), bar.bottom() + 2, bar.width(), 14), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Рейтинг: капитал — %1% лучшего рекорда").arg(percent));
  }
}

void BoardView::DrawFinalCountPanel(QPainter& p) {
  const QRect box = kFinalCountPanel;
  p.fillRect(box, Qt::black);
  p.setPen(QColor(255, 0, 0));
  p.setFont(PixelFont(18, true));
  p.drawText(box.adjusted(10, 10, -10, -120), Qt::AlignCenter | Qt::TextWordWrap,
             QStringLiteral("Внимание: производится окончательный подсчет капитала!"));
  // Its two pictures: counting coins, then a finished count.
  const QRect picture(box.center().x() - 50, box.bottom() - 110, 100, 100);
  p.setPen(QPen(QColor(255, 215, 0), 3));
  p.setBrush(Qt::NoBrush);
  if (!model_->final_count_panel.second_picture) {
    for (int i = 0; i < 4; ++i)
      p.drawEllipse(picture.x() + 10 + i * 8, picture.bottom() - 30 - i * 14, 60, 20);
  } else {
    QPainterPath tick;
    tick.moveTo(picture.x() + 15, picture.center().y());
    tick.lineTo(picture.x() + 42, picture.bottom() - 15);
    tick.lineTo(picture.right() - 10, picture.y() + 15);
    p.setPen(QPen(QColor(0, 220, 0), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
  }
}

// Player 2 is drawn after player 1, so it lies on top wherever the two overlap.
void BoardView::DrawTokens(QPainter& p) {
  for (int player = 1; player <= 2; ++player) {
    const Point& token = model_->players[player].token;
    const QRect place = TokenDrawRect(player, token);
    // A rectangle of any size other than kTokenSize means TokenDrawRect moved the token into a
    // firm's price row.
    if (place.size() != kTokenSize) {
      // The small token on a firm: a light disc keeps it apart from the frame's colour.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 150));
      p.drawEllipse(place.adjusted(1, 1, -1, -1));
    }
    p.drawPixmap(place, pictures_.Get(TokenFile(player)));
  }
}

void BoardView::DrawWinnerPanel(QPainter& p) {
  const WinnerPanelView& view = model_->winner_panel;
  QLinearGradient fill(0, 0, 0, kBoard.height());
  fill.setColorAt(0, QColor(20, 24, 60));
  fill.setColorAt(1, QColor(60, 20, 40));
  p.fillRect(kBoard, fill);
  // The result movie's current frame; SyncAnimations makes sure a first frame exists even when it
  // is not running.
  DrawMovie(p, kWinnerPicture, pictures_.Movie(kResultFile));
  p.setFont(PixelFont(24, true));
  p.setPen(QColor(255, 255, 255));
  p.drawText(kWinnerNameCaption, Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Выиграл игрок:  "));
  p.drawText(kWinnerCapitalCaption, Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Размер капитала:  "));
  p.setPen(QColor(255, 215, 0));
  p.drawText(kWinnerName, Qt::AlignLeft | Qt::AlignVCenter, Text(view.name));
  p.drawText(kWinnerCapital, Qt::AlignLeft | Qt::AlignVCenter, Text(view.capital));
  p.setFont(PixelFont(16));
  p.setPen(QColor(220, 220, 220));
  p.drawText(
      kWinnerLine, Qt::AlignCenter,
      QStringLiteral("Для сброса результатов игры и перезагрузки данных кликните по картинке!"));
}

// Returns the firm whose frame contains the board point, or 0. Special cells are not searched, so
// they give no hint.
int BoardView::FirmAt(const QPointF& board_point) const {
  for (int cell : FirmCells()) {
    if (QRectF(QPointF(FrameCorner(cell)), QSizeF(kFrameSize, kFrameSize)).contains(board_point))
      return cell;
  }
  return 0;
}

// Matches mousePressEvent. On the intro only the four zones react, and on the winner panel any
// point does. Otherwise the board itself handles no clicks; the action images are child buttons.
bool BoardView::Clickable(const QPointF& board_point) const {
  if (model_ == nullptr) return false;
  if (model_->intro_panel_visible) {
    return std::any_of(kIntroZones.begin(), kIntroZones.end(),
                       [&](const QRect& zone) { return QRectF(zone).contains(board_point); });
  }
  return model_->winner_panel.visible;
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || model_ == nullptr) return;
  // Widget pixels are converted to board coordinates before the zones are tested. A click outside
  // all four zones on the intro does nothing.
  const QPointF at = ToBoard(event->position());
  if (model_->intro_panel_visible) {
    for (int i = 0; i < 4; ++i) {
      if (QRectF(kIntroZones[i]).contains(at)) {
        emit IntroZoneClicked(static_cast<IntroZone>(i));
        return;
      }
    }
    return;
  }
  if (model_->winner_panel.visible) emit WinnerPanelClicked();
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  setCursor(Clickable(ToBoard(event->position())) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Tool tips appear only on the plain board. Over a firm, its hint is HTML-escaped and shown
// preformatted. Elsewhere any tip is hidden and the event is marked ignored, but returning true
// still keeps it from the base handler.
bool BoardView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && model_ != nullptr && !model_->intro_panel_visible &&
      !model_->winner_panel.visible) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int cell = FirmAt(ToBoard(help->pos()));
    if (cell != 0) {
      // The four hint lines are aligned in a column by spaces.
      QString hint = QString::fromStdString(FirmHint(cell))
                         .replace(QLatin1String("\r\n"), QLatin1String("\n"));
      QToolTip::showText(help->globalPos(),
                         QStringLiteral("<pre>%1</pre>").arg(hint.toHtmlEscaped()), this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace kap::shell
