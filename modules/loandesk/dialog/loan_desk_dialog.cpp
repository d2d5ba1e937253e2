/*
 * Builds the loan desk's frameless window from widgets at fixed positions and keeps it a mirror of
 * the LoanDesk model's view. Every press goes through Act, which runs the model call under
 * RunGuarded, redraws with Refresh and ends the dialog once the model has closed or a call has
 * thrown. The pacing's before-wait hook also calls Refresh, so steps the model takes during its
 * waits are painted while that wait's local event loop runs. Input to every child widget passes
 * through eventFilter: it is dropped while InputBlocked holds, and Enter is routed to the list,
 * the amount field or a button. The model is entered in the constructor but shown only from a zero
 * timer after the first show event.
 */
#include "modules/loandesk/dialog/loan_desk_dialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace kap::modules {

namespace {

// Fixed window size; the title spans its full width.
constexpr QSize kSize{429, 501};

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name != nullptr) label->setObjectName(QString::fromLatin1(name));
  return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Enter is the dialog's to route, never a default button's.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// The event kinds treated as user input, which eventFilter drops while InputBlocked holds.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
      return true;
    default:
      return false;
  }
}

}  // namespace

// pacing_ and wave_player_ are declared before model_, so both exist when model_ is constructed
// with them.
LoanDeskDialog::LoanDeskDialog(QWidget* owner, GameStore& store, const LoanDeskOptions& options)
    : ModuleDialog(owner, store),
      pacing_(options.pause_scale),
      wave_player_(this),
      model_(store, pacing_, options.sound != nullptr ? *options.sound : wave_player_) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setObjectName(QStringLiteral("LoanDesk"));
  // Entered before the first Refresh, so the view read there and for the window's position is the
  // entered state.
  model_.Enter();
  Build();
  // Installed only after Build, because Refresh dereferences the widgets Build creates; waits
  // during Enter therefore do not refresh.
  pacing_.SetBeforeWait([this] { Refresh(); });
  Refresh();
  const LoanDesk::View& view = model_.GetView();
  setFixedSize(kSize);
  move(view.left, view.top);
  // In repayment mode focus goes to the pay-all button when enabled, else to exit; otherwise to
  // the size list.
  if (view.repayment_panel) {
    (pay_all_->isEnabled() ? pay_all_ : exit_)->setFocus();
  } else {
    list_->setFocus();
  }
}

