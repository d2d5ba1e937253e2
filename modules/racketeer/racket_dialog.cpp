/*
 * Shows the racket demand from "Obrok" and the guards from "Protection", then takes the answer:
 * pay, or send a guard when there is one. When player 2 is the computer, both buttons are off;
 * ComputerDecides picks by ComputerAnswer after kThinkMs and accepts after kShowMs. Escape is
 * swallowed. WriteLastAnswers settles the answer and writes both values back.
 */
#include "modules/racketeer/racket_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kap::racketeer {

namespace {

constexpr QSize kSize(460, 230);

QString Money(long long amount) {
  return QLocale(QLocale::Russian).toString(amount);
}

// A man in a hat and dark glasses, drawn here rather than shipped.
QPixmap MobsterPicture() {
  // Each shape is painted over the ones before it on a transparent 100 by 120 pixmap, so the order
  // of the calls sets what stays visible.
  QPixmap picture(100, 120);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(35, 35, 40));
  QPainterPath coat;
  coat.moveTo(8, 120);
  coat.cubicTo(10, 84, 30, 78, 50, 78);
  coat.cubicTo(70, 78, 90, 84, 92, 120);
  p.drawPath(coat);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(42, 80), QPointF(58, 80), QPointF(50, 104)}));
  p.setBrush(QColor(170, 20, 20));
  p.drawPolygon(QPolygonF({QPointF(48, 82), QPointF(52, 82), QPointF(54, 100), QPointF(46, 100)}));
  p.setBrush(QColor(225, 190, 160));
  p.drawEllipse(QRectF(30, 36, 40, 46));
  p.setBrush(QColor(20, 20, 20));
  p.drawRoundedRect(QRectF(34, 52, 14, 8), 3, 3);
  p.drawRoundedRect(QRectF(52, 52, 14, 8), 3, 3);
  p.drawRect(QRectF(46, 54, 8, 2));
  p.drawEllipse(QRectF(14, 34, 72, 12));
  p.drawRoundedRect(QRectF(28, 12, 44, 28), 8, 8);
  p.setBrush(QColor(120, 20, 20));
  p.drawRect(QRectF(28, 32, 44, 5));
  return picture;
}

}  // namespace

