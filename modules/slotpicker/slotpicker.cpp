// The load and delete dialog: picks a saved game from the list; loading
// names its file for the game, deleting removes the file and its line.
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cstdint>
#include <memory>

#include "bridge/module_abi.h"
#include "core/board.h"
#include "modules/common/module_skeleton.h"
#include "modules/slotwriter/save_list.h"

namespace kap::saves {
namespace {

// The dialog's fixed size, passed to PlaceAt at the end of the constructor; with these values the
// two offsets there come to (1015 - 500) / 2 = 257 and (707 - 310) / 2 = 198.
constexpr int kWidth = 500;
constexpr int kHeight = 310;  // three saved games, the status and the buttons

// Unknown comes from any LoadDel value other than "load" or "del"; it keeps the load wording but
// disables the action and answers with an empty file name.
enum class Mode { Load, Delete, Unknown };

// A saved game's row: its name in bold, the details below it in grey.
class SaveRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Each item's text is the name, a newline, then one or more detail lines; the style draws only
  // the row background and selection with the text cleared, and both parts are then drawn by hand.
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    const QStringList lines = index.data().toString().split('\n');
    base.text.clear();
    base.widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, p, base.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect.adjusted(8, 4, -8, -4);
    QFont bold = option.font;
    bold.setBold(true);
    p->save();
    p->setFont(bold);
    // Selected rows use the highlight text colour; otherwise a foreground set on the item (the red
    // of unreadable games) wins over the palette text colour.
    p->setPen(selected ? option.palette.highlightedText().color()
              : index.data(Qt::ForegroundRole).value<QColor>().isValid()
                  ? index.data(Qt::ForegroundRole).value<QColor>()
                  : option.palette.text().color());
    const int line_height = QFontMetrics(bold).height();
    p->drawText(QRect(r.left(), r.top(), r.width(), line_height), Qt::AlignLeft, lines.value(0));
    p->setFont(option.font);
    // Details turn grey only on unselected rows, so on a selected row they keep the highlight pen
    // set above.
    if (!selected) p->setPen(QColor(0x60, 0x60, 0x60));
    p->drawText(QRect(r.left(), r.top() + line_height, r.width(), r.height() - line_height),
                Qt::AlignLeft | Qt::TextWordWrap, lines.mid(1).join('\n'));
    p->restore();
  }

  // Height follows the newline count: three lines with a 16-pixel font give 3 * 16 + 12 = 60,
  // leaving room for the 4-pixel top and bottom inset used in paint.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int lines = static_cast<int>(index.data().toString().count('\n')) + 1;
    return {option.rect.width(), QFontMetrics(option.font).height() * lines + 12};
  }
};

class SlotPickerDialog : public modules::ModuleDialog {
 public:
  SlotPickerDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
    // The match is exact and case-sensitive, so "Load" or "delete" give Unknown.
    const std::string mode = store.ReadText("LoadDel");
    mode_ = mode == "load" ? Mode::Load : mode == "del" ? Mode::Delete : Mode::Unknown;
    setWindowTitle(mode_ == Mode::Delete ? QStringLiteral("Удаление игры")
                                         : QStringLiteral("Загрузка игры"));

    auto* layout = new QVBoxLayout(this);
    auto* title =
        new QLabel(mode_ == Mode::Delete ? QStringLiteral("Какую сохранённую игру удалить?")
                                         : QStringLiteral("Какую сохранённую игру загрузить?"),
                   this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);
    layout->addWidget(title);

    games_ = new QListWidget(this);
    games_->setObjectName(QStringLiteral("games"));
    games_->setAlternatingRowColors(true);
    games_->setItemDelegate(new SaveRowDelegate(games_));
    layout->addWidget(games_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextFormat(Qt::PlainText);  // names come from the list file
    status_->setWordWrap(true);
    layout->addWidget(status_);

    act_ = new QPushButton(
        mode_ == Mode::Delete ? QStringLiteral("Удалить") : QStringLiteral("Загрузить"), this);
    act_->setObjectName(QStringLiteral("act"));
    close_ = new QPushButton(
        mode_ == Mode::Delete ? QStringLiteral("Закрыть") : QStringLiteral("Отмена"), this);
    close_->setObjectName(QStringLiteral("close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(act_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    // The action button is the default, so Enter anywhere in the dialog, the list included, runs
    // Act; NothingToPick moves the default to the close button.
    act_->setDefault(true);

    connect(act_, &QPushButton::clicked, this, [this] { Act(); });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });
    // Enter in the list reaches the default button by itself; only a double
    // click needs its own connection (itemActivated would act twice on Enter).
    connect(games_, &QListWidget::itemDoubleClicked, this, [this] { Act(); });
    // Moving to another row drops a pending delete confirmation, so a second Enter only deletes
    // the game it asked about.
    connect(games_, &QListWidget::currentRowChanged, this, [this] { CancelConfirmation(); });

    if (mode_ == Mode::Unknown) {
      Problem(QStringLiteral("Неизвестная команда «%1»: ни загрузка, ни удаление.")
                  .arg(QString::fromStdString(mode)));
      NothingToPick();
    } else {
      Reload();
    }
    // Enter from the list still reaches whichever button is default at this point, so with nothing
    // to pick it closes the dialog.
    games_->setFocus();
    PlaceAt((1015 - kWidth) / 2, (707 - kHeight) / 2, QSize(kWidth, kHeight));
  }