void LoanDeskDialog::Build() {
  setStyleSheet(QStringLiteral(
      "QLabel { color: #f4ecd0; }"
      "QLabel#title { color: #ffd75e; font-size: 20px; font-weight: bold; }"
      "QLabel#rate { color: #ff6a5a; font-size: 22px; font-weight: bold; }"
      "QLabel#cash, QLabel[figure=\"true\"] { color: #ffd75e; font-weight: bold; }"
      "QLabel#heading { color: #ffd75e; font-size: 18px; font-weight: bold; }"
      "QFrame#repayment { background: rgba(6, 28, 48, 215); border: 1px solid #c9a43a; "
      "border-radius: 6px; }"
      "QListWidget { background: #fdf8e6; color: #1d2b3a; font-size: 14px; font-weight: bold; }"
      "QListWidget::item:selected { background: #1f6f8b; color: white; }"));

  auto* title = MakeLabel(this, QStringLiteral("КРЕДИТНЫЙ ОТДЕЛ"), "title");
  title->setAlignment(Qt::AlignCenter);
  title->setGeometry(0, 10, kSize.width(), 30);

  MakeLabel(this, QStringLiteral("Ваши наличные:"))->setGeometry(20, 50, 130, 22);
  cash_ = MakeLabel(this, QStringLiteral("000000"), "cash");
  cash_->setGeometry(150, 50, 200, 22);

  rate_line_ = new QWidget(this);
  rate_line_->setObjectName(QStringLiteral("rateLine"));
  rate_line_->setGeometry(20, 78, 389, 30);
  auto* rate_row = new QHBoxLayout(rate_line_);
  rate_row->setContentsMargins(0, 0, 0, 0);
  rate_row->addWidget(MakeLabel(rate_line_, QStringLiteral("Наша процентная ставка")));
  rate_ = MakeLabel(rate_line_, QStringLiteral("20"), "rate");
  rate_row->addWidget(rate_);
  rate_row->addWidget(MakeLabel(rate_line_, QStringLiteral("% круговых")));
  rate_row->addStretch();

  list_caption_ = MakeLabel(this, QStringLiteral("Выберите размер кредита"), "listCaption");
  list_caption_->setGeometry(20, 115, 389, 22);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("sizes"));
  list_->setGeometry(20, 140, 389, 200);
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(true);
  list_->setUniformItemSizes(true);
  // With a 200-pixel list height each top-to-bottom column holds six 32-pixel cells, and 389
  // pixels fit four 94-pixel columns, so up to 24 entries show without scrollbars.
  list_->setGridSize(QSize(94, 32));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int item = 0; item < LoanDesk::kItemCount; ++item) {
    const Money size = LoanDesk::kSizes[static_cast<std::size_t>(item)];
    // Entry 0 is the refusal and shows a word instead of its size.
    auto* entry = new QListWidgetItem(item == 0 ? QStringLiteral("Отказ") : QString::number(size));
    entry->setTextAlignment(Qt::AlignCenter);
    list_->addItem(entry);
  }
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Refresh's setCurrentRow emits this signal; without the guard the model would receive its own
    // selection back as a press, and row -1 (no current row) is never forwarded.
    if (refreshing_ || row < 0) return;
    Act([this, row] { model_.Select(row); });
  });

  // Its caption comes from the view on each Refresh.
  confirm_ = MakeButton(this, QString(), "confirm");
  confirm_->setGeometry(20, 352, 389, 44);
  connect(confirm_, &QPushButton::clicked, this, [this] { ConfirmOffer(); });

  // The repayment panel covers the list.
  repayment_ = new QFrame(this);
  repayment_->setObjectName(QStringLiteral("repayment"));
  repayment_->setGeometry(14, 110, 401, 380);
  auto* heading = MakeLabel(repayment_, QStringLiteral("ВОЗВРАТ"), "heading");
  heading->setAlignment(Qt::AlignCenter);
  heading->setGeometry(0, 8, 401, 26);
  auto* figures = new QWidget(repayment_);
  figures->setGeometry(16, 40, 369, 160);
  auto* grid = new QGridLayout(figures);
  grid->setContentsMargins(0, 0, 0, 0);
  // Each row puts a caption in column 0 and a right-aligned figure in column 1; the figure
  // property matches the style sheet's figure selector.
  const auto line = [&](int row, const QString& caption, const char* name) {
    grid->addWidget(MakeLabel(figures, caption), row, 0);
    QLabel* figure = MakeLabel(figures, QStringLiteral("0"), name);
    figure->setProperty("figure", true);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(figure, row, 1);
    return figure;
  };
  principal_ = line(0, QStringLiteral("Сумма кредитования:"), "principal");
  rate_shown_ = line(1, QStringLiteral("Процентная ставка:"), "rateShown");
  laps_ = line(2, QStringLiteral("Количество кругов:"), "laps");
  repaid_ = line(3, QStringLiteral("Возвращено ранее:"), "repaid");
  owed_ = line(4, QStringLiteral("Сумма к возврату:"), "owed");
  minimum_ = line(5, QStringLiteral("Минимум к возврату:"), "minimum");

  pay_all_ = MakeButton(repayment_, QStringLiteral("Подтверждаю"), "payAll");
  pay_all_->setGeometry(16, 212, 120, 32);
  pay_part_ = MakeButton(repayment_, QStringLiteral("Вернуть часть"), "payPart");
  pay_part_->setGeometry(141, 212, 120, 32);
  exit_ = MakeButton(repayment_, QStringLiteral("Выход"), "exit");
  exit_->setGeometry(266, 212, 119, 32);
  connect(pay_all_, &QPushButton::clicked, this, [this] { Act([this] { model_.PayAll(); }); });
  connect(pay_part_, &QPushButton::clicked, this, [this] {
    Act([this] { model_.StartPart(); });
    // Focus moves to the amount only if the model actually opened the part area.
    if (model_.GetView().part_area) field_->setFocus();
  });
  connect(exit_, &QPushButton::clicked, this, [this] { Leave(); });

  part_area_ = new QWidget(repayment_);
  part_area_->setObjectName(QStringLiteral("partArea"));
  part_area_->setGeometry(16, 258, 369, 110);
  MakeLabel(part_area_, QStringLiteral("Введите сумму к возврату:"))->setGeometry(0, 0, 369, 22);
  field_ = new QLineEdit(part_area_);
  field_->setObjectName(QStringLiteral("amount"));
  field_->setGeometry(0, 26, 369, 28);
  // Only non-negative int values can be typed, but the text can still be empty, which ConfirmPart
  // maps to 0.
  field_->setValidator(new QIntValidator(0, 2147483647, field_));
  field_->setAlignment(Qt::AlignRight);
  part_confirm_ =
      MakeButton(part_area_, QStringLiteral("Сумму возврата кредита подтверждаю"), "partConfirm");
  part_confirm_->setGeometry(0, 64, 369, 34);
  connect(part_confirm_, &QPushButton::clicked, this, [this] { ConfirmPart(); });

  // Only children that exist now are watched; a widget added after Build would bypass the input
  // block and Enter routing.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void LoanDeskDialog::Refresh() {
  // Set for the whole pass so signals emitted by these setters are not taken as presses.
  refreshing_ = true;
  const LoanDesk::View& v = model_.GetView();
  rate_line_->setVisible(v.rate_line);
  rate_->setText(Text(v.rate));
  cash_->setText(Text(v.cash));
  list_->setCurrentRow(v.selected);
  confirm_->setText(Text(v.confirm_caption));
  list_caption_->setVisible(!v.repayment_panel);
  list_->setVisible(!v.repayment_panel);
  confirm_->setVisible(!v.repayment_panel);
  repayment_->setVisible(v.repayment_panel);
  principal_->setText(QString::number(v.principal));
  rate_shown_->setText(QStringLiteral("%1 %").arg(v.rate_shown));
  laps_->setText(QString::number(v.laps));
  repaid_->setText(QString::number(v.repaid));
  owed_->setText(QString::number(v.owed));
  minimum_->setText(QString::number(v.minimum));
  pay_all_->setVisible(v.pay_all_shown);
  pay_all_->setEnabled(v.pay_all_enabled);
  pay_part_->setVisible(v.part_shown);
  pay_part_->setEnabled(v.part_enabled);
  part_area_->setVisible(v.part_area);
  // Every Refresh, including one from a wait, replaces typed text with the model's value, so a
  // typed amount reaches the model only through ConfirmPart.
  field_->setText(QString::number(v.field));
  part_confirm_->setEnabled(v.part_confirm_enabled);
  refreshing_ = false;
}