RacketDialog::RacketDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
  setWindowTitle(QStringLiteral("Мафия"));
  // Negative values read as 0, and a missing "Protection" means no guards.
  asked_.demand = std::max(0, store.ReadInt("Obrok"));
  asked_.guards = store.HasValue("Protection") ? std::max(0, store.ReadInt("Protection")) : 0;
  // Each key is checked with HasValue before it is read; a missing key means a person answers.
  computer_ = store.HasValue("Gamer") && store.ReadInt("Gamer") == 2 &&
              store.HasValue("Computer") && store.ReadFlag("Computer");
  const bool computer = computer_;

  auto* picture = new QLabel;
  picture->setPixmap(MobsterPicture());
  auto* title = new QLabel(QStringLiteral("Мафия"));
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 5);
  big.setBold(true);
  title->setFont(big);
  auto* text =
      new QLabel(QStringLiteral("%1 пришли вежливые люди в шляпах и требуют <b>%2</b> "
                                "за «спокойствие».")
                     .arg(computer ? QStringLiteral("К компьютеру") : QStringLiteral("К Вам"))
                     .arg(Money(asked_.demand)));
  text->setWordWrap(true);
  QString guard_text;
  // The wording depends on whether guards exist and on who answers. The count appears in bold.
  if (asked_.guards > 0) {
    guard_text = QStringLiteral("%1: <b>%2</b>. Один из них может выпроводить гостей.")
                     .arg(computer ? QStringLiteral("Охранников у компьютера")
                                   : QStringLiteral("Ваших охранников"))
                     .arg(asked_.guards);
  } else {
    guard_text = computer ? QStringLiteral("Охраны у компьютера нет.")
                          : QStringLiteral("Охраны у Вас нет — придётся платить.");
  }
  auto* guards = new QLabel(guard_text);
  guards->setObjectName("guards");
  guards->setWordWrap(true);
  message_ = new QLabel;
  message_->setObjectName("message");
  message_->setWordWrap(true);
  message_->setMinimumHeight(2 * message_->fontMetrics().lineSpacing());
  auto* words = new QVBoxLayout;
  words->addWidget(title);
  words->addWidget(text);
  words->addWidget(guards);
  words->addWidget(message_);
  words->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(picture, 0, Qt::AlignTop);
  body->addLayout(words, 1);

  pay_ = new QPushButton(QStringLiteral("Заплатить %1").arg(Money(asked_.demand)));
  pay_->setObjectName("pay");
  guard_ = new QPushButton(QStringLiteral("Послать охранника"));
  guard_->setObjectName("guard");
  // Without guards only Pay can be pressed, and Pay is then the default, so Return pays. With
  // guards, Return sends one.
  guard_->setEnabled(asked_.guards > 0);
  (asked_.guards > 0 ? guard_ : pay_)->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(guard_);
  buttons->addWidget(pay_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
  connect(pay_, &QPushButton::clicked, this, [this] { Choose(Answer::Pay); });
  connect(guard_, &QPushButton::clicked, this, [this] { Choose(Answer::SendGuard); });
  // As high as the content needs, a message's lines kept free: no empty band.
  const int height =
      std::max(150, layout->hasHeightForWidth() ? layout->totalHeightForWidth(kSize.width())
                                                : layout->totalSizeHint().height());
  // x is (1015 - 460) / 2 = 277, and y centres the computed height, which is at least 150.
  PlaceAt((1015 - kSize.width()) / 2, (707 - height) / 2, QSize(kSize.width(), height));

  // Both buttons stay off, so the answer comes from ComputerDecides or, if the dialog closes
  // first, from WriteLastAnswers.
  if (computer) {
    pay_->setEnabled(false);
    guard_->setEnabled(false);
    message_->setText(QStringLiteral("Компьютер решает…"));
    QTimer::singleShot(kThinkMs, this, &RacketDialog::ComputerDecides);
  }
}

// Escape never reaches QDialog's handler, so it cannot reject; other keys are handled as usual.
void RacketDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;  // the mafia does not take no for an answer
  ModuleDialog::keyPressEvent(event);
}

void RacketDialog::Choose(Answer answer) {
  // answer_ is set before accept so that WriteLastAnswers sees the choice.
  answer_ = answer;
  accept();
}

void RacketDialog::ComputerDecides() {
  answer_ = ComputerAnswer(asked_);
  // decided_ stops WriteLastAnswers from deciding again.
  decided_ = true;
  message_->setStyleSheet("font-weight: bold;");
  message_->setText(answer_ == Answer::SendGuard
                        ? QStringLiteral("Компьютер посылает охранника — платить не нужно.")
                        : QStringLiteral("Компьютер платит %1.").arg(Money(asked_.demand)));
  // The decision stays on screen for kShowMs before the dialog accepts.
  QTimer::singleShot(kShowMs, this, &QDialog::accept);
}

void RacketDialog::WriteLastAnswers(GameStore& store) {
  // Closed while the computer was still thinking: its rule decides all the same.
  if (computer_ && !decided_) answer_ = ComputerAnswer(asked_);
  // Pay writes the demand back unchanged. Sending a guard with a demand of 5000 and 2 guards
  // writes Obrok 0 and Protection 1.
  const Racket settled = Settle(asked_, answer_);
  store.WriteInt("Obrok", settled.demand);
  store.WriteInt("Protection", settled.guards);
}

void Run(std::uint32_t owner) {
  // Passes RunModule the owner handle and a factory that builds the dialog.
  modules::RunModule(owner, [](QWidget* parent, GameStore& store) {
    return std::make_unique<RacketDialog>(parent, store);
  });
}

}  // namespace kap::racketeer
