/*
 * Builds, lays out and draws the bottom control bar: a toggle switch, a glass cylinder progress
 * bar, an analogue clock, and the bar that owns them all. The bar's constructor creates every
 * control and records it in items_ under its BarItem index. resizeEvent then places each item by
 * scaling the layout table by the bar's width, sizing fonts and icons from the same factor. Sync
 * copies a display model into enabled states, visibility, texts and values, with signals blocked.
 * resizeEvent dereferences every slot up to kBarItemCount, so the constructor must fill each one.
 */
#include "shell/bottom_bar.h"

#include <QPainter>
#include <QTime>
#include <cmath>

#include "shell/keys.h"
#include "shell/pictures.h"
#include "shell/stats_icon.h"

namespace kap::shell {

using layout::BarItem;

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A switch with a caption draws its track above the word.
  const bool captioned = !text().isEmpty();
  // A captioned track spans 8% to 48% of the height, inset 6 px at the sides; an uncaptioned one
  // keeps the middle half of the height, inset 3 px. With height 40, the captioned track is 16
  // tall at y 3.2, and the caption takes y 22 to 40.
  const QRectF track = captioned
                           ? QRectF(6, height() * 0.08, width() - 12, height() * 0.4)
                           : QRectF(rect()).adjusted(3, height() * 0.25, -3, -height() * 0.25);
  const double radius = track.height() / 2;
  p.setPen(QPen(QColor(80, 80, 80), 1));
  p.setBrush(isChecked() ? QColor(60, 170, 60) : QColor(170, 170, 170));
  // Opacity is set before anything is drawn, so the track, knob and caption all fade together when
  // disabled.
  if (!isEnabled()) p.setOpacity(0.5);
  p.drawRoundedRect(track, radius, radius);
  // The knob is 4 px taller than the track and overhangs its end by 2 px. For a 16 px track, a 20
  // px knob sits centred on the track's middle line.
  const double knob = track.height() + 4;
  const double x = isChecked() ? track.right() - knob + 2 : track.left() - 2;
  p.setBrush(QColor(245, 245, 245));
  p.drawEllipse(QRectF(x, track.center().y() - knob / 2, knob, knob));
  if (captioned) {
    QFont small = font();
    // The caption is 27% of the height but never below 7 px; a height of 40 gives 10 px.
    small.setPixelSize(std::max(7, static_cast<int>(height() * 0.27)));
    p.setFont(small);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(0, height() * 0.55, width(), height() * 0.45), Qt::AlignCenter, text());
  }
  if (hasFocus()) {
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

void CylinderBar::SetView(const BarView& view) {
  // Equal views return early, so calling Sync repeatedly repaints only on a real change.
  if (view == view_) return;
  view_ = view;
  update();
}

void CylinderBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
  const double r = body.height() / 2;
  QLinearGradient glass(0, body.top(), 0, body.bottom());
  glass.setColorAt(0, QColor(235, 235, 240));
  glass.setColorAt(0.5, QColor(190, 190, 200));
  glass.setColorAt(1, QColor(225, 225, 230));
  p.setPen(QPen(QColor(90, 90, 100), 1));
  p.setBrush(glass);
  p.drawRoundedRect(body, r, r);
  // With maximum 0 there is no share to compute, and position 0 leaves the glass empty; the
  // percent text is drawn only over a fill.
  if (view_.maximum > 0 && view_.position > 0) {
    // The share is capped at 1, so position 150 of maximum 100 fills the whole bar.
    const double share = std::min(1.0, double(view_.position) / view_.maximum);
    QRectF filled = body;
    // The fill is never narrower than the body is tall, so its rounded ends stay a full capsule. A
    // 200×20 body at share 0.05 gets 20 px rather than 10.
    filled.setWidth(std::max(body.height(), body.width() * share));
    QLinearGradient fill(0, body.top(), 0, body.bottom());
    fill.setColorAt(0, QColor(255, 170, 120));
    fill.setColorAt(0.5, QColor(210, 60, 20));
    fill.setColorAt(1, QColor(250, 140, 90));
    p.setBrush(fill);
    p.drawRoundedRect(filled, r, r);
    if (view_.show_percent) {
      p.setPen(Qt::black);
      // The share is rounded to a whole percent: 0.666 shows as 67%.
      p.drawText(body, Qt::AlignCenter, QStringLiteral("%1%").arg(int(std::lround(share * 100))));
    }
  }
}