bool LoanDeskDialog::InputBlocked() const {
  // The computer's visit is its own from the start; once showing, the model
  // says when input is taken.
  if (model_.ComputerControlled() && !showing_) return true;
  // Once shown, the view's takes_input alone decides, for the computer and for a person alike.
  return !model_.GetView().takes_input;
}

void LoanDeskDialog::Act(const std::function<void()>& action) {
  const bool done_well = RunGuarded(this, action);
  if (!isVisible()) return;  // closed meanwhile, from a wait
  Refresh();
  // A throw finishes the dialog as Rejected; a model that closed normally finishes it as Accepted;
  // otherwise the dialog stays open.
  if (!done_well || model_.Closed()) done(done_well ? QDialog::Accepted : QDialog::Rejected);
}

void LoanDeskDialog::ConfirmOffer() {
  // The confirm button and Enter both land here, so this keeps an offer confirmation out of
  // repayment mode.
  if (model_.RepaymentMode()) return;
  Act([this] { model_.Confirm(); });
}

void LoanDeskDialog::ConfirmPart() {
  // Enter in the field does nothing unless the part area is open.
  if (!model_.GetView().part_area) return;
  bool number = false;
  const int amount = field_->text().toInt(&number);
  // Text that is no number is refused like any amount below the minimum.
  Act([this, number, amount] { model_.ConfirmPart(number ? amount : 0); });
}

