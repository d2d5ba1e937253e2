/*
 * Draws the card room's table and turns a person's clicks and keys into calls on the CardRoom
 * model, which holds the game itself. The constructor reads the visit's settings through Enter,
 * builds every widget once in Build and hooks Refresh into the pacing, so each paced step of the
 * house or the computer is drawn before its wait. The first show queues Open on the event loop.
 * Every model call after that goes through Act, which runs it guarded, redraws, and ends the
 * dialog when the model has closed or the call failed. WriteLastAnswers leaves the final write to
 * the model's Close.
 */
#include "modules/cardroom/dialog/card_room_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QTimer>

#include "core/seams/system_randomness.h"

namespace kap::modules {

namespace {

constexpr QSize kSize{863, 503};
// Card pictures loaded from files are stretched to this size with the aspect ratio ignored, so
// every place has the same footprint.
constexpr QSize kCard{82, 111};  // the 71 x 96 pictures, enlarged
constexpr int kFirstPlaceX = 160;
constexpr int kPlaceStep = 100;  // the stand button moves this far per card
// Index 0 is the top row (player) and index 1 the bottom row (house), the same order as places_
// and the rows array in Refresh.
constexpr int kRowY[2] = {44, 334};
// Between the rows, right of the deck: the banner and the words of the
// result, so neither covers a card.
constexpr QRect kBannerRect{150, 166, 700, 110};
// The house row's places start at y 334 - 3 = 331, and the verdict ends at 280 + 46 = 326, so it
// never covers a card. The banner ends at 166 + 110 = 276, above the verdict.
constexpr QRect kVerdictRect{150, 280, 700, 46};

// Suit by suit as the deck is held: clubs, diamonds, hearts, spades.
constexpr const char* kSuits[4] = {"c", "d", "h", "s"};
// Indexed by Card::suit, like kSuits. Suits 1 and 2 (diamonds, hearts) are the ones DrawnCard
// paints red.
constexpr const char* kSuitMarks[4] = {"♣", "♦", "♥", "♠"};

// Serves both the picture file names and the corners of drawn cards. Ranks 2 to 10 become their
// plain number.
QString RankName(int rank) {
  switch (rank) {
    case 1:
      return QStringLiteral("A");
    case 11:
      return QStringLiteral("J");
    case 12:
      return QStringLiteral("Q");
    case 13:
      return QStringLiteral("K");
    default:
      return QString::number(rank);
  }
}

// An unreadable or missing file gives a null pixmap, and callers test isNull() to choose a drawn
// fallback. The relative path is resolved against the current folder.
QPixmap Load(const QString& file) {
  QPixmap picture;
  picture.load(file);
  return picture;
}

// Drawn here when the picture file is missing, so the room stays playable.
QPixmap DrawnCard(const CardRoom::Card& card) {
  QPixmap picture(kCard);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::white);
  painter.setPen(QPen(QColor(60, 60, 60), 1.5));
  painter.drawRoundedRect(QRectF(1, 1, kCard.width() - 2, kCard.height() - 2), 7, 7);
  const bool red = card.suit == 1 || card.suit == 2;
  painter.setPen(red ? QColor(200, 20, 30) : QColor(20, 20, 20));
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(18);
  painter.setFont(font);
  // The corner shows rank and suit mark, for example rank 12 of suit 2 gives "Q♥".
  const QString corner = RankName(card.rank) + QString::fromUtf8(kSuitMarks[card.suit]);
  painter.drawText(QRect(6, 4, 60, 24), Qt::AlignLeft | Qt::AlignTop, corner);
  font.setPixelSize(42);
  painter.setFont(font);
  painter.drawText(QRect(0, 20, kCard.width(), kCard.height() - 20), Qt::AlignCenter,
                   QString::fromUtf8(kSuitMarks[card.suit]));
  return picture;
}

QPixmap DrawnBack() {
  QPixmap picture(kCard);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(28, 52, 140));
  painter.setPen(QPen(Qt::white, 3));
  painter.drawRoundedRect(QRectF(2, 2, kCard.width() - 4, kCard.height() - 4), 7, 7);
  painter.setPen(QPen(QColor(120, 150, 230), 1));
  // Starting at minus the card's height lets lines that begin left of the card still cross its
  // lower-left part. A line runs every 8 pixels.
  for (int d = -kCard.height(); d < kCard.width(); d += 8) {
    painter.drawLine(d, 0, d + kCard.height(), kCard.height());
  }
  return picture;
}