AnalogClock::AnalogClock(QWidget* parent) : QWidget(parent) {
  // A coarse one-second timer repaints the face; showEvent and hideEvent start and stop it.
  tick_.setInterval(1000);
  tick_.setTimerType(Qt::CoarseTimer);
  connect(&tick_, &QTimer::timeout, this, [this] { update(); });
  setAccessibleName(QStringLiteral("Часы"));
}

void AnalogClock::showEvent(QShowEvent*) {
  tick_.start();
}
void AnalogClock::hideEvent(QHideEvent*) {
  tick_.stop();
}

void AnalogClock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The face is drawn in a 200-unit box centred on the widget and scaled to the smaller side minus
  // 2. The dial radius of 96 plus its 4-unit pen stays inside.
  const double side = std::min(width(), height()) - 2;
  p.translate(width() / 2.0, height() / 2.0);
  p.scale(side / 200.0, side / 200.0);
  p.setPen(QPen(QColor(60, 60, 60), 4));
  p.setBrush(QColor(250, 250, 240));
  p.drawEllipse(QPointF(0, 0), 96, 96);
  // Twelve 30° turns add up to 360°, so the transform is back where it started when the hands are
  // drawn.
  for (int i = 0; i < 12; ++i) {
    p.drawLine(QPointF(0, -84), QPointF(0, -94));
    p.rotate(30);
  }
  const QTime now = QTime::currentTime();
  auto hand = [&](double angle, double length, double thick, const QColor& colour) {
    p.save();
    p.rotate(angle);
    p.setPen(QPen(colour, thick, Qt::SolidLine, Qt::RoundCap));
    // Each hand starts 10 units past the centre, giving it a short tail.
    p.drawLine(QPointF(0, 10), QPointF(0, -length));
    p.restore();
  };
  // Hours go modulo 12 plus the minute fraction: 14:30 gives 30 × 2.5 = 75° from twelve. The
  // minute hand likewise adds seconds, while the second hand jumps whole seconds.
  hand(30.0 * (now.hour() % 12 + now.minute() / 60.0), 50, 9, QColor(30, 30, 30));
  hand(6.0 * (now.minute() + now.second() / 60.0), 78, 6, QColor(30, 30, 30));
  hand(6.0 * now.second(), 86, 2, QColor(200, 0, 0));
}