void LoanDeskDialog::Leave() {
  // Escape and window close go through here too, so they act exactly when the exit button could be
  // clicked.
  if (!model_.RepaymentMode() || !exit_->isVisible() || !exit_->isEnabled()) return;
  Act([this] { model_.Exit(); });
}

void LoanDeskDialog::WriteLastAnswers(GameStore& /*store*/) {
  // The model already holds the store it was given at construction, so the parameter goes unused.
  model_.Close();
}

void LoanDeskDialog::showEvent(QShowEvent* event) {
  ModuleDialog::showEvent(event);
  // Later show events, after a hide, must not show the model again.
  if (shown_) return;
  shown_ = true;
  // Showing runs from the event loop, so the window is up before the
  // computer's first visible step.
  QTimer::singleShot(0, this, [this] {
    // Set before Show so InputBlocked switches from the computer rule to the view's takes_input.
    showing_ = true;
    Act([this] { model_.Show(); });
  });
}

bool LoanDeskDialog::eventFilter(QObject* watched, QEvent* event) {
  // The computer's visit takes no input while the model says so.
  if (IsInput(event->type()) && InputBlocked()) return true;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter confirms what it is typed into: the list, the amount, a button.
      if (watched == list_) {
        ConfirmOffer();
        return true;
      }
      if (watched == field_) {
        ConfirmPart();
        return true;
      }
      if (auto* button = qobject_cast<QPushButton*>(watched); button != nullptr) {
        // A disabled button still swallows Enter, so it cannot fall through to the dialog's own
        // Enter handling.
        if (button->isEnabled()) button->click();
        return true;
      }
    }
  }
  return ModuleDialog::eventFilter(watched, event);
}

void LoanDeskDialog::keyPressEvent(QKeyEvent* event) {
  // Handles keys that reach the dialog itself rather than a filtered child.
  if (InputBlocked()) return;
  switch (event->key()) {
    case Qt::Key_Escape:
      Leave();  // only where "Выход" is
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // In repayment mode Enter on the dialog does nothing; the buttons and field handle it
      // through the filter.
      if (!model_.RepaymentMode()) ConfirmOffer();
      return;
    default:
      ModuleDialog::keyPressEvent(event);
  }
}

void LoanDeskDialog::closeEvent(QCloseEvent* event) {
  // A close from the window system counts as "Выход" where that button is,
  // and is ignored where it is not.
  event->ignore();
  // While input is blocked the close is ignored outright.
  if (!InputBlocked()) Leave();
}

void LoanDeskDialog::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QLinearGradient fill(0, 0, width(), height());
  fill.setColorAt(0.0, QColor(11, 42, 74));
  fill.setColorAt(1.0, QColor(20, 86, 107));
  painter.fillRect(rect(), fill);
  painter.setPen(QPen(QColor(201, 164, 58), 3));
  // The rectangle is pulled in so the 3-pixel pen's border stays inside the window.
  painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void RunLoanDesk(std::uint32_t owner, const LoanDeskOptions& options) {
  RunModule(owner, [&options](QWidget* parent, GameStore& store) -> std::unique_ptr<ModuleDialog> {
    return std::make_unique<LoanDeskDialog>(parent, store, options);
  });
}

}  // namespace kap::modules