// The stand button is a card back with its word on it.
QPixmap StandPicture(const QPixmap& back) {
  QPixmap picture = back;
  QPainter painter(&picture);
  // A dark strip 28 pixels high, from y 41 to 69, centred on the 111-pixel card so the word stays
  // readable on any back.
  painter.fillRect(QRect(0, kCard.height() / 2 - 14, kCard.width(), 28), QColor(0, 0, 0, 170));
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(15);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("ХВАТИТ"));
  return picture;
}

}  // namespace

// The members are declared in the order pacing_, wave_player_, own_random_, model_, so the objects
// model_ takes references to already exist. own_random_ is created only when the options bring no
// randomness.
CardRoomDialog::CardRoomDialog(QWidget* owner, GameStore& store, const CardRoomOptions& options)
    : ModuleDialog(owner, store),
      pacing_(options.pause_scale),
      wave_player_(this),
      own_random_(options.random != nullptr ? nullptr : std::make_unique<ClockSeededRandomness>()),
      model_(store, pacing_, options.sound != nullptr ? *options.sound : wave_player_,
             options.random != nullptr ? *options.random : *own_random_) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setObjectName(QStringLiteral("CardRoom"));
  // Enter runs before move(), because the view's left and top, which place the window, are only
  // set by it.
  model_.Enter();
  Build();
  // The hook is set after Build, so Refresh always finds its widgets. From here on, each wait the
  // model makes first redraws the table.
  pacing_.SetBeforeWait([this] { Refresh(); });
  Refresh();
  setFixedSize(kSize);
  move(model_.GetView().left, model_.GetView().top);
}

CardRoomDialog::~CardRoomDialog() = default;

QRect CardRoomDialog::PlaceRect(int row, int place) const {
  return {kFirstPlaceX + kPlaceStep * place - 3, kRowY[row] - 3, kCard.width() + 6,
          kCard.height() + 6};
}

