/*
 * Runs one cockroach race per dialog. The constructor reads the turn, the computer flag and the
 * cash, then waits for a bet, or for the computer's bet when player 2 is the computer. Start
 * checks the stake with Refusal, and Place draws the whole race and its settled result at once. A
 * timer then feeds one precomputed frame per Tick to the Track widget, which only paints positions
 * and records the order in which runners reach 1000. Finish reports the result, and
 * WriteLastAnswers stops the timer and writes result_ to "Win".
 */
#include "modules/racetrack/race_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kap::racetrack {

namespace {

constexpr QSize kSize(640, 470);
// One colour per runner, indexed like kRunners.
const QColor kColours[kRunnerCount] = {QColor(150, 80, 30), QColor(60, 40, 20),
                                       QColor(200, 110, 40), QColor(110, 70, 40),
                                       QColor(90, 20, 20)};

QString Money(long long amount) {
  return QLocale(QLocale::Russian).toString(amount);
}

QString Odds(const Runner& r) {
  // Shows payout_tenths / 10 with one decimal in Russian format, so 25 shows as 2,5.
  return QLocale(QLocale::Russian).toString(r.payout_tenths / 10.0, 'f', 1);
}

}  // namespace

// Five lanes with painted cockroaches; the dialog feeds it the race's frames.
class Track : public QWidget {
 public:
  // Five lanes of 34 pixels plus 8 spare pixels give a minimum height of 178.
  Track() { setMinimumHeight(5 * 34 + 8); }
  void Show(const std::array<int, kRunnerCount>& at, int picked) {
    for (int i = 0; i < kRunnerCount; ++i) {
      // A runner's place comes from the first frame in which it reaches 1000. Runners arriving in
      // the same frame are numbered in lane order. place_ and home_ are never reset, which holds
      // because each dialog runs one race.
      if (at[i] == 1000 && place_[i] == 0) place_[i] = ++home_;
    }
    at_ = at;
    picked_ = picked;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(205, 180, 130));
    // At the minimum height of 178, each lane is (178 - 8) / 5 = 34 pixels. The left 70 pixels
    // hold the names.
    const int lane = (height() - 8) / kRunnerCount;
    const int start = 70, finish = width() - 30;
    for (int y = 0; y < 8 + kRunnerCount * lane; y += 8) {  // chequered finish line
      p.fillRect(finish, y, 8, 8, (y / 8) % 2 ? Qt::black : Qt::white);
      p.fillRect(finish + 8, y, 8, 8, (y / 8) % 2 ? Qt::white : Qt::black);
    }
    for (int i = 0; i < kRunnerCount; ++i) {
      const int top = 4 + i * lane;
      p.setPen(QPen(QColor(160, 130, 90), 1, Qt::DashLine));
      p.drawLine(0, top + lane, finish, top + lane);
      p.setPen(i == picked_ ? QColor(0, 90, 0) : QColor(60, 40, 20));
      QFont f = font();
      f.setBold(i == picked_);
      p.setFont(f);
      p.drawText(QRect(4, top, start - 8, lane), Qt::AlignVCenter | Qt::AlignLeft,
                 QString::fromUtf8(kRunners[i].name));
      // Position 1000 puts the body centre 90 pixels before the finish. The antennae then reach
      // finish - 64, which keeps the roach clear of the place badge drawn from finish - 58.
      const double x = start + (finish - start - 90) * at_[i] / 1000.0;
      DrawRoach(p, QPointF(x, top + lane / 2.0), kColours[i], at_[i] < 1000);
      if (place_[i] > 0) {  // the order home, beside the finish line
        const QRectF badge(finish - 58, top + lane / 2.0 - 10, 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(place_[i] == 1 ? QColor(230, 180, 20) : QColor(240, 240, 240));
        p.drawEllipse(badge);
        p.setPen(Qt::black);
        p.drawText(badge, Qt::AlignCenter, QString::number(place_[i]));
      }
    }
  }

 private:
  static void DrawRoach(QPainter& p, QPointF at, const QColor& colour, bool running) {
    p.save();
    p.translate(at);
    p.setPen(QPen(colour.darker(160), 1.5));
    // The legs swap between -2 and +2 every 6 pixels of travel: x from 0 to 5 gives -2, and x from
    // 6 to 11 gives +2. A finished roach's legs stay still.
    const int swing = running ? (static_cast<int>(at.x()) / 6) % 2 * 4 - 2 : 0;
    for (int leg = -1; leg <= 1; ++leg) {  // three pairs of legs
      p.drawLine(QPointF(leg * 7, 0), QPointF(leg * 7 - 4 + swing, -11));
      p.drawLine(QPointF(leg * 7, 0), QPointF(leg * 7 - 4 - swing, 11));
    }
    p.drawLine(QPointF(13, -2), QPointF(26, -10));  // antennae
    p.drawLine(QPointF(13, 2), QPointF(26, 10));
    p.setBrush(colour);
    p.drawEllipse(QPointF(0, 0), 13, 7);
    p.setBrush(colour.darker(140));
    p.drawEllipse(QPointF(13, 0), 5, 5);
    p.restore();
  }

