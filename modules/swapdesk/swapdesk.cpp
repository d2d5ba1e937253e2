// The firm exchange the computer offers in the final phase: the person
// accepts or declines; on accept the settlement of swap_rule.h is written.
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdint>
#include <memory>

#include "bridge/module_abi.h"
#include "modules/common/module_skeleton.h"
#include "modules/swapdesk/swap_rule.h"

namespace kap::swapdesk {
namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 270;

QString MoneyText(std::int64_t value) {
  return QLocale(QLocale::Russian).toString(static_cast<qlonglong>(value));
}

// A missing value and a StoreError both fall back, so an absent or unreadable figure does not
// throw out of the dialog.
std::int64_t ReadIntOr(const GameStore& store, const char* name, std::int64_t fallback) {
  try {
    return store.HasValue(name) ? store.ReadInt(name) : fallback;
  } catch (const StoreError&) {
    return fallback;
  }
}

// Two firm cards with the arrows of the swap between them.
class SwapPicture : public QWidget {
 public:
  // Keeps its own copy of the offer, so later changes to the dialog's offer_ do not reach the
  // picture.
  SwapPicture(const SwapOffer& offer, QWidget* parent) : QWidget(parent), offer_(offer) {
    setFixedSize(kWidth - 40, 130);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int card_w = 170;
    const QRectF left(4, 8, card_w, 114);
    // Cards sit 4 px in from each side. With the fixed width of kWidth - 40 = 460, the right card
    // starts at 460 - 170 - 4 = 286.
    const QRectF right(width() - card_w - 4, 8, card_w, 114);
    DrawCard(p, left, QColor(0x2e, 0x9e, 0x3c), QStringLiteral("Вы отдаёте"), offer_.firm1,
             offer_.price1);
    DrawCard(p, right, QColor(0xc0, 0x30, 0x30), QStringLiteral("Вы получаете"), offer_.firm2,
             offer_.price2);
    // Two arrows: the upper one carries player 1's firm across, the lower one back.
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 3));
    // Arrow ends stay 12 px clear of the cards.
    const qreal x0 = left.right() + 12, x1 = right.left() - 12;
    DrawArrow(p, QPointF(x0, 48), QPointF(x1, 48));
    DrawArrow(p, QPointF(x1, 82), QPointF(x0, 82));
  }

 private:
  static void DrawArrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    // dir points the head back toward the start: -1 for a rightward arrow, so its barbs sit 10 px
    // left of the tip.
    const qreal dir = to.x() > from.x() ? -1 : 1;
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to + QPointF(dir * 10, -6));
    head.lineTo(to + QPointF(dir * 10, 6));
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
  }

  static void DrawCard(QPainter& p, const QRectF& r, const QColor& colour, const QString& caption,
                       const std::string& firm, std::int64_t price) {
    p.setPen(QPen(colour.darker(130), 2));
    p.setBrush(QColor(0xfb, 0xf8, 0xee));
    p.drawRoundedRect(r, 10, 10);
    const QRectF band(r.left(), r.top(), r.width(), 26);
    QPainterPath band_path;
    band_path.addRoundedRect(band, 10, 10);
    p.fillPath(band_path, colour);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(band, Qt::AlignCenter, caption);
    p.setPen(QColor(0x22, 0x22, 0x22));
    // Enlarged by 1.2 for the firm name; the division further down returns to the caption size for
    // the price line.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    p.setFont(f);
    // The firm name fills the space between the band and the price line and wraps if it is long.
    p.drawText(r.adjusted(8, 30, -8, -34), Qt::AlignCenter | Qt::TextWordWrap,
               QString::fromStdString(firm));
    f.setBold(false);
    f.setPointSizeF(f.pointSizeF() / 1.2);
    p.setFont(f);
    p.drawText(r.adjusted(8, 0, -8, -8), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("цена %1").arg(MoneyText(price)));
  }

  SwapOffer offer_;
};

class SwapDeskDialog : public modules::ModuleDialog {
 public:
  // Reads the offer once; cash and capital are read afresh through CurrentMoney each time they are
  // needed.
  SwapDeskDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
    setWindowTitle(QStringLiteral("Обмен фирмами"));
    offer_.firm1 = store.ReadText("Firm1");
    offer_.firm2 = store.ReadText("Firm2");
    // Missing prices read as 0, which OfferProblem refuses, so such an offer is shown as
    // impossible.
    offer_.price1 = ReadIntOr(store, "PriceFirm1", 0);
    offer_.price2 = ReadIntOr(store, "PriceFirm2", 0);

