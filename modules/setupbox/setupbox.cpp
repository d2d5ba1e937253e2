// The settings dialog: the preferences, the update schedule, a check now,
// and the two server addresses.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstdint>
#include <memory>

#include "bridge/module_abi.h"
#include "modules/common/module_skeleton.h"
#include "modules/setupbox/preferences.h"

namespace kap::setup {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 360;

const char* const kPeriods[] = {"everytime", "everyweek", "everymonth"};

class SetupDialog : public modules::ModuleDialog {
 public:
  SetupDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
    setWindowTitle(QStringLiteral("Настройки"));
    before_ = ReadPreferences(store);
    update_server_stored_ = store.HasValue(kUpdateServerValue);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(GamePage(), QStringLiteral("Игра"));
    tabs->addTab(ScreenPage(), QStringLiteral("Экран и звук"));
    tabs->addTab(NetworkPage(), QStringLiteral("Обновления и рекорды"));

    later_ = new QLabel(this);
    later_->setObjectName(QStringLiteral("later"));
    later_->setWordWrap(true);
    later_->setStyleSheet(QStringLiteral("color: #555;"));
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));

    auto* save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("save"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(save, &QPushButton::clicked, this, [this] { TrySave(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(later_);
    layout->addWidget(problem_);
    layout->addLayout(buttons);

    Show(before_);
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
      connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
    }
    for (QComboBox* box : findChildren<QComboBox*>()) {
      connect(box, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    }
    connect(month_day_, &QSpinBox::valueChanged, this, [this] { Changed(); });
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
      connect(edit, &QLineEdit::textChanged, this, [this] { problem_->clear(); });
    }
    Changed();
    PlaceAt((1015 - kWidth) / 2, (707 - kHeight) / 2, QSize(kWidth, kHeight));
  }

 protected:
  // "UpdateNow" answers every call: 1 only when a check was asked for now.
  void WriteLastAnswers(GameStore& store) override {
    store.OpenGameStore(true);
    store.WriteInt("UpdateNow", check_now_ ? 1 : 0);
  }

 private:
  QCheckBox* Box(const char* name, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  }

  QWidget* GamePage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    level_ = new QComboBox(page);
    level_->setObjectName(QStringLiteral("CompLevel"));
    // The same words as the new-game dialog's.
    level_->addItems({QStringLiteral("1 — лёгкий"), QStringLiteral("2 — средний"),
                      QStringLiteral("3 — сильный")});
    form->addRow(QStringLiteral("Уровень компьютера:"), level_);
    variant_ = new QComboBox(page);
    variant_->setObjectName(QStringLiteral("Variant"));
    variant_->addItems({QStringLiteral("1 — дубль выигрывает, иначе ничего"),
                        QStringLiteral("2 — дубль выигрывает, иначе назад на сумму очков"),
                        QStringLiteral("3 — дубль выигрывает, иначе тараканьи бега"),
                        QStringLiteral("4 — сразу тараканьи бега")});
    // A row of its own, so the longest rule is read whole.
    form->addRow(new QLabel(QStringLiteral("Лотерея «ЛОТО»*:"), page));
    form->addRow(variant_);
    speed_ = Box("Speed", QStringLiteral("Запоминать скорость фишек*"), page);
    form->addRow(speed_);
    resaving_ = Box("Resaving", QStringLiteral("Разрешить перезапись сохранённой игры"), page);
    form->addRow(resaving_);
    card_pause_ = new QDoubleSpinBox(page);
    card_pause_->setObjectName(QStringLiteral("CardPause"));
    card_pause_->setRange(kCardPauseMin / 1000.0, kCardPauseMax / 1000.0);
    card_pause_->setSingleStep(0.5);
    card_pause_->setDecimals(1);
    card_pause_->setSuffix(QStringLiteral(" с"));
    card_pause_->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    card_pause_->setToolTip(QStringLiteral("Сколько ждать после каждой карты казино"));
    form->addRow(QStringLiteral("Пауза между картами в казино:"), card_pause_);
    form->addRow(
        new QLabel(QStringLiteral("Уровень компьютера меняется со следующей новой игры."), page));
    return page;
  }

  QWidget* ScreenPage() {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    music_ = Box("Music", QStringLiteral("Выключить звуковые эффекты*"), page);
    screen_ = Box("Screen", QStringLiteral("Не менять разрешение экрана*"), page);
    rating_ = Box("Rating", QStringLiteral("Скрыть шкалы рейтинга*"), page);
    animation_ = Box("Animation", QStringLiteral("Анимация доски"), page);
    // Kept for the save and settings dialogs only: the game always starts with
    // the animation off, so say where it is switched on.
    animation_->setToolTip(
        QStringLiteral("Игра начинается без анимации доски: включайте её "
                       "переключателем в окне игры."));
    for (QWidget* w : {music_, screen_, rating_, animation_}) col->addWidget(w);
    col->addStretch();
    return page;
  }

  QWidget* NetworkPage() {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    col->addLayout(form);
    period_ = new QComboBox(page);
    period_->setObjectName(QStringLiteral("UpdatePeriod"));
    period_->addItems({QStringLiteral("при каждом запуске"), QStringLiteral("раз в неделю"),
                       QStringLiteral("раз в месяц")});
    form->addRow(QStringLiteral("Искать обновления*:"), period_);
    day_ = new QStackedWidget(page);
    day_->addWidget(new QLabel(QStringLiteral("—"), page));
    week_day_ = new QComboBox(page);
    week_day_->setObjectName(QStringLiteral("weekday"));
    week_day_->addItems({QStringLiteral("воскресенье"), QStringLiteral("понедельник"),
                         QStringLiteral("вторник"), QStringLiteral("среда"),
                         QStringLiteral("четверг"), QStringLiteral("пятница"),
                         QStringLiteral("суббота")});
    day_->addWidget(week_day_);
    month_day_ = new QSpinBox(page);
    month_day_->setObjectName(QStringLiteral("monthday"));
    month_day_->setRange(1, 31);
    month_day_->setSuffix(QStringLiteral(" числа"));
    day_->addWidget(month_day_);
    day_->setFixedHeight(month_day_->sizeHint().height());
    form->addRow(QStringLiteral("В какой день:"), day_);
    connect(period_, &QComboBox::currentIndexChanged, day_, &QStackedWidget::setCurrentIndex);

    update_server_ = new QLineEdit(page);
    update_server_->setObjectName(QStringLiteral("UpdateServer"));
    update_server_->setPlaceholderText(QStringLiteral("адрес по умолчанию"));
    form->addRow(QStringLiteral("Сервер обновлений:"), update_server_);
    auto* check = new QPushButton(QStringLiteral("Проверить обновления сейчас"), page);
    check->setObjectName(QStringLiteral("checkNow"));
    check->setAutoDefault(false);
    check_note_ = new QLabel(page);
    check_note_->setWordWrap(true);
    check_note_->setObjectName(QStringLiteral("checkNote"));
    connect(check, &QPushButton::clicked, this, [this] {
      check_now_ = true;
      check_note_->setText(QStringLiteral("Проверка начнётся, когда окно закроется."));
    });
    auto* check_row = new QHBoxLayout;
    check_row->addWidget(check);
    check_row->addWidget(check_note_, 1);
    col->addLayout(check_row);
    col->addSpacing(12);

    auto* records = new QFormLayout;
    col->addLayout(records);
    records_server_ = new QLineEdit(page);
    records_server_->setObjectName(QStringLiteral("RecordsServer"));
    records_server_->setPlaceholderText(QStringLiteral("не задан: рекорды не отправляются"));
    records->addRow(QStringLiteral("Сервер рекордов:"), records_server_);
    auto* hint = new QLabel(
        QStringLiteral("Адреса — только https://, для этого компьютера можно http://127.0.0.1."),
        page);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #555;"));
    col->addWidget(hint);
    col->addStretch();
    return page;
  }

  void Show(const Preferences& p) {
    level_->setCurrentIndex(p.comp_level - 1);
    variant_->setCurrentIndex(p.variant - 1);
    speed_->setChecked(p.speed);
    resaving_->setChecked(p.resaving);
    card_pause_->setValue(p.card_pause_ms / 1000.0);
    music_->setChecked(p.music);
    screen_->setChecked(p.screen);
    rating_->setChecked(p.rating);
    animation_->setChecked(p.animation);
    int period = 0;
    for (int i = 0; i < 3; ++i) {
      if (p.update_period == kPeriods[i]) period = i;
    }
    period_->setCurrentIndex(period);
    day_->setCurrentIndex(period);
    week_day_->setCurrentIndex(period == 1 ? p.period_date - 1 : 0);
    month_day_->setValue(period == 2 ? p.period_date : 1);
    update_server_->setText(QString::fromStdString(p.update_server));
    records_server_->setText(QString::fromStdString(p.records_server));
  }

  Preferences Shown() const {
    Preferences p;
    p.comp_level = level_->currentIndex() + 1;
    p.variant = variant_->currentIndex() + 1;
    p.speed = speed_->isChecked();
    p.resaving = resaving_->isChecked();
    p.card_pause_ms = static_cast<int>(std::lround(card_pause_->value() * 1000));
    p.music = music_->isChecked();
    p.screen = screen_->isChecked();
    p.rating = rating_->isChecked();
    p.animation = animation_->isChecked();
    const int period = period_->currentIndex();
    p.update_period = kPeriods[period];
    p.period_date = period == 1   ? week_day_->currentIndex() + 1
                    : period == 2 ? month_day_->value()
                                  : before_.period_date;
    p.update_server = update_server_->text().trimmed().toStdString();
    p.records_server = records_server_->text().trimmed().toStdString();
    return p;
  }

  void Changed() {
    problem_->clear();
    QString text = QStringLiteral("* — действует после перезапуска игры.");
    const auto notes = LaterEffects(before_, Shown());
    if (!notes.empty()) {
      text += QStringLiteral("\nИзменено: ");
      for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i > 0) text += QStringLiteral("; ");
        text += QString::fromStdString(notes[i]);
      }
      text += QStringLiteral(".");
    }
    later_->setText(text);
  }

  void TrySave() {
    const Preferences p = Shown();
    if (const auto why = PreferencesProblem(p, update_server_stored_)) {
      problem_->setText(QString::fromStdString(*why));
      return;
    }
    if (!Guarded([&] { WritePreferences(Store(), p); })) return;
    accept();
  }

  Preferences before_;
  bool update_server_stored_ = false;
  bool check_now_ = false;
  QComboBox* level_ = nullptr;
  QComboBox* variant_ = nullptr;
  QDoubleSpinBox* card_pause_ = nullptr;
  QCheckBox *speed_ = nullptr, *resaving_ = nullptr, *music_ = nullptr, *screen_ = nullptr,
            *rating_ = nullptr, *animation_ = nullptr;
  QComboBox* period_ = nullptr;
  QStackedWidget* day_ = nullptr;
  QComboBox* week_day_ = nullptr;
  QSpinBox* month_day_ = nullptr;
  QLineEdit* update_server_ = nullptr;
  QLineEdit* records_server_ = nullptr;
  QLabel* check_note_ = nullptr;
  QLabel* later_ = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace
}  // namespace kap::setup

extern "C" KAP_EXPORT void ShowSetupBox(uint32_t owner) {
  kap::modules::RunModule(owner, [](QWidget* parent, kap::GameStore& store) {
    return std::make_unique<kap::setup::SetupDialog>(parent, store);
  });
}
KAP_MODULE(23, ShowSetupBox)