  std::array<int, kRunnerCount> at_{};
  std::array<int, kRunnerCount> place_{};  // 1 for the winner, 0 while running
  int home_ = 0;
  int picked_ = -1;
};

RaceDialog::RaceDialog(QWidget* owner, GameStore& store, Randomness& draws)
    : ModuleDialog(owner, store), draws_(draws) {
  setWindowTitle(QStringLiteral("Тараканьи бега"));
  const int player = store.ReadInt("Gamer") == 2 ? 2 : 1;
  // Only player 2 can be the computer here; player 1 bets by hand.
  computer_ = player == 2 && store.HasValue("Computer") && store.ReadFlag("Computer");
  cash_ = store.ReadInt(player == 1 ? "NAL1" : "NAL2");

  auto* title = new QLabel(QStringLiteral("Тараканьи бега"));
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 5);
  big.setBold(true);
  title->setFont(big);
  auto* intro = new QLabel(
      (computer_ ? QStringLiteral("Компьютер делает ставку. Его наличные: <b>%1</b>.")
                 : QStringLiteral("Выберите бегуна и сделайте ставку. Ваши наличные: <b>%1</b>."))
          .arg(Money(cash_)));
  intro->setWordWrap(true);
  track_ = new Track;
  track_->setObjectName("track");

  picks_ = new QButtonGroup(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < kRunnerCount; ++i) {
    const Runner& r = kRunners[i];
    auto* pick = new QRadioButton(
        QStringLiteral("&%1. %2 — ×%3").arg(i + 1).arg(QString::fromUtf8(r.name)).arg(Odds(r)));
    pick->setObjectName(QStringLiteral("runner%1").arg(i + 1));
    pick->setToolTip(QStringLiteral("Приходит первым примерно в %1 забегах из 100").arg(r.chance));
    // Button ids equal runner indices, so checkedId() in Start is the picked runner. Button 0
    // starts checked, so there is a pick from the start.
    picks_->addButton(pick, i);
    // Runners 0 to 2 fill column 0, and runners 3 and 4 take rows 0 and 1 of column 1. This leaves
    // row 2 of column 1 free for the stake label.
    grid->addWidget(pick, i % 3, i / 3);
  }
  picks_->button(0)->setChecked(true);
  stake_ = new QSpinBox;
  stake_->setObjectName("stake");
  stake_->setLocale(QLocale(QLocale::Russian));
  stake_->setGroupSeparatorShown(true);
  stake_->setRange(-999999999, 999999999);  // bad stakes are refused in words
  stake_->setSingleStep(cash_ >= 100000 ? 5000 : 1000);
  // The starting stake is a tenth of the cash in whole hundreds, capped at 10 000. Cash of 60 000
  // starts at 6 000, and cash of 550 starts at 0.
  stake_->setValue(std::clamp(cash_ / 10 / kStakeUnit * kStakeUnit, 0, 10000));
  auto* stake_label = new QLabel(QStringLiteral("&Ставка:"));
  stake_label->setBuddy(stake_);
  grid->addWidget(stake_label, 2, 1, Qt::AlignRight);
  grid->addWidget(stake_, 2, 2);

  message_ = new QLabel;
  message_->setObjectName("message");
  message_->setWordWrap(true);
  message_->setMinimumHeight(36);
  start_ = new QPushButton(QStringLiteral("Старт!"));
  start_->setObjectName("start");
  start_->setDefault(true);
  leave_ = new QPushButton(QStringLiteral("Не играть"));
  leave_->setObjectName("leave");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(message_, 1);
  buttons->addWidget(start_);
  buttons->addWidget(leave_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(intro);
  layout->addWidget(track_, 1);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  connect(start_, &QPushButton::clicked, this, &RaceDialog::Start);
  connect(leave_, &QPushButton::clicked, this, &QDialog::reject);
  ticker_ = new QTimer(this);
  connect(ticker_, &QTimer::timeout, this, &RaceDialog::Tick);
  PlaceAt((1015 - kSize.width()) / 2, (707 - kSize.height()) / 2, kSize);
  stake_->setFocus();
  stake_->selectAll();

  // With under 100 in cash, Refusal's first check supplies the message and Leave becomes the
  // default. The dialog still opens.
  if (cash_ < kStakeUnit) {
    start_->setEnabled(false);
    leave_->setDefault(true);
    message_->setText(QString::fromStdString(Refusal(0, cash_)));
  }
  if (computer_) {
    // Every button, Leave included, is off, so no button can interrupt the computer's turn.
    for (QAbstractButton* b : picks_->buttons()) b->setEnabled(false);
    stake_->setEnabled(false);
    start_->setEnabled(false);
    leave_->setEnabled(false);
    message_->setText(QStringLiteral("Компьютер выбирает бегуна…"));
    QTimer::singleShot(kThinkMs, this, &RaceDialog::ComputerBets);
  }
}

