/*
 * Builds and drives the new-game dialog. The constructor reads the last game's choice and the
 * computer level from the store. It then lays out the name fields, the opponent and first-move
 * radio buttons, a message label and Start/Cancel, and connects the opponent toggle and the
 * buttons. Start validates through Refusal, fixes chosen_ and dice_, and either accepts at once or
 * plays a timed toss before accepting. WriteLastAnswers writes chosen_ once Start has got that
 * far, and the untouched last_ otherwise.
 */
#include "modules/newgamebox/new_game_dialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <random>

namespace kap::newgamebox {

namespace {

constexpr QSize kSize(440, 380);

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The two players' tokens in their board colours with a die between them,
// drawn here rather than shipped.
QPixmap PlayersPicture() {
  // A transparent 120×40 canvas: tokens of radius 15 centred at x 18 and x 102, and between them a
  // 28-pixel die from x 46 to x 74 with three pips on its diagonal.
  QPixmap picture(120, 40);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const auto token = [&p](QPointF at, QColor colour) {
    QRadialGradient shine(at - QPointF(4, 4), 18);
    shine.setColorAt(0, colour.lighter(160));
    shine.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(200), 1.5));
    p.setBrush(shine);
    p.drawEllipse(at, 15, 15);
  };
  token(QPointF(18, 20), QColor(0, 200, 0));
  token(QPointF(102, 20), QColor(220, 0, 0));
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(46, 6, 28, 28), 5, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (QPointF pip : {QPointF(53, 13), QPointF(60, 20), QPointF(67, 27)})
    p.drawEllipse(pip, 2.6, 2.6);
  return picture;
}

// The real toss is a Mersenne Twister seeded from std::random_device and reseeded the same way on
// request; Uniform includes both bounds.
class ClockToss : public Randomness {
 public:
  int Uniform(int lo, int hi) override {
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
  }
  void Reseed() override { engine_.seed(std::random_device{}()); }

 private:
  std::mt19937 engine_{std::random_device{}()};
};

}  // namespace

