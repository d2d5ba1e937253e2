/*
 * Builds and runs a modal dialog that shows the game's surprise text beside a painted gift
 * picture. The constructor reads the acting player, the computer flag and the text from the store.
 * ShownText turns the game's line breaks into newlines and puts a default title in place of empty
 * text. The dialog keeps a width of 500, takes its height from the laid-out content and is centred
 * in a 1015 by 707 area. When player 2 is the computer, a one-second timer counts down on the
 * button and Tick accepts the dialog at zero. Otherwise the person closes it. Run hands the
 * dialog's factory to the shared module runner.
 */
#include "modules/luckybox/surprise_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kap::luckybox {

namespace {

constexpr QSize kSize(500, 300);

// A gift box with a question mark, drawn here rather than shipped.
QPixmap GiftPicture() {
  QPixmap picture(110, 120);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor box(40, 110, 200), ribbon(230, 190, 30);
  p.setPen(QPen(box.darker(150), 2));
  p.setBrush(box);
  p.drawRoundedRect(QRectF(12, 52, 86, 62), 4, 4);
  p.setBrush(box.lighter(120));
  p.drawRoundedRect(QRectF(6, 38, 98, 18), 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(ribbon);
  p.drawRect(QRectF(48, 38, 14, 76));
  QPainterPath bow;
  bow.moveTo(55, 38);
  bow.cubicTo(30, 10, 18, 36, 55, 38);
  bow.moveTo(55, 38);
  bow.cubicTo(80, 10, 92, 36, 55, 38);
  p.setPen(QPen(ribbon.darker(130), 2));
  p.drawPath(bow);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(40);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(12, 56, 34, 58), Qt::AlignCenter, "?");
  p.drawText(QRectF(64, 56, 34, 58), Qt::AlignCenter, "!");
  return picture;
}

}  // namespace

// "\r\n" is replaced before a lone "\r" so that one pair gives one break, not two. Text that trims
// to nothing shows the default title.
QString ShownText(const std::string& stored) {
  QString text = QString::fromStdString(stored);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text = text.trimmed();
  return text.isEmpty() ? QStringLiteral("Сюрприз!") : text;
}

SurpriseDialog::SurpriseDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
  setWindowTitle(QStringLiteral("Сюрприз"));
  // A missing Gamer or Computer value counts as a person.
  const bool computer = store.HasValue("Gamer") && store.ReadInt("Gamer") == 2 &&
                        store.HasValue("Computer") && store.ReadFlag("Computer");

  auto* picture = new QLabel;
  picture->setPixmap(GiftPicture());
  picture->setAlignment(Qt::AlignTop);
  auto* title =
      new QLabel(computer ? QStringLiteral("Сюрприз для компьютера!") : QStringLiteral("Сюрприз!"));
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 5);
  big.setBold(true);
  title->setFont(big);
  auto* text = new QLabel(ShownText(store.ReadText("SurpriseText")));
  text->setObjectName("text");
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont body = text->font();
  body.setPointSize(body.pointSize() + 1);
  text->setFont(body);
  auto* words = new QVBoxLayout;
  words->addWidget(title);
  words->addWidget(text, 1);
  auto* body_row = new QHBoxLayout;
  body_row->addWidget(picture);
  body_row->addLayout(words, 1);

  ok_ = new QPushButton(QStringLiteral("Понятно"));
  ok_->setObjectName("ok");
  // As the default button it is pressed by Enter.
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body_row, 1);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  // As high as the content needs, a message's lines kept free: no empty band.
  const int height =
      std::max(170, layout->hasHeightForWidth() ? layout->totalHeightForWidth(kSize.width())
                                                : layout->totalSizeHint().height());
  // The x position is (1015 - 500) / 2 = 257. The height is at least 170, so a 200-pixel-high
  // dialog sits at y = 253.
  PlaceAt((1015 - kSize.width()) / 2, (707 - height) / 2, QSize(kSize.width(), height));

  if (computer) {
    countdown_ = new QTimer(this);
    connect(countdown_, &QTimer::timeout, this, &SurpriseDialog::Tick);
    countdown_->start(1000);
    ok_->setText(QStringLiteral("Понятно (%1)").arg(left_));
  }
}

// Decrements before checking: starting from 4, the first three ticks show 3, 2 and 1, and the
// fourth, about four seconds in, accepts the dialog.
void SurpriseDialog::Tick() {
  if (--left_ <= 0) {
    countdown_->stop();
    accept();
    return;
  }
  ok_->setText(QStringLiteral("Понятно (%1)").arg(left_));
}

void Run(std::uint32_t owner) {
  modules::RunModule(owner, [](QWidget* parent, GameStore& store) {
    return std::make_unique<SurpriseDialog>(parent, store);
  });
}

}  // namespace kap::luckybox