BottomBar::BottomBar(const Pictures& pictures, QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Панель управления"));
  // Each control is recorded by its BarItem so that resizeEvent can place it from the matching
  // layout rectangle.
  auto place = [this](BarItem item, QWidget* widget) { items_[static_cast<int>(item)] = widget; };
  auto* clock_panel = new QWidget(this);
  // The digital label and the analogue clock share one panel; Sync shows at most one of them.
  clock_label_ = new QLabel(QStringLiteral("00:00:00"), clock_panel);
  clock_label_->setAlignment(Qt::AlignCenter);
  clock_label_->setAccessibleName(QStringLiteral("Время игры"));
  clock_ = new AnalogClock(clock_panel);
  place(BarItem::Clock, clock_panel);

  // The tooltip carries the command's shortcut, and the icon is looked up through the button's
  // word.
  auto button = [&](BarItem item, const char* word, const char* hint, Command command,
                    const char* name) {
    QToolButton* b = MakeButton(item, word, HintWithShortcut(QString::fromUtf8(hint), command),
                                QString::fromUtf8(name));
    b->setIcon(QIcon(pictures.Get(ButtonFile(word))));
    place(item, b);
  };
  button(BarItem::Start, "start", "Начать игру!", Command::Start, "SpeedButton10");
  button(BarItem::Records, "records", "Рекорды Kapitalia", Command::Records, "SpeedButton11");
  button(BarItem::Settings, "settings", "Настройки программы", Command::Settings, "SpeedButton12");
  button(BarItem::Tray, "tray", "Свернуть в трей", Command::Tray, "SpeedButton2");
  button(BarItem::About, "about", "О программе...", Command::About, "SpeedButton6");
  button(BarItem::Help, "help", "Правила игры", Command::Help, "SpeedButton7");

  multiplayer_ = new Switch(this);
  multiplayer_->setObjectName(QStringLiteral("RxSwitch2"));
  multiplayer_->setToolTip(QStringLiteral("Запустить мультиплеер (тест)"));
  multiplayer_->setAccessibleName(QStringLiteral("Запустить мультиплеер (тест)"));
  place(BarItem::Multiplayer, multiplayer_);

  final_bar_ = new CylinderBar(this);
  final_bar_->setObjectName(QStringLiteral("ProgressCyl1"));
  final_bar_->setAccessibleName(QStringLiteral("Финальный этап"));
  place(BarItem::FinalBar, final_bar_);
  countdown_ = new QLabel(this);
  countdown_->setObjectName(QStringLiteral("RxLabel63"));
  countdown_->setAlignment(Qt::AlignCenter);
  countdown_->setAccessibleName(QStringLiteral("Осталось времени"));
  place(BarItem::Countdown, countdown_);

  button(BarItem::Save, "save", "Сохранить игру", Command::Save, "SpeedButton3");
  button(BarItem::Load, "load", "Загрузить игру", Command::Load, "SpeedButton4");
  button(BarItem::Delete, "delete", "Удалить игру", Command::Delete, "SpeedButton5");
  button(BarItem::Finish, "finish", "Завершить игру", Command::Finish, "SpeedButton9");
  // Statistics is built outside the helper because its icon comes from StatisticsIcon rather than
  // from a picture file.
  QToolButton* statistics =
      MakeButton(BarItem::Statistics, "statistics",
                 HintWithShortcut(QStringLiteral("Статистика партии"), Command::Statistics),
                 QStringLiteral("StatsButton"));
  statistics->setIcon(StatisticsIcon());
  place(BarItem::Statistics, statistics);

  speed_ = new QSlider(Qt::Horizontal, this);
  speed_->setObjectName(QStringLiteral("RxSlider1"));
  // The slider runs from 101 to 300, starts at 200 and moves 20 per step or page; Sync overwrites
  // the value from the model.
  speed_->setRange(101, 300);
  speed_->setSingleStep(20);
  speed_->setPageStep(20);
  speed_->setValue(200);
  speed_->setToolTip(QStringLiteral("Скорость перемещения фишек"));
  speed_->setAccessibleName(QStringLiteral("Скорость перемещения фишек"));
  place(BarItem::Speed, speed_);

  animation_ = new Switch(this);
  animation_->setObjectName(QStringLiteral("RxSwitch4"));
  animation_->setText(QStringLiteral("Анимация"));
  animation_->setToolTip(
      HintWithShortcut(QStringLiteral("Вкл./Выкл. анимацию поля"), Command::Animation));
  animation_->setAccessibleName(QStringLiteral("Вкл./Выкл. анимацию поля"));
  place(BarItem::Animation, animation_);
  music_ = new Switch(this);
  music_->setObjectName(QStringLiteral("RxSwitch1"));
  music_->setText(QStringLiteral("Музыка"));
  music_->setToolTip(
      HintWithShortcut(QStringLiteral("Вкл./Выкл. музыкальное сопровождение"), Command::Music));
  music_->setAccessibleName(QStringLiteral("Вкл./Выкл. музыкальное сопровождение"));
  place(BarItem::Music, music_);
  setAutoFillBackground(false);
}

