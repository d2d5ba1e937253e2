// The save dialog: the player names the new save; the list of saved games
// gets its line here and the game writes the slot file under that name.
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "bridge/module_abi.h"
#include "modules/common/module_skeleton.h"
#include "modules/slotwriter/save_list.h"

namespace kap::saves {
namespace {

// Fixed width; the height is worked out from the layout at the end of the constructor.
constexpr int kWidth = 460;

// True only when "Resaving" exists under kUserToolsKey and reads as set; a key that fails to open
// or a StoreError gives false. OpenGameStore runs on every path, whatever the outcome, before the
// function returns.
bool ReadResaving(GameStore& store) {
  bool allowed = false;
  if (store.OpenKey(kUserToolsKey, false)) {
    try {
      allowed = store.HasValue("Resaving") && store.ReadFlag("Resaving");
    } catch (const StoreError&) {
      allowed = false;
    }
  }
  store.OpenGameStore(true);
  return allowed;
}

class SlotWriterDialog : public modules::ModuleDialog {
 public:
  SlotWriterDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
    setWindowTitle(QStringLiteral("Сохранение игры"));
    // Read first, since ShowHint and TrySave pass it to NewNameProblem.
    may_replace_ = ReadResaving(store);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Сохранить текущую игру"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);
    layout->addWidget(title);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->setMinimumHeight(2 * problem_->fontMetrics().lineSpacing());
    problem_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    save_ = new QPushButton(QStringLiteral("Сохранить"), this);
    save_->setObjectName(QStringLiteral("save"));

    try {
      list_ = SaveList::Load();
    } catch (const std::exception& e) {
      // A list we cannot read must not be overwritten by a shorter one.
      list_broken_ = true;
      problem_->setText(QStringLiteral("Список сохранённых игр не читается: %1")
                            .arg(QString::fromUtf8(e.what())));
    }
    // Built after the list is read, so a failed read shows three free slots.
    layout->addWidget(SlotsPanel());

    layout->addWidget(new QLabel(QStringLiteral("Название новой записи:"), this));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    // Longer names are refused with a word when typed or pasted, never cut
    // silently; the field only bounds what it holds.
    name_->setMaxLength(kMaxNameLength * 8);
    // The suggestion is set before textChanged is connected, so ShowHint runs only once, below.
    name_->setText(Suggestion());
    name_->selectAll();
    layout->addWidget(name_);
    layout->addWidget(problem_);
    layout->addStretch();

    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    save_->setDefault(true);
    save_->setEnabled(!list_broken_);

    connect(save_, &QPushButton::clicked, this, [this] { TrySave(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(name_, &QLineEdit::textChanged, this, [this] { ShowHint(); });
    // Skipped on a broken list so that its read error stays on screen; typing later replaces the
    // message, but saving stays disabled.
    if (!list_broken_) ShowHint();
    name_->setFocus();
    // As high as the content needs, a message's lines kept free: no empty band.
    const int height =
        std::max(180, layout->hasHeightForWidth() ? layout->totalHeightForWidth(kWidth)
                                                  : layout->totalSizeHint().height());
    PlaceAt((1015 - kWidth) / 2, (707 - height) / 2, QSize(kWidth, height));
  }

 protected:
  // An empty name tells the game that nothing is to be saved.
  void WriteLastAnswers(GameStore& store) override { store.WriteText("SaveGame", saved_); }

 private:
  // One row per slot up to kSlotCount: listed games first, numbered from 1, then free rows; names
  // and times are HTML-escaped because the rows are rich text.
  QWidget* SlotsPanel() {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(frame);
    const auto& entries = list_.Entries();
    for (int i = 0; i < kSlotCount; ++i) {
      QString text;
      if (i < static_cast<int>(entries.size())) {
        const SaveEntry& e = entries[static_cast<std::size_t>(i)];
        text = QStringLiteral("<b>%1.</b> %2 <span style='color:#666'>%3</span>")
                   .arg(i + 1)
                   .arg(QString::fromStdString(e.name).toHtmlEscaped(),
                        QString::fromStdString(e.saved_at).toHtmlEscaped());
      } else {
        text = QStringLiteral("<b>%1.</b> <span style='color:#2e7d32'>свободно</span>").arg(i + 1);
      }
      auto* row = new QLabel(text, frame);
      row->setObjectName(QStringLiteral("slot%1").arg(i + 1));
      col->addWidget(row);
    }
    return frame;
  }

  // Tries "Name1 - Name2" from the store, then "Игра 1" to "Игра 4", and takes the first one
  // without a problem; an existing name is never chosen, since replacing is off here. A full list
  // refuses every new name, so the suggestion is then empty.
  QString Suggestion() {
    const QString players =
        QStringLiteral("%1 - %2").arg(QString::fromStdString(Store().ReadText("Name1")).trimmed(),
                                      QString::fromStdString(Store().ReadText("Name2")).trimmed());
    if (!NewNameProblem(players.toStdString(), list_, false)) return players;
    for (int n = 1; n <= kSlotCount + 1; ++n) {
      const QString name = QStringLiteral("Игра %1").arg(n);
      if (!NewNameProblem(name.toStdString(), list_, false)) return name;
    }
    return {};
  }

  // Runs on every edit: a problem comes first, then a warning that an existing game will be
  // replaced, otherwise the message line is cleared.
  void ShowHint() {
    const std::string name = name_->text().trimmed().toStdString();
    if (const auto problem = NewNameProblem(name, list_, may_replace_)) {
      problem_->setText(QString::fromStdString(*problem));
    } else if (list_.Find(name) != nullptr) {
      problem_->setText(QStringLiteral("Сохранённая игра «%1» будет заменена.")
                            .arg(QString::fromStdString(name)));
    } else {
      problem_->clear();
    }
  }

  void TrySave() {
    // A guard alongside the disabled button, so an unreadable list is never written over.
    if (list_broken_) return;
    const std::string name = name_->text().trimmed().toStdString();
    if (const auto problem = NewNameProblem(name, list_, may_replace_)) {
      problem_->setText(QString::fromStdString(*problem));
      name_->setFocus();
      return;
    }
    // Put appends a new name, or refreshes the time of an existing one while keeping its row.
    list_.Put(
        {name,
         QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")).toStdString()});
    try {
      list_.Store();
    } catch (const std::exception& e) {
      problem_->setText(
          QStringLiteral("Список сохранённых игр не записан: %1").arg(QString::fromUtf8(e.what())));
      return;
    }
    // saved_ is set only after the list is stored, so a cancel or a failed write answers with an
    // empty name.
    saved_ = name;
    accept();
  }

  SaveList list_;
  bool list_broken_ = false;
  // True when the tools key allows overwriting a listed save.
  bool may_replace_ = false;
  std::string saved_;
  QLineEdit* name_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace
}  // namespace kap::saves

// The entry point the game calls; RunModule is given a factory that builds the save dialog.
extern "C" KAP_EXPORT void WriteSlot(uint32_t owner) {
  kap::modules::RunModule(owner, [](QWidget* parent, kap::GameStore& store) {
    return std::make_unique<kap::saves::SlotWriterDialog>(parent, store);
  });
}
KAP_MODULE(16, WriteSlot)
