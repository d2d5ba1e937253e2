/*
 * Lets the player whose turn "Gamer" names hand cash to the opponent. The constructor reads the
 * turn, the computer flag and that player's "NAL1" or "NAL2" cash, then builds the form; when the
 * giver is the computer, it locks every control and closes itself after kShowMs. Send checks the
 * typed amount with Refusal and either shows the refusal in red or stores the amount and accepts.
 * WriteLastAnswers then writes amount_ to "MoneyToCompetitor" and, when player 1 gives to the
 * computer, adds it to the running "payoverToComp" total.
 */
#include "modules/payover/transfer_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "modules/payover/transfer_amount.h"

namespace kap::payover {

namespace {

constexpr QSize kSize(400, 230);

QString Money(long long amount) {
  return QLocale(QLocale::Russian).toString(amount);
}

// Reads "Name1" or "Name2". An empty name falls back to a numbered player label, so player 2 with
// no name gets the label ending in 2.
QString NameOf(GameStore& store, int player) {
  const QString name = QString::fromStdString(store.ReadText(player == 1 ? "Name1" : "Name2"));
  return name.isEmpty() ? QStringLiteral("Игрок %1").arg(player) : name;
}

}  // namespace

TransferDialog::TransferDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
  setWindowTitle(QStringLiteral("Перевод сопернику"));
  // Any "Gamer" value other than 2 counts as player 1, so 3 - player_ below names the other side:
  // 1 gives 2, and 2 gives 1.
  player_ = store.ReadInt("Gamer") == 2 ? 2 : 1;
  // HasValue is checked first, so a store without "Computer" means a game between two people.
  const bool vs_computer = store.HasValue("Computer") && store.ReadFlag("Computer");
  const bool computer_gives = vs_computer && player_ == 2;
  to_computer_ = vs_computer && player_ == 1;
  cash_ = store.ReadInt(player_ == 1 ? "NAL1" : "NAL2");

  auto* title = new QLabel(QStringLiteral("Перевод денег сопернику"));
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  title->setFont(big);
  amount_box_ = new QSpinBox;
  amount_box_->setObjectName("amount");
  amount_box_->setLocale(QLocale(QLocale::Russian));
  amount_box_->setGroupSeparatorShown(true);
  amount_box_->setRange(-999999999, 999999999);  // bad amounts are refused in words
  amount_box_->setSingleStep(1000);
  amount_box_->setValue(0);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("От кого:"), new QLabel(NameOf(store, player_)));
  form->addRow(QStringLiteral("Кому:"),
               new QLabel(QStringLiteral("<b>%1</b>").arg(NameOf(store, 3 - player_))));
  form->addRow(QStringLiteral("Ваши наличные:"), new QLabel(Money(cash_)));
  form->addRow(QStringLiteral("&Сумма:"), amount_box_);
  message_ = new QLabel;
  message_->setObjectName("message");
  message_->setWordWrap(true);
  message_->setMinimumHeight(2 * message_->fontMetrics().lineSpacing());

  auto* send = new QPushButton(QStringLiteral("Перевести"));
  send->setObjectName("send");
  send->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"));
  cancel->setObjectName("cancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(send);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(form);
  layout->addWidget(message_);
  layout->addStretch();
  layout->addLayout(buttons);
  connect(send, &QPushButton::clicked, this, &TransferDialog::Send);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // As high as the content needs, a message's lines kept free: no empty band.
  const int height =
      std::max(150, layout->hasHeightForWidth() ? layout->totalHeightForWidth(kSize.width())
                                                : layout->totalSizeHint().height());
  // The width is fixed at 400, so x works out as (1015 - 400) / 2 = 307. y centres the computed
  // height the same way: a height of 230 gives 238.
  PlaceAt((1015 - kSize.width()) / 2, (707 - height) / 2, QSize(kSize.width(), height));
  amount_box_->setFocus();
  amount_box_->selectAll();

  // With no cash the form is locked and Cancel becomes the default, so Return closes without a
  // transfer. Refusal with amount 0 supplies the wording.
  if (cash_ < 1) {
    send->setEnabled(false);
    amount_box_->setEnabled(false);
    cancel->setDefault(true);
    message_->setText(QString::fromStdString(Refusal(0, cash_)));
  }
  if (computer_gives) {
    // The computer's rule: it hands nothing to its opponent.
    send->setEnabled(false);
    cancel->setEnabled(false);
    amount_box_->setEnabled(false);
    message_->setStyleSheet("font-weight: bold;");
    message_->setText(QStringLiteral("Компьютер денег не дарит."));
    // This runs after the cash check, so its text replaces any refusal. amount_ stays 0 when the
    // timer rejects.
    QTimer::singleShot(kShowMs, this, &QDialog::reject);
  }
}

void TransferDialog::Send() {
  // Commits text still being edited, so a typed amount counts even if the box has not parsed it
  // yet.
  amount_box_->interpretText();
  const long long amount = amount_box_->value();
  const std::string refusal = Refusal(amount, cash_);
  if (!refusal.empty()) {
    message_->setStyleSheet("color: #b00000; font-weight: bold;");
    message_->setText(QString::fromStdString(refusal));
    return;
  }
  // The cast cannot lose digits, because the box's range keeps the value within int.
  amount_ = static_cast<int>(amount);
  accept();
}

void TransferDialog::WriteLastAnswers(GameStore& store) {
  store.WriteInt("MoneyToCompetitor", amount_);
  // Only positive transfers from player 1 to the computer are totalled, and a missing
  // "payoverToComp" starts from 0.
  if (to_computer_ && amount_ > 0) {
    const int total = store.HasValue("payoverToComp") ? store.ReadInt("payoverToComp") : 0;
    store.WriteInt("payoverToComp", AddToTotal(total, amount_));
  }
}

void Run(std::uint32_t owner) {
  modules::RunModule(owner, [](QWidget* parent, GameStore& store) {
    return std::make_unique<TransferDialog>(parent, store);
  });
}

}  // namespace kap::payover
