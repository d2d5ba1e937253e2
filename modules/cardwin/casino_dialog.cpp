/*
 * Builds the casino invitation dialog: it reads the current player's cash and name from the game
 * store, offers a stake box with preset buttons, and either lets a person play or pass, or lets
 * the computer decide on a timer. Stake rules come from casino_stake: StepFor, MaxStake, Presets,
 * Refusal and ComputerStake. Every close goes through done(), which runs WriteLastAnswers once, so
 * the store always gets "Casino" and, when playing, "Stavka".
 */
#include "modules/cardwin/casino_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "modules/cardwin/casino_stake.h"

namespace kap::cardwin {

namespace {

constexpr QSize kSize(440, 330);

// Groups digits the Russian way, matching the spin box's locale.
QString Money(long long amount) {
  return QLocale(QLocale::Russian).toString(amount);
}

// Three fanned cards and a stack of chips, drawn here rather than shipped.
QPixmap TablePicture() {
  QPixmap picture(130, 96);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const char* ranks[] = {"10", "A", "K"};
  for (int i = 0; i < 3; ++i) {
    p.save();
    // Each card rotates about the same pivot, by -20, 0 and 20 degrees, which fans them out.
    p.translate(52, 88);
    p.rotate(-20 + 20 * i);
    const QRectF card(-22, -78, 44, 64);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 5, 5);
    // The middle card is a black spade; the outer two are red hearts.
    p.setPen(i == 1 ? Qt::black : QColor(190, 0, 0));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.drawText(card.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, ranks[i]);
    p.drawText(card, Qt::AlignCenter, i == 1 ? "♠" : "♥");
    p.restore();
  }
  for (int i = 0; i < 4; ++i) {
    // Each chip sits 7 px above the last, with tops at 72, 65, 58 and 51, so the four form a
    // stack.
    const QRectF chip(92, 72 - 7 * i, 34, 12);
    p.setPen(QPen(QColor(90, 0, 0), 1));
    p.setBrush(i % 2 == 0 ? QColor(200, 30, 30) : QColor(240, 200, 40));
    p.drawEllipse(chip);
  }
  return picture;
}

}  // namespace