 protected:
  // Loading answers with the file name; an empty one means nothing is loaded.
  // An unknown mode answers empty too, so no earlier choice is loaded again.
  void WriteLastAnswers(GameStore& store) override {
    // Delete mode writes no answer, leaving any earlier LoadGame value as it was.
    if (mode_ != Mode::Delete) store.WriteText("LoadGame", chosen_file_);
  }

 private:
  // Rebuilds the view from the file with one item per entry, in the list's order, so a row number
  // is also the entry's index, which Act relies on; each slot file is read here to tell loadable
  // games from broken ones.
  void Reload() {
    games_->clear();
    try {
      // On a read failure list_ keeps its earlier contents while the view stays empty; Act's row
      // check then refuses, since currentRow is -1.
      list_ = SaveList::Load();
    } catch (const std::exception& e) {
      Problem(QStringLiteral("Список сохранённых игр не читается: %1")
                  .arg(QString::fromUtf8(e.what())));
      NothingToPick();
      return;
    }
    for (const SaveEntry& e : list_.Entries()) {
      const SlotSummary s = ReadSummary(e.name, IsFirm);
      QString details =
          s.readable ? QStringLiteral("%1, время игры %2")
                           .arg(QString::fromStdString(s.players), QString::fromStdString(s.clock))
                     : QStringLiteral("не загружается: %1").arg(QString::fromStdString(s.problem));
      if (!e.saved_at.empty()) {
        details += QStringLiteral("\nсохранена %1").arg(QString::fromStdString(e.saved_at));
      }
      auto* item = new QListWidgetItem(QString::fromStdString(e.name) + "\n" + details, games_);
      // The readable flag is kept on the item, so Act can refuse a load without reading the slot
      // file again.
      item->setData(Qt::UserRole, s.readable);
      if (!s.readable) item->setForeground(QColor(0x99, 0x33, 0x33));
    }
    if (list_.Entries().empty()) {
      status_->setText(QStringLiteral("Сохранённых игр нет."));
      status_->setStyleSheet({});
      NothingToPick();
    } else {
      // Row 0 is selected so that a plain Enter acts at once on the first game.
      games_->setCurrentRow(0);
    }
  }

  // Without a game to pick, Enter closes the dialog.
  void NothingToPick() {
    act_->setEnabled(false);
    close_->setDefault(true);
    close_->setFocus();
  }

  void Problem(const QString& text) {
    status_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    status_->setText(text);
  }

  void CancelConfirmation() {
    confirming_.clear();
    if (mode_ == Mode::Delete) act_->setText(QStringLiteral("Удалить"));
  }

  void Act() {
    const int row = games_->currentRow();
    // One guard covers an empty list, a failed read and the Unknown mode, since each leaves no
    // current row or no valid action.
    if (mode_ == Mode::Unknown || row < 0 || row >= static_cast<int>(list_.Entries().size())) {
      Problem(QStringLiteral("Выберите игру в списке."));
      return;
    }
    // A copy, not a reference: Remove erases the entry from list_ while its name is still passed
    // on and shown below.
    const SaveEntry entry = list_.Entries()[static_cast<std::size_t>(row)];
    const bool readable = games_->item(row)->data(Qt::UserRole).toBool();
    const QString name = QString::fromStdString(entry.name);
    if (mode_ == Mode::Load) {
      if (!readable) {
        Problem(QStringLiteral("Игру «%1» нельзя загрузить: файл не найден или повреждён. "
                               "Её можно только удалить.")
                    .arg(name));
        return;
      }
      // Only the bare file name goes back, so "Вторая" gives "Вторая.sav"; the saves folder is not
      // part of the answer.
      chosen_file_ = entry.name + ".sav";
      accept();
      return;
    }
    // Deleting asks once more, in the dialog itself.
    if (confirming_ != entry.name) {
      confirming_ = entry.name;
      act_->setText(QStringLiteral("Да, удалить"));
      Problem(QStringLiteral("Удалить игру «%1» безвозвратно? Нажмите «Да, удалить».").arg(name));
      return;
    }
    try {
      DeleteSavedGame(list_, entry.name);
    } catch (const std::exception& e) {
      Problem(QStringLiteral("Игра не удалена: %1").arg(QString::fromUtf8(e.what())));
      return;
    }
    CancelConfirmation();
    // Reload may leave "Сохранённых игр нет." in the status, which the deletion message below
    // replaces.
    Reload();
    status_->setStyleSheet({});
    status_->setText(
        list_.Entries().empty()
            ? QStringLiteral("Игра «%1» удалена. Сохранённых игр больше нет.").arg(name)
            : QStringLiteral("Игра «%1» удалена.").arg(name));
  }

  Mode mode_ = Mode::Load;
  SaveList list_;
  // Empty unless a load was accepted; WriteLastAnswers writes it as it stands.
  std::string chosen_file_;
  // The name awaiting a second delete press, empty when none is pending.
  std::string confirming_;
  QListWidget* games_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* act_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace
}  // namespace kap::saves

// The entry point the game calls; RunModule is given a factory that builds the dialog on the
// parent it supplies.
extern "C" KAP_EXPORT void PickSlot(uint32_t owner) {
  kap::modules::RunModule(owner, [](QWidget* parent, kap::GameStore& store) {
    return std::make_unique<kap::saves::SlotPickerDialog>(parent, store);
  });
}
KAP_MODULE(17, PickSlot)