NewGameDialog::NewGameDialog(QWidget* owner, GameStore& store, Randomness& toss)
    : ModuleDialog(owner, store), toss_(toss), last_(LastChoice(store)), chosen_(last_) {
  setWindowTitle(QStringLiteral("Новая игра"));
  const int level = ComputerLevel(store);

  auto* title = new QLabel(QStringLiteral("Новая игра"));
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  title->setFont(big);
  auto* picture = new QLabel;
  picture->setPixmap(PlayersPicture());
  auto* head = new QHBoxLayout;
  head->addStretch();
  head->addWidget(picture);
  head->addSpacing(12);
  head->addWidget(title);
  head->addStretch();

  auto* players = new QGroupBox(QStringLiteral("Игроки"));
  name1_ = new QLineEdit(Q(last_.name1));
  name1_->setObjectName("name1");
  // The edit stops typing at kMaxNameLength; CheckName still applies its own character count on
  // Start.
  name1_->setMaxLength(kMaxNameLength);
  person_ = new QRadioButton(QStringLiteral("человек"));
  person_->setObjectName("person");
  computer_ = new QRadioButton(
      QStringLiteral("компьютер (уровень %1 — %2)").arg(level).arg(Q(LevelWord(level))));
  computer_->setObjectName("computer");
  computer_->setToolTip(QStringLiteral("Уровень компьютера меняется в настройках программы"));
  auto* opponent = new QButtonGroup(this);
  opponent->addButton(person_);
  opponent->addButton(computer_);
  // typed_name2_ keeps player 2's person name, so it can be put back after the computer is
  // deselected.
  typed_name2_ = Q(last_.name2);
  name2_ = new QLineEdit(typed_name2_);
  name2_->setObjectName("name2");
  name2_->setMaxLength(kMaxNameLength);
  auto* kinds = new QVBoxLayout;
  kinds->addWidget(person_);
  kinds->addWidget(computer_);
  auto* form = new QFormLayout(players);
  form->addRow(QStringLiteral("Игрок &1:"), name1_);
  form->addRow(QStringLiteral("Соперник:"), kinds);
  form->addRow(QStringLiteral("Игрок &2:"), name2_);

  auto* first = new QGroupBox(QStringLiteral("Первый ход"));
  first1_ = new QRadioButton(QStringLiteral("игрок 1"));
  first1_->setObjectName("first1");
  first2_ = new QRadioButton(QStringLiteral("игрок 2"));
  first2_->setObjectName("first2");
  toss_choice_ = new QRadioButton(QStringLiteral("жребий"));
  toss_choice_->setObjectName("toss");
  // Player 1 is preselected every time; the last game's Dice is not read back.
  first1_->setChecked(true);
  auto* firsts = new QHBoxLayout(first);
  firsts->addWidget(first1_);
  firsts->addWidget(first2_);
  firsts->addWidget(toss_choice_);

  message_ = new QLabel;
  message_->setObjectName("message");
  message_->setWordWrap(true);
  message_->setMinimumHeight(48);

  start_ = new QPushButton(QStringLiteral("Начать игру"));
  start_->setObjectName("start");
  // As the default button, Start is pressed by Return or Enter in either name field, which the
  // tests rely on.
  start_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Отмена"));
  cancel_->setObjectName("cancel");
  cancel_->setToolTip(QStringLiteral("Начать игру с прежними игроками"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(start_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(players);
  layout->addWidget(first);
  layout->addWidget(message_);
  layout->addStretch();
  layout->addLayout(buttons);

  (last_.vs_computer ? computer_ : person_)->setChecked(true);
  // The opponent button is checked before the toggled connection exists, so OpponentChanged is
  // called once by hand here to set up name2.
  OpponentChanged();
  connect(computer_, &QRadioButton::toggled, this, &NewGameDialog::OpponentChanged);
  connect(start_, &QPushButton::clicked, this, &NewGameDialog::Start);
  // Cancel rejects; with started_ still false, WriteLastAnswers then writes last_.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Centres the 440×380 dialog in a 1015×707 area: x = (1015−440)/2 = 287, y = (707−380)/2 = 163.
  PlaceAt((1015 - kSize.width()) / 2, (707 - kSize.height()) / 2, kSize);
  name1_->setFocus();
  name1_->selectAll();
}

void NewGameDialog::OpponentChanged() {
  const bool computer = computer_->isChecked();
  if (computer) {
    // The text is saved only while the field is enabled and holds a person's name; once disabled
    // it shows the computer's name, which must not overwrite the typed one.
    if (name2_->isEnabled()) typed_name2_ = name2_->text();
    name2_->setText(Q(std::string(kComputerName)));
  } else {
    name2_->setText(typed_name2_);
  }
  name2_->setEnabled(!computer);
  // A refusal shown for the previous opponent may no longer apply.
  message_->clear();
}

void NewGameDialog::Start() {
  // A second Start, such as Return during the toss, is ignored once a choice has been taken.
  if (started_) return;
  const std::string name1 = name1_->text().toStdString();
  const std::string name2 =
      computer_->isChecked() ? std::string(kComputerName) : name2_->text().toStdString();
  const std::string refusal = Refusal(name1, name2, computer_->isChecked());
  if (!refusal.empty()) {
    message_->setStyleSheet("color: #b00000; font-weight: bold;");
    message_->setText(Q(refusal));
    return;
  }
  // CheckName is run again only to take the trimmed names, since Refusal has already passed them.
  chosen_ = {CheckName(name1).name, CheckName(name2).name, computer_->isChecked()};
  if (chosen_.vs_computer) chosen_.name2 = std::string(kComputerName);
  const FirstMove first = toss_choice_->isChecked() ? FirstMove::Toss
                          : first2_->isChecked()    ? FirstMove::Player2
                                                    : FirstMove::Player1;
  // The outcome is drawn before any animation, so the flicker below only shows a result already
  // held in dice_.
  dice_ = DiceFor(first, toss_);
  // From here on WriteLastAnswers writes chosen_ and dice_ instead of last_, even if the dialog
  // closes during the toss.
  started_ = true;
  if (first != FirstMove::Toss) {
    accept();
    return;
  }
  // The toss: the two names flicker for a moment, then the winner stays on
  // screen briefly before the game starts.
  start_->setEnabled(false);
  cancel_->setEnabled(false);
  message_->setStyleSheet("color: #005000; font-weight: bold; font-size: 12pt;");
  // The timer is parented to the dialog, so it is deleted with it.
  auto* flips = new QTimer(this);
  // The counter lives on the heap because the lambda is not mutable and copies its captures; every
  // tick shares the same int.
  auto flip = std::make_shared<int>(0);
  connect(flips, &QTimer::timeout, this, [this, flips, flip] {
    // With kTossFlips 10 and kTossFlipMs 90, ticks 1–9 alternate the names (odd ticks show player
    // 2) and tick 10, about 900 ms in, shows the winner; accept follows 1200 ms later.
    if (++*flip < kTossFlips) {
      message_->setText(
          QStringLiteral("Жребий… %1").arg(Q(*flip % 2 != 0 ? chosen_.name2 : chosen_.name1)));
      return;
    }
    flips->stop();
    message_->setText(QStringLiteral("Жребий брошен: первым ходит %1!")
                          .arg(Q(dice_ != 0 ? chosen_.name2 : chosen_.name1)));
    QTimer::singleShot(kTossShowMs, this, &QDialog::accept);
  });
  // The first name is shown at once, before the first 90 ms tick.
  message_->setText(QStringLiteral("Жребий… %1").arg(Q(chosen_.name1)));
  flips->start(kTossFlipMs);
}

void NewGameDialog::WriteLastAnswers(GameStore& store) {
  // Closed without starting: the game starts anyway, with the last players
  // and player 1 first.
  if (!started_) {
    WriteChoice(store, last_, 0);
    return;
  }
  WriteChoice(store, chosen_, dice_);
}

void Run(std::uint32_t owner, Randomness& toss) {
  // The toss is captured by reference, so it must outlive every dialog the factory makes.
  modules::RunModule(owner, [&toss](QWidget* parent, GameStore& store) {
    return std::make_unique<NewGameDialog>(parent, store, toss);
  });
}

void Run(std::uint32_t owner) {
  // The toss lives for the whole nested Run call, as the reference capture needs.
  ClockToss toss;
  Run(owner, toss);
}

}  // namespace kap::newgamebox