    auto* title = new QLabel(QStringLiteral("Компьютер предлагает обменяться фирмами"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);

    terms_ = new QLabel(this);
    terms_->setObjectName(QStringLiteral("terms"));
    terms_->setAlignment(Qt::AlignCenter);
    terms_->setWordWrap(true);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    // Reasons are shown as plain text, so nothing in them is read as markup.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setAlignment(Qt::AlignCenter);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));

    accept_ = new QPushButton(QStringLiteral("Принять обмен"), this);
    accept_->setObjectName(QStringLiteral("accept"));
    decline_ = new QPushButton(QStringLiteral("Отказаться"), this);
    decline_->setObjectName(QStringLiteral("decline"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_);
    buttons->addWidget(decline_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(new SwapPicture(offer_, this), 0, Qt::AlignHCenter);
    layout->addWidget(terms_);
    layout->addWidget(problem_);
    layout->addStretch();
    layout->addLayout(buttons);

    // Accepting goes through TryAccept, which checks again with current figures; declining rejects
    // with accepted_ still false.
    connect(accept_, &QPushButton::clicked, this, [this] { TryAccept(); });
    connect(decline_, &QPushButton::clicked, this, [this] { reject(); });
    // Runs after the buttons exist, because it enables, focuses and sets the default among them.
    ShowTerms();
    PlaceAt((1015 - kWidth) / 2, (707 - kHeight) / 2, QSize(kWidth, kHeight));
  }

 protected:
  void WriteLastAnswers(GameStore& store) override {
    if (!accepted_) return;  // "exchng" stays 0: nothing changes
    // The figures are read again now: the game keeps publishing them while
    // the dialog is open, and the answer must match the latest ones.
    const auto result = Settle(offer_, CurrentMoney());
    const auto* s = std::get_if<Settlement>(&result);
    // If the latest figures no longer allow the swap, nothing is written, just as on a decline.
    if (s == nullptr) return;
    // The cash totals fit these casts because Settle refused any total outside the 32-bit range.
    store.WriteInt("NAL1", static_cast<std::int32_t>(s->after.cash1));
    store.WriteInt("NAL2", static_cast<std::int32_t>(s->after.cash2));
    store.WriteInt("KAP1", static_cast<std::int32_t>(s->after.capital1));
    store.WriteInt("KAP2", static_cast<std::int32_t>(s->after.capital2));
    // exchng is set only after all four figures have been written.
    store.WriteInt("exchng", 1);
  }

 private:
  // Each figure defaults to 0 when it is missing or unreadable.
  Money CurrentMoney() {
    return {ReadIntOr(Store(), "NAL1", 0), ReadIntOr(Store(), "NAL2", 0),
            ReadIntOr(Store(), "KAP1", 0), ReadIntOr(Store(), "KAP2", 0)};
  }

  // Shows the terms for the current figures, or disables accept and explains why not. Example:
  // price1 30000, price2 50000 and cash 40000 mean player 1 pays 20000 and cash goes from 40000 to
  // 20000.
  void ShowTerms() {
    const Money before = CurrentMoney();
    const auto result = Settle(offer_, before);
    if (const auto* why = std::get_if<std::string>(&result)) {
      problem_->setText(QString::fromStdString(*why));
      accept_->setEnabled(false);
      decline_->setDefault(true);  // Enter then closes the offer
      decline_->setFocus();
      terms_->setText(QStringLiteral("Обмен невозможен."));
      return;
    }
    const Settlement& s = std::get<Settlement>(result);
    QString line;
    if (s.player1_pays > 0) {
      line = QStringLiteral("Вы доплачиваете разницу в цене: <b>%1</b>")
                 .arg(MoneyText(s.player1_pays));
    } else if (s.player1_pays < 0) {
      line = QStringLiteral("Компьютер доплачивает Вам разницу в цене: <b>%1</b>")
                 .arg(MoneyText(-s.player1_pays));
    } else {
      line = QStringLiteral("Цены равны: обмен без доплаты.");
    }
    // Only player 1's cash change is shown; the capital is stated unchanged because Settle copies
    // it through.
    terms_->setText(line + QStringLiteral("<br>Ваши деньги: %1 → %2. Капитал не меняется.")
                               .arg(MoneyText(before.cash1), MoneyText(s.after.cash1)));
    accept_->setDefault(true);
    accept_->setFocus();
  }

  void TryAccept() {
    // Figures may have changed since ShowTerms, so the check is repeated; a refusal now keeps the
    // dialog open with the reason.
    const auto result = Settle(offer_, CurrentMoney());
    if (const auto* why = std::get_if<std::string>(&result)) {
      problem_->setText(QString::fromStdString(*why));
      return;
    }
    accepted_ = true;
    accept();
  }

  SwapOffer offer_;
  QLabel* terms_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* decline_ = nullptr;
  bool accepted_ = false;
};

}  // namespace
}  // namespace kap::swapdesk

// The C-linkage export the game calls; RunModule builds the dialog through the factory.
extern "C" KAP_EXPORT void OfferSwap(uint32_t owner) {
  kap::modules::RunModule(owner, [](QWidget* parent, kap::GameStore& store) {
    return std::make_unique<kap::swapdesk::SwapDeskDialog>(parent, store);
  });
}
// Registers OfferSwap as module 27.
KAP_MODULE(27, OfferSwap)
