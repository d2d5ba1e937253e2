/*
 * Shows the acting player's strongbox and records how much is taken out of it. The constructor
 * reads from the store which player acts, whether that player is the computer, and what the box
 * holds. It then builds either an amount field with take buttons or, for an empty box or the
 * computer, a single close button. Take checks the amount with Refusal before accepting. For the
 * computer, a timer runs ComputerDecides, which closes the dialog on a second timer.
 * WriteLastAnswers writes the taken amount and the reduced content, and applies the computer's
 * rule itself if no decision was made yet.
 */
#include "modules/strongbox/strongbox_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "modules/strongbox/strongbox_take.h"

namespace kap::strongbox {

namespace {

constexpr QSize kSize(440, 180);

QString Money(long long amount) {
  // Groups digits with the Russian locale, the same locale the spin box uses, so one number reads
  // alike in both places.
  return QLocale(QLocale::Russian).toString(amount);
}

// A steel safe with a dial, drawn here rather than shipped.
QPixmap SafePicture() {
  // A fixed 100x100 canvas; every coordinate below is in that space.
  QPixmap picture(100, 100);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient steel(0, 0, 100, 100);
  steel.setColorAt(0, QColor(150, 155, 165));
  steel.setColorAt(1, QColor(70, 75, 85));
  p.setPen(QPen(QColor(40, 40, 45), 2));
  p.setBrush(steel);
  p.drawRoundedRect(QRectF(6, 6, 88, 84), 6, 6);
  p.setBrush(QColor(110, 115, 125));
  p.drawRoundedRect(QRectF(14, 14, 72, 68), 4, 4);
  p.setBrush(QColor(220, 220, 225));
  p.drawEllipse(QPointF(50, 48), 16, 16);
  p.setBrush(QColor(60, 60, 70));
  p.drawEllipse(QPointF(50, 48), 5, 5);
  // Twelve ticks, 30 degrees apart, each drawn from radius 13 to 16 around the dial centre at (50,
  // 48); save and restore undo the translate and rotate on every pass.
  for (int i = 0; i < 12; ++i) {
    p.save();
    p.translate(50, 48);
    p.rotate(30 * i);
    p.drawLine(QPointF(0, -13), QPointF(0, -16));
    p.restore();
  }
  p.setBrush(QColor(40, 40, 45));
  p.drawRect(QRectF(16, 90, 12, 6));
  p.drawRect(QRectF(72, 90, 12, 6));
  return picture;
}

}  // namespace

StrongboxDialog::StrongboxDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
  setWindowTitle(QStringLiteral("Сейф"));
  // Any Gamer value other than 2 counts as player 1.
  player_ = store.ReadInt("Gamer") == 2 ? 2 : 1;
  // Only player 2 can be the computer, and a missing Computer value means a person.
  computer_ = player_ == 2 && store.HasValue("Computer") && store.ReadFlag("Computer");
  const bool computer = computer_;
  const char* box = player_ == 1 ? "Saf1" : "Saf2";
  // A missing box value reads as 0 and a negative one is raised to 0, so content_ is never below
  // zero.
  content_ = store.HasValue(box) ? std::max(0, store.ReadInt(box)) : 0;