// The button is auto-raised and parented to the bar, and its hint serves as both tooltip and
// accessible name; callers set the icon.
QToolButton* BottomBar::MakeButton(BarItem, const char*, const QString& hint, const QString& name) {
  auto* b = new QToolButton(this);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setToolTip(hint);
  b->setAccessibleName(hint);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

QToolButton* BottomBar::Button(BarItem item) const {
  // qobject_cast yields null for items that are not tool buttons, such as the clock panel,
  // switches or slider.
  return qobject_cast<QToolButton*>(items_[static_cast<int>(item)]);
}

void BottomBar::resizeEvent(QResizeEvent*) {
  // The scale is the bar's width over the logical bar width. At logical 800 and actual 1200, s =
  // 1.5, so an item at (10, 5, 40, 30) becomes (15, 7.5, 60, 45), and toAlignedRect rounds this
  // outward to whole pixels.
  const double s = width() / double(layout::kBottomBar.width());
  for (int i = 0; i < layout::kBarItemCount; ++i) {
    const QRect r = layout::kBarItems[i];
    items_[i]->setGeometry(
        QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s).toAlignedRect());
  }
  // The panel's own rect starts at 0,0, so the label fills the panel and the clock becomes a
  // square of the panel's height, centred horizontally.
  const QRect clock_place = items_[static_cast<int>(BarItem::Clock)]->rect();
  clock_label_->setGeometry(clock_place);
  const int side = clock_place.height();
  clock_->setGeometry((clock_place.width() - side) / 2, 0, side, side);
  QFont big = font();
  // Both fonts scale with the bar, from 20 and 14 px at scale 1, and never drop below 8 px.
  big.setPixelSize(std::max(8, static_cast<int>(20 * s)));
  big.setBold(true);
  clock_label_->setFont(big);
  QFont small = font();
  small.setPixelSize(std::max(8, static_cast<int>(14 * s)));
  small.setBold(true);
  countdown_->setFont(small);
  for (BarItem item : {BarItem::Start, BarItem::Records, BarItem::Save, BarItem::Load,
                       BarItem::Delete, BarItem::Finish, BarItem::Settings, BarItem::Tray,
                       BarItem::About, BarItem::Help, BarItem::Statistics}) {
    QToolButton* b = Button(item);
    // Icons leave a 6 px margin at scale 1: a 45 px button at s = 1.5 gets a 36 px icon, never
    // less than 8.
    const int icon = std::max(8, b->height() - static_cast<int>(6 * s));
    b->setIconSize(QSize(icon, icon));
  }
}

void BottomBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient fill(0, 0, 0, height());
  fill.setColorAt(0, QColor(236, 233, 224));
  fill.setColorAt(1, QColor(204, 199, 186));
  p.fillRect(rect(), fill);
  p.setPen(QColor(255, 255, 255));
  p.drawLine(0, 0, width(), 0);
}

void BottomBar::Sync(const DisplayModel& m) {
  const ButtonsView& b = m.buttons;
  Button(BarItem::Start)->setEnabled(b.start);
  Button(BarItem::Save)->setEnabled(b.save);
  Button(BarItem::Load)->setEnabled(b.load);
  Button(BarItem::Delete)->setEnabled(b.remove);
  Button(BarItem::Finish)->setEnabled(b.finish);
  clock_label_->setVisible(m.clock_label.visible);
  clock_label_->setText(QString::fromStdString(m.clock_label.text));
  // The analogue clock appears only when the model asks for it and the digital label is hidden.
  clock_->setVisible(m.analog_clock_visible && !m.clock_label.visible);
  final_bar_->setVisible(m.final_bar.visible);
  // The view is passed even while the bar is hidden, so it is current when it next shows.
  final_bar_->SetView(m.final_bar);
  countdown_->setVisible(m.countdown_label.visible);
  countdown_->setText(QString::fromStdString(m.countdown_label.text));
  speed_->setEnabled(m.speed_panel_enabled);
  // The value is compared first, and the blocker silences valueChanged only inside this scope, so
  // model updates never echo back as user input.
  if (speed_->value() != m.speed_slider) {
    const QSignalBlocker quiet(speed_);
    speed_->setValue(m.speed_slider);
  }
  animation_->setEnabled(m.switches_panel_enabled);
  music_->setEnabled(m.switches_panel_enabled);
  // Blocking toggled keeps a model-driven change from being reported as a click on the switch.
  if (animation_->isChecked() != m.board_animation) {
    const QSignalBlocker quiet(animation_);
    animation_->setChecked(m.board_animation);
  }
  if (music_->isChecked() != m.music) {
    const QSignalBlocker quiet(music_);
    music_->setChecked(m.music);
  }
}

}  // namespace kap::shell