void RaceDialog::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on Escape and press the default button on Return or Enter. These keys are
  // swallowed only while the frames play.
  if (racing_ && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                  event->key() == Qt::Key_Enter)) {
    return;  // the race runs to its end
  }
  ModuleDialog::keyPressEvent(event);
}

void RaceDialog::Start() {
  stake_->interpretText();
  // long long is the type Refusal takes. The box's range keeps the value inside int for the cast
  // below.
  const long long stake = stake_->value();
  const std::string refusal = Refusal(stake, cash_);
  if (!refusal.empty()) {
    message_->setStyleSheet("color: #b00000; font-weight: bold;");
    message_->setText(QString::fromStdString(refusal));
    return;
  }
  Place({picks_->checkedId(), static_cast<int>(stake)});
}

void RaceDialog::ComputerBets() {
  const Bet bet = ComputerBet(cash_);
  // ComputerBet gives a stake of 0 when the cash is below 100. No race runs and result_ stays 0.
  if (bet.stake == 0) {
    message_->setText(QStringLiteral("Компьютеру не на что ставить."));
    QTimer::singleShot(kResultMs, this, &QDialog::accept);
    return;
  }
  picks_->button(bet.runner)->setChecked(true);
  stake_->setValue(bet.stake);
  Place(bet);
}

void RaceDialog::Place(const Bet& bet) {
  bet_ = bet;
  race_ = RunRace(draws_);
  result_ = Settle(bet_, race_.winner);  // fixed now: leaving early changes nothing
  racing_ = true;
  frame_ = 0;
  // All controls go off, so Start cannot place a second bet during or after this race.
  for (QAbstractButton* b : picks_->buttons()) b->setEnabled(false);
  stake_->setEnabled(false);
  start_->setEnabled(false);
  leave_->setEnabled(false);
  message_->setStyleSheet("font-weight: bold;");
  message_->setText(
      QStringLiteral("%1 %2 на бегуна «%3». Побежали!")
          .arg(computer_ ? QStringLiteral("Компьютер ставит") : QStringLiteral("Ставка"))
          .arg(Money(bet_.stake))
          .arg(QString::fromUtf8(kRunners[bet_.runner].name)));
  // Races of 36 to 56 frames at 70 ms last about 2.5 to 3.9 seconds.
  ticker_->start(kTickMs);
}

void RaceDialog::Tick() {
  // Each tick shows one frame. The tick after the last frame stops the timer and calls Finish, so
  // the final positions stay on screen for one tick.
  if (frame_ < static_cast<int>(race_.frames.size())) {
    track_->Show(race_.frames[frame_++], bet_.runner);
    return;
  }
  ticker_->stop();
  Finish();
}

void RaceDialog::Finish() {
  racing_ = false;
  const QString winner = QString::fromUtf8(kRunners[race_.winner].name);
  // A placed bet never settles to 0, because a winning pick returns at least 2.5 times the stake.
  // The else branch therefore sees only losses.
  if (result_ > 0) {
    message_->setStyleSheet("color: #006000; font-weight: bold;");
    message_->setText(QStringLiteral("Первым пришёл %1! Выигрыш: %2.").arg(winner, Money(result_)));
  } else {
    message_->setStyleSheet("color: #b00000; font-weight: bold;");
    message_->setText(
        QStringLiteral("Первым пришёл %1. Проигрыш: %2.").arg(winner, Money(-result_)));
  }
  // The computer's result stays on screen for kResultMs before the dialog accepts itself.
  if (computer_) {
    QTimer::singleShot(kResultMs, this, &QDialog::accept);
    return;
  }
  // Leave becomes the default and takes focus, so Return now closes the dialog.
  leave_->setText(QStringLiteral("Закрыть"));
  leave_->setEnabled(true);
  leave_->setDefault(true);
  leave_->setFocus();
}

void RaceDialog::WriteLastAnswers(GameStore& store) {
  // Stops the ticker so that no Tick runs after the answer is written.
  ticker_->stop();
  store.WriteInt("Win", result_);
}

void Run(std::uint32_t owner, Randomness& draws) {
  // The dialog keeps a reference to draws, so draws must outlive it. A fixed seed here gives a
  // fixed race.
  modules::RunModule(owner, [&draws](QWidget* parent, GameStore& store) {
    return std::make_unique<RaceDialog>(parent, store, draws);
  });
}

void Run(std::uint32_t owner) {
  SeededDraws draws(std::random_device{}());
  Run(owner, draws);
}

}  // namespace kap::racetrack