CasinoDialog::CasinoDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
  setWindowTitle(QStringLiteral("Казино"));
  // Any "Gamer" value but 2 counts as player 1, including a missing one.
  const int player = store.ReadInt("Gamer") == 2 ? 2 : 1;
  // Only player 2 can be the computer, and a missing "Computer" value means a person.
  computer_ = player == 2 && store.HasValue("Computer") && store.ReadFlag("Computer");
  const bool computer = computer_;
  cash_ = store.ReadInt(player == 1 ? "NAL1" : "NAL2");
  QString name = QString::fromStdString(store.ReadText(player == 1 ? "Name1" : "Name2"));
  if (name.isEmpty()) name = QStringLiteral("Игрок %1").arg(player);

  auto* picture = new QLabel;
  picture->setPixmap(TablePicture());
  auto* title = new QLabel(QStringLiteral("Казино «Двадцать одно»"));
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 5);
  big.setBold(true);
  title->setFont(big);
  auto* invite = new QLabel(QStringLiteral("%1, сыграете с казино в «двадцать одно»?\n"
                                           "Выигрыш — вдвое, с «очком» — в два с половиной раза.")
                                .arg(name));
  invite->setWordWrap(true);
  auto* head_text = new QVBoxLayout;
  head_text->addWidget(title);
  head_text->addWidget(invite);
  auto* head = new QHBoxLayout;
  head->addWidget(picture);
  head->addLayout(head_text, 1);

  auto* cash = new QLabel(QStringLiteral("Ваши наличные: <b>%1</b>").arg(Money(cash_)));
  stake_box_ = new QSpinBox;
  stake_box_->setObjectName("stake");
  stake_box_->setRange(0, 999999999);  // bad stakes are refused in words, not clamped
  stake_box_->setLocale(QLocale(QLocale::Russian));
  stake_box_->setGroupSeparatorShown(true);
  stake_box_->setSingleStep(StepFor(cash_));
  // The stake starts at 10000, or at the whole-thousand cash when that is less: cash 5001 gives
  // 5000, and cash 999 gives 0.
  stake_box_->setValue(std::min(10000, MaxStake(cash_)));
  auto* stake_row = new QHBoxLayout;
  auto* stake_label = new QLabel(QStringLiteral("&Ставка:"));
  stake_label->setBuddy(stake_box_);
  stake_row->addWidget(stake_label);
  stake_row->addWidget(stake_box_, 1);
  auto* presets = new QHBoxLayout;
  for (int preset : Presets(cash_)) {
    auto* b = new QPushButton(Money(preset));
    // With auto-default off, a focused preset never becomes the default button, so Return in the
    // stake box still triggers play_.
    b->setAutoDefault(false);
    b->setEnabled(!computer);
    connect(b, &QPushButton::clicked, this, [this, preset] { stake_box_->setValue(preset); });
    presets->addWidget(b);
  }
  auto* all = new QPushButton(QStringLiteral("Всё"));
  all->setObjectName("all");
  all->setAutoDefault(false);
  // With cash under 1000, MaxStake is 0, so "All" would only set an unplayable stake.
  all->setEnabled(!computer && MaxStake(cash_) > 0);
  connect(all, &QPushButton::clicked, this, [this] { stake_box_->setValue(MaxStake(cash_)); });
  presets->addWidget(all);

  message_ = new QLabel;
  message_->setObjectName("message");
  message_->setWordWrap(true);
  message_->setMinimumHeight(2 * message_->fontMetrics().lineSpacing());
  message_->setMinimumHeight(34);

  play_ = new QPushButton(QStringLiteral("Играть"));
  play_->setObjectName("play");
  play_->setDefault(true);
  pass_ = new QPushButton(QStringLiteral("Не играть"));
  pass_->setObjectName("pass");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(play_);
  buttons->addWidget(pass_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(cash);
  layout->addLayout(stake_row);
  layout->addLayout(presets);
  layout->addWidget(message_);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(play_, &QPushButton::clicked, this, &CasinoDialog::Play);
  // Passing leaves stake_ at 0, so WriteLastAnswers writes "Casino" 0.
  connect(pass_, &QPushButton::clicked, this, &QDialog::reject);
  // As high as the content needs, a message's lines kept free: no empty band.
  const int height =
      std::max(200, layout->hasHeightForWidth() ? layout->totalHeightForWidth(kSize.width())
                                                : layout->totalSizeHint().height());
  // PlaceAt fixes the size; for a 440-wide dialog it also offsets it (1015 - 440) / 2 = 287 from
  // the published left. RunModule's PlaceDialog runs afterwards and moves it over the main window,
  // so this position holds only when no such window is found.
  PlaceAt((1015 - kSize.width()) / 2, (707 - height) / 2, QSize(kSize.width(), height));
  // With the text selected, the first keystroke replaces the starting stake.
  stake_box_->setFocus();
  stake_box_->selectAll();

  // The person gets no input here. After kThinkMs (700 ms) the computer decides, and kShowMs (1300
  // ms) after that the dialog accepts itself.
  if (computer) {
    stake_box_->setEnabled(false);
    play_->setEnabled(false);
    pass_->setEnabled(false);
    message_->setText(QStringLiteral("Компьютер решает, играть ли…"));
    QTimer::singleShot(kThinkMs, this, &CasinoDialog::ComputerDecides);
  }
}

void CasinoDialog::Play() {
  // Commits the typed text, so the checked value is what the box shows.
  stake_box_->interpretText();
  const long long stake = stake_box_->value();
  const std::string refusal = Refusal(stake, cash_);
  // A refused stake keeps the dialog open and shows the reason in red. The person may correct the
  // stake or pass.
  if (!refusal.empty()) {
    message_->setStyleSheet("color: #b00000; font-weight: bold;");
    message_->setText(QString::fromStdString(refusal));
    return;
  }
  // The cast cannot overflow: Refusal has already held the stake to at most cash_, which is an
  // int.
  stake_ = static_cast<int>(stake);
  accept();
}

void CasinoDialog::ComputerDecides() {
  stake_ = ComputerStake(cash_);
  decided_ = true;
  message_->setStyleSheet("font-weight: bold;");
  if (stake_ > 0) {
    stake_box_->setValue(stake_);
    message_->setText(
        QStringLiteral("Компьютер играет на %1 (десятая часть его наличных).").arg(Money(stake_)));
  } else {
    message_->setText(QStringLiteral("Компьютер не играет: у него не больше 50 000."));
  }
  // accept() runs done() and so WriteLastAnswers, which keeps this stake because decided_ is set.
  QTimer::singleShot(kShowMs, this, &QDialog::accept);
}

void CasinoDialog::WriteLastAnswers(GameStore& store) {
  // Closed while the computer was still thinking: its rule decides all the same.
  if (computer_ && !decided_) stake_ = ComputerStake(cash_);
  store.WriteInt("Casino", stake_ > 0 ? 1 : 0);
  // On a pass, "Stavka" is not written and keeps whatever value it had.
  if (stake_ > 0) store.WriteInt("Stavka", stake_);
}

// RunModule opens the store, builds this dialog, places it and runs it modally.
void Run(std::uint32_t owner) {
  modules::RunModule(owner, [](QWidget* parent, GameStore& store) {
    return std::make_unique<CasinoDialog>(parent, store);
  });
}

}  // namespace kap::cardwin
