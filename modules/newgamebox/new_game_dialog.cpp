#include "modules/newgamebox/new_game_dialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <random>

namespace kap::newgamebox {

namespace {

constexpr QSize kSize(430, 360);

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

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
  title->setAlignment(Qt::AlignCenter);

  auto* players = new QGroupBox(QStringLiteral("Игроки"));
  name1_ = new QLineEdit(Q(last_.name1));
  name1_->setObjectName("name1");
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
  typed_name2_ = Q(last_.name2);
  name2_ = new QLineEdit;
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
  first1_->setChecked(true);
  auto* firsts = new QHBoxLayout(first);
  firsts->addWidget(first1_);
  firsts->addWidget(first2_);
  firsts->addWidget(toss_choice_);

  message_ = new QLabel;
  message_->setObjectName("message");
  message_->setWordWrap(true);
  message_->setMinimumHeight(36);

  start_ = new QPushButton(QStringLiteral("Начать игру"));
  start_->setObjectName("start");
  start_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Отмена"));
  cancel_->setObjectName("cancel");
  cancel_->setToolTip(QStringLiteral("Начать игру с прежними игроками"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(start_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(players);
  layout->addWidget(first);
  layout->addWidget(message_);
  layout->addStretch();
  layout->addLayout(buttons);

  (last_.vs_computer ? computer_ : person_)->setChecked(true);
  OpponentChanged();
  connect(computer_, &QRadioButton::toggled, this, &NewGameDialog::OpponentChanged);
  connect(start_, &QPushButton::clicked, this, &NewGameDialog::Start);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  PlaceAt((1015 - kSize.width()) / 2, (707 - kSize.height()) / 2, kSize);
  name1_->setFocus();
  name1_->selectAll();
}

void NewGameDialog::OpponentChanged() {
  const bool computer = computer_->isChecked();
  if (computer) {
    if (name2_->isEnabled()) typed_name2_ = name2_->text();
    name2_->setText(Q(std::string(kComputerName)));
  } else {
    name2_->setText(typed_name2_);
  }
  name2_->setEnabled(!computer);
  message_->clear();
}

void NewGameDialog::Start() {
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
  chosen_ = {CheckName(name1).name, CheckName(name2).name, computer_->isChecked()};
  if (chosen_.vs_computer) chosen_.name2 = std::string(kComputerName);
  const FirstMove first = toss_choice_->isChecked() ? FirstMove::Toss
                          : first2_->isChecked()    ? FirstMove::Player2
                                                    : FirstMove::Player1;
  dice_ = DiceFor(first, toss_);
  started_ = true;
  if (first != FirstMove::Toss) {
    accept();
    return;
  }
  // Show who won the toss for a moment before the game starts.
  start_->setEnabled(false);
  cancel_->setEnabled(false);
  message_->setStyleSheet("color: #005000; font-weight: bold;");
  message_->setText(QStringLiteral("Жребий брошен: первым ходит %1!")
                        .arg(Q(dice_ != 0 ? chosen_.name2 : chosen_.name1)));
  QTimer::singleShot(kTossShowMs, this, &QDialog::accept);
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
  modules::RunModule(owner, [&toss](QWidget* parent, GameStore& store) {
    return std::make_unique<NewGameDialog>(parent, store, toss);
  });
}

void Run(std::uint32_t owner) {
  ClockToss toss;
  Run(owner, toss);
}

}  // namespace kap::newgamebox
