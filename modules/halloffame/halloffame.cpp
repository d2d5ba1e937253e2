// The records viewer: the ten best results, the newest one highlighted.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdint>
#include <memory>

#include "bridge/module_abi.h"
#include "modules/common/module_skeleton.h"
#include "modules/halloffame/hall.h"

namespace kap::halloffame {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 440;
// A relative path, so it is resolved against the current working folder; the tests make a private
// program folder current before opening the dialog.
constexpr const char* kRecordsFile = "saves/records.rec";

// A capital that parses as a whole number is shown with Russian digit grouping, for example
// 3000000 as 3, 000 and 000 joined by the locale's group separator. Any other text is shown
// unchanged rather than rejected.
QString CapitalText(const std::string& capital) {
  bool ok = false;
  const qlonglong value = QString::fromStdString(capital).toLongLong(&ok);
  return ok ? QLocale(QLocale::Russian).toString(value) : QString::fromStdString(capital);
}

// A medal for the first three places, drawn here rather than shipped.
QIcon Medal(int place) {
  // Indexed by place - 1, so place must be 1 to 3; MakeTable only asks for rows 0 to 2.
  static const QColor colours[] = {QColor(0xe6, 0xb8, 0x20), QColor(0xb0, 0xb4, 0xbc),
                                   QColor(0xc0, 0x7a, 0x3a)};
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The outline is a darker shade of the fill, and the place number is drawn in white over it.
  p.setPen(QPen(colours[place - 1].darker(140), 1.5));
  p.setBrush(colours[place - 1]);
  p.drawEllipse(QRectF(2, 2, 16, 16));
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(11);
  p.setFont(f);
  p.drawText(QRectF(2, 2, 16, 16), Qt::AlignCenter, QString::number(place));
  return QIcon(pm);
}

class HallOfFameDialog : public modules::ModuleDialog {
 public:
  HallOfFameDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
    setWindowTitle(QStringLiteral("Рекорды"));
    auto* title = new QLabel(QStringLiteral("Десять лучших результатов"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);

    auto* note = new QLabel(this);
    note->setObjectName(QStringLiteral("note"));
    note->setTextFormat(Qt::PlainText);  // names come from the records file
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);

    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);

    // The file is read once, while the dialog is built, so later changes to it are not shown.
    const Hall hall = LoadHall(kRecordsFile);
    // On any read error no table is made, and the red note, held between two stretches, is the
    // only content.
    if (!hall.error.empty()) {
      note->setText(QStringLiteral("Таблицу рекордов не удалось прочитать.\n%1")
                        .arg(QString::fromStdString(hall.error)));
      note->setStyleSheet(QStringLiteral("color: #b00000;"));
      layout->addStretch();
      layout->addWidget(note);
      layout->addStretch();
    } else {
      layout->addWidget(MakeTable(hall));
      // With no readable date the note stays empty, but it is still added below the table.
      if (hall.newest >= 0) {
        const Record& r = hall.table[static_cast<std::size_t>(hall.newest)];
        note->setText(QStringLiteral("Выделен самый свежий рекорд: %1, %2.")
                          .arg(QString::fromStdString(r.name), QString::fromStdString(r.date)));
      }
      layout->addWidget(note);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    close->setFocus();
    // Passes the fixed 600 by 440 size with the point (207, 133), the halves of 1015 - 600 and 707
    // - 440.
    PlaceAt((1015 - kWidth) / 2, (707 - kHeight) / 2, QSize(kWidth, kHeight));
  }

 private:
  // Ten rows by five columns: place, player, capital, play time, date. Cells are read-only and
  // unselectable, and the table takes no focus, so the close button keeps it.
  QTableWidget* MakeTable(const Hall& hall) {
    auto* table = new QTableWidget(kRecordCount, 5, this);
    table->setObjectName(QStringLiteral("records"));
    table->setHorizontalHeaderLabels({QStringLiteral("Место"), QStringLiteral("Игрок"),
                                      QStringLiteral("Капитал"), QStringLiteral("Время игры"),
                                      QStringLiteral("Дата")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the player column, which takes the remaining width.
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int row = 0; row < kRecordCount; ++row) {
      const Record& r = hall.table[static_cast<std::size_t>(row)];
      const QString cells[] = {QString::number(row + 1), QString::fromStdString(r.name),
                               CapitalText(r.capital), QString::fromStdString(r.duration),
                               QString::fromStdString(r.date)};
      for (int col = 0; col < 5; ++col) {
        auto* item = new QTableWidgetItem(cells[col]);
        // Names are aligned left and capital right, like numbers; everything else is centred.
        item->setTextAlignment(
            col == 1 ? (Qt::AlignLeft | Qt::AlignVCenter)
                     : (col == 2 ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter));
        if (col == 0 && row < 3) item->setIcon(Medal(row + 1));
        // Every cell of the newest row is bold, tinted and given a tooltip. NewestRow gives -1
        // when no date parses, and -1 matches no row.
        if (row == hall.newest) {
          QFont f = item->font();
          f.setBold(true);
          item->setFont(f);
          item->setBackground(QColor(0xff, 0xf1, 0xa8));
          item->setToolTip(QStringLiteral("Самый свежий рекорд"));
        }
        table->setItem(row, col, item);
      }
    }
    return table;
  }
};

}  // namespace
}  // namespace kap::halloffame

// The exported entry passes the owner id to RunModule, together with a factory that builds the
// dialog on the parent and store it is given.
extern "C" KAP_EXPORT void ShowHallOfFame(uint32_t owner) {
  kap::modules::RunModule(owner, [](QWidget* parent, kap::GameStore& store) {
    return std::make_unique<kap::halloffame::HallOfFameDialog>(parent, store);
  });
}
// Describes the entry to the binding under ordinal 22.
KAP_MODULE(22, ShowHallOfFame)