  auto* picture = new QLabel;
  picture->setPixmap(SafePicture());
  auto* title =
      new QLabel(computer ? QStringLiteral("Сейф компьютера") : QStringLiteral("Ваш сейф"));
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 5);
  big.setBold(true);
  title->setFont(big);
  auto* held = new QLabel(content_ > 0 ? QStringLiteral("В сейфе: <b>%1</b>").arg(Money(content_))
                                       : QStringLiteral("Сейф пуст."));
  held->setObjectName("content");
  message_ = new QLabel;
  message_->setObjectName("message");
  message_->setWordWrap(true);
  auto* words = new QVBoxLayout;
  words->addWidget(title);
  words->addWidget(held);

  auto* take = new QPushButton(QStringLiteral("Взять"));
  take->setObjectName("take");
  auto* all = new QPushButton(QStringLiteral("Взять всё"));
  all->setObjectName("all");
  // Keeps this button from becoming the one Return presses when it gains focus, so Return stays on
  // Take.
  all->setAutoDefault(false);
  auto* leave =
      new QPushButton(content_ > 0 ? QStringLiteral("Ничего не брать") : QStringLiteral("Закрыть"));
  leave->setObjectName("leave");
  amount_ = new QSpinBox(this);  // owned even when the empty box leaves it out of the layout
  amount_->setObjectName("amount");
  amount_->setLocale(QLocale(QLocale::Russian));
  amount_->setGroupSeparatorShown(true);
  amount_->setRange(-999999999, 999999999);  // bad amounts are refused in words
  amount_->setSingleStep(1000);
  // Starts at the whole content, so pressing Return straight away takes everything.
  amount_->setValue(content_);
  // The computer takes everything itself: no amount to show it choosing.
  if (content_ > 0 && !computer) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Взять из сейфа:"));
    label->setBuddy(amount_);
    row->addWidget(label);
    row->addWidget(amount_, 1);
    words->addLayout(row);
    // Return in the amount field then presses Take.
    take->setDefault(true);
  } else {
    // Empty box or computer: only the leave button stays, relabelled as a close button and made
    // the default so Return shuts the dialog.
    amount_->hide();
    take->hide();
    all->hide();
    leave->setText(QStringLiteral("Закрыть"));
    leave->setDefault(true);
  }
  words->addWidget(message_);
  words->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(picture, 0, Qt::AlignTop);
  body->addLayout(words, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(take);
  buttons->addWidget(all);
  buttons->addWidget(leave);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
  connect(take, &QPushButton::clicked, this, &StrongboxDialog::Take);
  // Filling the field with the full content first lets Take check and record it exactly like a
  // typed amount.
  connect(all, &QPushButton::clicked, this, [this] {
    amount_->setValue(content_);
    Take();
  });
  // Leaving rejects with taken_ still 0, so nothing comes out of the box.
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  PlaceAt((1015 - kSize.width()) / 2, (707 - kSize.height()) / 2, kSize);
  amount_->setFocus();
  amount_->selectAll();

  // For the computer every control is disabled so nobody can act for it, and its choice arrives
  // after kThinkMs.
  if (computer) {
    for (QWidget* w : {static_cast<QWidget*>(amount_), static_cast<QWidget*>(take),
                       static_cast<QWidget*>(all), static_cast<QWidget*>(leave)}) {
      w->setEnabled(false);
    }
    message_->setText(QStringLiteral("Компьютер открывает сейф…"));
    QTimer::singleShot(kThinkMs, this, &StrongboxDialog::ComputerDecides);
  }
}

void StrongboxDialog::Take() {
  // Commits any half-typed text to the value before value() is read, so the last keystrokes count.
  amount_->interpretText();
  const long long amount = amount_->value();
  // Any amount outside 0..content_ gets a refusal, shown in red while the dialog stays open.
  // Example: with 60000 in the box, 70000 is refused and 25000 is taken.
  const std::string refusal = Refusal(amount, content_);
  if (!refusal.empty()) {
    message_->setStyleSheet("color: #b00000; font-weight: bold;");
    message_->setText(QString::fromStdString(refusal));
    return;
  }
  // The narrowing keeps the value, because amount now lies between 0 and content_, which is an
  // int.
  taken_ = static_cast<int>(amount);
  accept();
}

void StrongboxDialog::ComputerDecides() {
  // decided_ tells WriteLastAnswers that taken_ is final and need not be worked out again.
  taken_ = ComputerTakes(content_);
  decided_ = true;
  message_->setStyleSheet("font-weight: bold;");
  // The amount is on show already ("В сейфе: …").
  message_->setText(taken_ > 0 ? QStringLiteral("Компьютер забирает всё.")
                               : QStringLiteral("Забирать нечего."));
  // Leaves the message up for kShowMs before closing the dialog.
  QTimer::singleShot(kShowMs, this, &QDialog::accept);
}

void StrongboxDialog::WriteLastAnswers(GameStore& store) {
  // Closed while the computer was still thinking: its rule decides all the same.
  if (computer_ && !decided_) taken_ = ComputerTakes(content_);
  // The taken amount is written every time: 0 when nothing was taken or the dialog was left.
  store.WriteInt(player_ == 1 ? "SafPutOut1" : "SafPutOut2", taken_);
  // The box is rewritten only when money left it; for example 60000 with 25000 taken writes 35000.
  if (taken_ > 0) store.WriteInt(player_ == 1 ? "Saf1" : "Saf2", content_ - taken_);
}

void Run(std::uint32_t owner) {
  // RunModule receives a factory and builds the dialog with the parent and store it supplies.
  modules::RunModule(owner, [](QWidget* parent, GameStore& store) {
    return std::make_unique<StrongboxDialog>(parent, store);
  });
}

}  // namespace kap::strongbox