QPixmap CardRoomDialog::CardPicture(const CardRoom::Card& card) const {
  // For example, rank 12 of suit 2 loads "imgs/cards/Qh.png".
  const QPixmap picture =
      Load(QStringLiteral("imgs/cards/%1%2.png")
               .arg(RankName(card.rank), QString::fromLatin1(kSuits[card.suit])));
  if (picture.isNull()) return DrawnCard(card);
  return picture.scaled(kCard, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CardRoomDialog::Build() {
  table_ = Load(QStringLiteral("imgs/cards/table.png"));
  back_ = Load(QStringLiteral("imgs/cards/back.png"));
  back_ = back_.isNull() ? DrawnBack()
                         : back_.scaled(kCard, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

  setStyleSheet(QStringLiteral(
      "QLabel#rowCaption { color: #fff4c2; font-size: 15px; font-weight: bold; }"
      "QLabel[place=\"true\"] { border: 2px solid #f1d46b; border-radius: 8px; background: "
      "rgba(0,0,0,60); }"
      "QPushButton#deck, QPushButton#stand { border: none; background: transparent; }"
      "QLabel[total=\"true\"] { color: white; font-size: 15px; font-weight: bold; "
      "background: rgba(0,0,0,90); border-radius: 8px; }"
      "QLabel#verdict { color: white; font-size: 16px; font-weight: bold; "
      "background: rgba(0,0,0,140); border-radius: 8px; }"));

  const auto caption = [this](const QString& text, int x, int y) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("rowCaption"));
    label->setGeometry(x, y, 300, 20);
  };
  // The row captions are made only when the table picture is missing. "Колода" above the deck is
  // always made.
  if (table_.isNull()) {  // the table picture names its rows itself
    caption(QStringLiteral("ИГРОК"), kFirstPlaceX, kRowY[0] - 26);
    caption(QStringLiteral("КАЗИНО"), kFirstPlaceX, kRowY[1] - 26);
  }
  caption(QStringLiteral("Колода"), 40, 166);

  for (int row = 0; row < 2; ++row) {
    for (int place = 0; place < kPlaces; ++place) {
      auto* label = new QLabel(this);
      // The names player1…player7 and house1…house7 give each place its row and its 1-based place.
      // Tests find the places by these names.
      label->setObjectName(QStringLiteral("%1%2")
                               .arg(row == 0 ? QStringLiteral("player") : QStringLiteral("house"))
                               .arg(place + 1));
      label->setProperty("place", true);
      label->setAlignment(Qt::AlignCenter);
      label->setGeometry(PlaceRect(row, place));
      label->hide();
      places_[static_cast<std::size_t>(row)][static_cast<std::size_t>(place)] = label;
    }
  }

  deck_ = new QPushButton(this);
  deck_->setObjectName(QStringLiteral("deck"));
  deck_->setToolTip(QStringLiteral("Взять карту"));
  deck_->setIcon(back_);
  deck_->setIconSize(kCard);
  deck_->setGeometry(40, 189, kCard.width(), kCard.height());
  deck_->setAutoDefault(false);
  // Each button click goes through Act, so a failure or the model closing ends the dialog there.
  connect(deck_, &QPushButton::clicked, this, [this] { Act([this] { model_.DrawForPlayer(); }); });

  stand_ = new QPushButton(this);
  stand_->setObjectName(QStringLiteral("stand"));
  stand_->setToolTip(QStringLiteral("Хватит"));
  stand_->setIcon(StandPicture(back_));
  stand_->setIconSize(kCard);
  stand_->setAutoDefault(false);
  stand_->hide();
  connect(stand_, &QPushButton::clicked, this, [this] { Act([this] { model_.Stand(); }); });

  // Each row's total, left of its cards.
  for (int row = 0; row < 2; ++row) {
    auto* total = new QLabel(this);
    total->setObjectName(row == 0 ? QStringLiteral("playerTotal") : QStringLiteral("houseTotal"));
    total->setProperty("total", true);
    total->setAlignment(Qt::AlignCenter);
    // The totals span x 20 to 144, left of the first place, which starts at x 157.
    total->setGeometry(20, kRowY[row] + 26, 124, 60);
    total->hide();
    totals_[static_cast<std::size_t>(row)] = total;
  }

  banner_ = new QLabel(this);
  banner_->setObjectName(QStringLiteral("banner"));
  banner_->setAlignment(Qt::AlignCenter);
  // The strip's left part carries its own word; the amount goes over the rest.
  banner_->setGeometry(kBannerRect);
  // This scales the picture's left 240 of 863 pixels to the strip: 700 * 240 / 863 = 194 pixels of
  // left margin, in integer division.
  banner_->setContentsMargins(kBannerRect.width() * 240 / kSize.width(), 0, 0, 0);
  const QString banner_file =
      QDir::current().absoluteFilePath(QStringLiteral("imgs/cards/banner.png"));
  // The style sheet gets the file's absolute path under the current folder. Without the file, a
  // dark fill takes its place.
  const QString banner_fill = QFileInfo::exists(banner_file)
                                  ? QStringLiteral("border-image: url(%1);").arg(banner_file)
                                  : QStringLiteral("background: rgba(20, 10, 0, 190);");
  banner_->setStyleSheet(
      QStringLiteral("QLabel#banner { %1 color: #ff2a1a; font-size: 46px; font-weight: bold; }")
          .arg(banner_fill));
  banner_->hide();

  verdict_ = new QLabel(this);
  verdict_->setObjectName(QStringLiteral("verdict"));
  verdict_->setAlignment(Qt::AlignCenter);
  verdict_->setWordWrap(true);
  verdict_->setGeometry(kVerdictRect);
  verdict_->hide();

  exit_ = new QPushButton(QStringLiteral("Выход"), this);
  exit_->setObjectName(QStringLiteral("exit"));
  // Clear of the frame's rounded corner.
  exit_->setGeometry(kFrame.right() - kFrameRadius - 100, kFrame.bottom() - 12 - 30, 100, 30);
  exit_->setAutoDefault(false);
  connect(exit_, &QPushButton::clicked, this, [this] { Leave(); });
}

void CardRoomDialog::Refresh() {
  const CardRoom::View& v = model_.GetView();
  const std::vector<CardRoom::Card>* rows[2] = {&v.player, &v.house};
  for (std::size_t row = 0; row < 2; ++row) {
    for (std::size_t place = 0; place < kPlaces; ++place) {
      QLabel* label = places_[row][place];
      const bool held = place < rows[row]->size();
      // A card is placed once; its picture stays until the visit ends.
      if (held && !label->isVisible()) label->setPixmap(CardPicture((*rows[row])[place]));
      label->setVisible(held);
    }
  }
  // The computer's clicks are the model's own; a person's would be extra.
  const bool person = !model_.ComputerPlays();
  deck_->setEnabled(person && v.deck_enabled);
  // stand_place counts from 1, and any value outside 1 to 7 keeps the button hidden. For example,
  // place 3 gives PlaceRect(0, 2) = x 357, y 41, shrunk by 3 on each side to exactly one card at x
  // 360, y 44.
  const bool stand_on_table = v.stand_shown && v.stand_place >= 1 && v.stand_place <= kPlaces;
  if (stand_on_table) stand_->setGeometry(PlaceRect(0, v.stand_place - 1).adjusted(3, 3, -3, -3));
  stand_->setVisible(stand_on_table);
  stand_->setEnabled(person && v.stand_enabled);
  // Raised each time so the stand button stays above the place label it covers.
  stand_->raise();
  const int sums[2] = {model_.PlayerTotal(), model_.HouseTotal()};
  for (std::size_t row = 0; row < 2; ++row) {
    totals_[row]->setText(QStringLiteral("%1\nсумма: %2")
                              .arg(row == 1                 ? QStringLiteral("Казино")
                                   : model_.ComputerPlays() ? QStringLiteral("Компьютер")
                                                            : QStringLiteral("Игрок"))
                              .arg(sums[row]));
    totals_[row]->setVisible(!rows[row]->empty());
  }
  verdict_->setText(QString::fromStdString(v.verdict));
  verdict_->setVisible(!v.verdict.empty());
  QString banner = QString::fromStdString(v.banner);
  banner.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  banner_->setText(banner);
  banner_->setVisible(v.banner_shown);
  banner_->raise();
  exit_->setEnabled(v.exit_enabled);
  exit_->raise();
  // Keys follow the game: the deck while dealing, "Выход" once decided.
  if (person) {
    // Focus moves only when nothing usable has it, or once "Выход" is enabled. A person's Tab to
    // the stand button is kept while dealing, but after a stand disables the deck, focus goes to
    // "Выход".
    QPushButton* next = v.exit_enabled ? exit_ : v.deck_enabled ? deck_ : nullptr;
    QWidget* focus = focusWidget();
    if (next != nullptr && (focus == nullptr || !focus->isEnabled() || v.exit_enabled)) {
      next->setFocus();
    }
  }
}

void CardRoomDialog::Act(const std::function<void()>& action) {
  // A failed call ends the dialog as Rejected. A model that closed itself, as after the computer's
  // whole hand in Open, ends it as Accepted.
  const bool done_well = RunGuarded(this, action);
  if (!isVisible()) return;  // closed meanwhile, from a wait
  Refresh();
  if (!done_well || model_.Closed()) done(done_well ? QDialog::Accepted : QDialog::Rejected);
}

void CardRoomDialog::Leave() {
  // Escape and closing the window both come here, so neither does anything until the model enables
  // "Выход".
  if (!model_.GetView().exit_enabled) return;
  Act([this] { model_.Exit(); });
}

void CardRoomDialog::WriteLastAnswers(GameStore& /*store*/) {
  // The store argument is unused. The model writes through the store it was built with.
  model_.Close();
}

void CardRoomDialog::showEvent(QShowEvent* event) {
  ModuleDialog::showEvent(event);
  // shown_ keeps Open from running a second time if the dialog is shown again.
  if (shown_) return;
  shown_ = true;
  // The opening runs from the event loop, so the table is up before the
  // house's first card; for the computer its whole hand follows.
  QTimer::singleShot(0, this, [this] { Act([this] { model_.Open(); }); });
}

void CardRoomDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      Leave();  // "Выход", once the game of cards is decided
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Return and Enter press only a visible, enabled, focused button. The key is not passed on
      // to the base class in either case.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget());
          button != nullptr && button->isVisible() && button->isEnabled()) {
        button->click();
      }
      return;
    default:
      ModuleDialog::keyPressEvent(event);
  }
}

void CardRoomDialog::closeEvent(QCloseEvent* event) {
  // No leaving before the game of cards is decided.
  event->ignore();
  Leave();
}

void CardRoomDialog::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!table_.isNull()) {
    // A table picture, when present, is stretched over the whole window, and the drawn felt and
    // frame are skipped.
    painter.drawPixmap(rect(), table_);
    return;
  }
  // The radius is 0.7 of the width, about 604 pixels on the 863-wide window.
  QRadialGradient felt(rect().center(), width() * 0.7);
  felt.setColorAt(0.0, QColor(22, 128, 62));
  felt.setColorAt(1.0, QColor(8, 66, 30));
  painter.fillRect(rect(), felt);
  painter.setPen(QPen(QColor(196, 160, 70), 4));
  painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

void RunCardRoom(std::uint32_t owner, const CardRoomOptions& options) {
  // The factory makes the room's dialog on the parent and store that RunModule hands it, with the
  // caller's options.
  RunModule(owner, [&options](QWidget* parent, GameStore& store) -> std::unique_ptr<ModuleDialog> {
    return std::make_unique<CardRoomDialog>(parent, store, options);
  });
}

}  // namespace kap::modules
