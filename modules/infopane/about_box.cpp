/*
 * Builds the frameless about box on a fixed 501 by 400 canvas, with labels, three link labels and
 * a read-only licence placed at absolute coordinates in a column right of the background picture's
 * art. Clicks on link labels reach eventFilter, which maps the label to its address and hands it
 * to the injected opener, or else to the desktop, with a warning box when the desktop fails. The
 * store supplies the version and the main window's position, and RunAboutBox runs the box on the
 * module skeleton.
 */
#include "modules/infopane/about_box.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>

namespace kap::modules {

namespace {

// The size is fixed by setFixedSize, and every coordinate below assumes it.
constexpr QSize kSize{501, 400};
constexpr int kColumn = 147;  // the text column; the picture's art lies left of it
// About 0.92 of full opacity.
constexpr double kOpacity = 235.0 / 255.0;

// Our own addresses; the mail subject is the one support sorts by.
constexpr const char* kSite = "https://kapitalia.example.org/";
constexpr const char* kHosting = "https://hosting.example.net/";
constexpr const char* kMailbox = "support@kapitalia.example.org";
constexpr const char* kMailSubject = "KapitaliaNEW_Version_2.0";
constexpr const char* kMailBody =
    "В тексте Вашего сообщения можете написать свои пожелания или указать свои замечания и "
    "выявленные ошибки (баги) во время пользования программой, о которых не хотели бы сообщать на "
    "форуме сайта программы. Заранее Вам благодарен.";

// Every plain label is 20 pixels high at an absolute position; the optional object name lets the
// style sheet and the tests find it.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int width,
                  const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name != nullptr) label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(x, y, width, 20);
  return label;
}

// No browser or mail program took the link: say so, with the address to use by hand.
void SayCannotOpen(QWidget* parent, const QUrl& url) {
  // For mail, url.path() is the bare mailbox without subject or body, which the user can type by
  // hand; other links are shown whole.
  const bool mail = url.scheme() == QLatin1String("mailto");
  const QString text =
      mail ? QStringLiteral("Не найдена почтовая программа. Напишите нам сами на адрес:\n\n%1")
                 .arg(url.path())
           : QStringLiteral("Не удалось открыть адрес в браузере. Откройте его сами:\n\n%1")
                 .arg(url.toString());
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Не удалось открыть"), text, QMessageBox::Ok,
                  parent);
  // Selectable so that the address can be copied out of the box.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.exec();
}

}  // namespace

QUrl AboutBox::SiteUrl() {
  return QUrl(QString::fromLatin1(kSite));
}

QUrl AboutBox::HostingUrl() {
  return QUrl(QString::fromLatin1(kHosting));
}

QUrl AboutBox::MailUrl() {
  // Subject and body are percent-encoded whole, so no character of the text
  // can end a field or the link.
  const QByteArray link = QByteArray("mailto:") + kMailbox +
                          "?subject=" + QUrl::toPercentEncoding(QString::fromUtf8(kMailSubject)) +
                          "&body=" + QUrl::toPercentEncoding(QString::fromUtf8(kMailBody));
  // StrictMode makes fromEncoded give an invalid URL for malformed escapes instead of correcting
  // them.
  return QUrl::fromEncoded(link, QUrl::StrictMode);
}

QString AboutBox::LicenceText() {
  return QStringLiteral(
      "ЛИЦЕНЗИОННОЕ СОГЛАШЕНИЕ\n\n"
      "1. Игра «Капиталия» (далее — Программа) распространяется бесплатно. Её можно "
      "устанавливать на любое число компьютеров, копировать и передавать другим людям без "
      "изменений и без взимания платы.\n\n"
      "2. Запрещается продавать Программу, выдавать её за свою, изменять её файлы и "
      "распространять её в составе других продуктов без согласия разработчиков.\n\n"
      "3. Изображения, звуки, музыка и тексты Программы принадлежат её разработчикам.\n\n"
      "4. Программа предоставляется «как есть». Разработчики не отвечают за ущерб, прямой или "
      "косвенный, возникший при её использовании или от невозможности её использовать.\n\n"
      "5. Все деньги в игре вымышлены: игра не связана с настоящими деньгами и не является "
      "азартной игрой на деньги.\n\n"
      "6. Устанавливая и запуская Программу, Вы принимаете условия этого соглашения. Если Вы с "
      "ними не согласны, удалите Программу с Вашего компьютера.");
}

AboutBox::AboutBox(QWidget* owner, GameStore& store, AboutBoxOptions options)
    : ModuleDialog(owner, store), options_(std::move(options)) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setObjectName(QStringLiteral("AboutBox"));
  setWindowOpacity(kOpacity);
  // A relative path under the working folder; when loading fails, paintEvent leaves plain white.
  background_.load(QStringLiteral("imgs/about.png"));
  // Link labels are styled through the dynamic "link" property that Link sets on them.
  setStyleSheet(QStringLiteral(
      "QLabel { color: #1b2a3a; }"
      "QLabel#title { font-size: 19px; font-weight: bold; color: #0d4a7a; }"
      "QLabel[link=\"true\"] { color: #0a58ca; text-decoration: underline; }"
      "QTextEdit { background: #e8f6e2; color: #1b2a1b; border: 1px solid #9cc79a; }"));

  // The text column width is 501 - 147 - 12 = 342, which leaves a 12-pixel right margin.
  const int width = kSize.width() - kColumn - 12;
  MakeLabel(this, QStringLiteral("Kapitalia NEW Version"), kColumn, 10, width, "title")
      ->setFixedHeight(26);
  MakeLabel(this, QStringLiteral("Версия программы:"), kColumn, 40, 130);
  // A missing version shows an empty text.
  MakeLabel(this, QString::fromStdString(store.ReadText("Version")), kColumn + 130, 40, 200,
            "version");
  // An injected day keeps the year label fixed in the tests; otherwise the clock decides.
  const QDate today = options_.today ? options_.today() : QDate::currentDate();
  // The year line: fixed start, the current year, the makers, side by side.
  const QString first = QStringLiteral("© %1-").arg(kFirstYear);
  const QString year = today.toString(QStringLiteral("yyyy"));
  // Each piece is measured in the box's font so the three labels sit side by side. The year's
  // width includes a space, which leaves a gap before the makers' label, and that label gets what
  // remains of the column.
  const int first_width = fontMetrics().horizontalAdvance(first);
  const int year_width = fontMetrics().horizontalAdvance(year + QLatin1Char(' '));
  MakeLabel(this, first, kColumn, 60, first_width);
  MakeLabel(this, year, kColumn + first_width, 60, year_width, "year");
  MakeLabel(this, QStringLiteral("Разработчики «Капиталии»"), kColumn + first_width + year_width,
            60, width - first_width - year_width);
  MakeLabel(this, QStringLiteral("Поддержка программы:"), kColumn, 84, width);
  // The three link labels are kept so that eventFilter can tell which one was clicked.
  site_ = Link(QString::fromLatin1(kSite), "site", kColumn, 104, width);
  mail_ = Link(QString::fromLatin1(kMailbox), "mail", kColumn, 124, width);

  auto* licence = new QTextEdit(this);
  licence->setObjectName(QStringLiteral("licence"));
  licence->setGeometry(kColumn, 150, width, 150);
  licence->setReadOnly(true);
  licence->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  licence->setPlainText(LicenceText());

  MakeLabel(this, QStringLiteral("ВЫРАЖАЮ ОСОБУЮ БЛАГОДАРНОСТЬ:"), kColumn, 308, width)
      ->setStyleSheet(QStringLiteral("font-weight: bold;"));
  MakeLabel(this, QStringLiteral("всем, кто играл и присылал свои замечания,"), kColumn, 326,
            width);
  const QString also = QStringLiteral("а также сайту ");
  const int also_width = fontMetrics().horizontalAdvance(also);
  MakeLabel(this, also, kColumn, 344, also_width);
  // The label shows the short host name; a click opens HostingUrl.
  hosting_ = Link(QStringLiteral("hosting.example.net"), "hosting", kColumn + also_width, 344,
                  width - also_width);
  MakeLabel(this, QStringLiteral("за поддержку сайта программы"), kColumn, 362, 220);

  auto* ok = new QPushButton(QStringLiteral("ОК"), this);
  ok->setObjectName(QStringLiteral("ok"));
  // The button sits in the bottom-right corner at (425, 364), 76 by 28.
  ok->setGeometry(kSize.width() - 86, kSize.height() - 36, 76, 28);
  ok->setDefault(true);
  // Ends the modal run with an accepted result.
  connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  // The main window publishes its position from start-up on; a missing one
  // is a store error like any other.
  setFixedSize(kSize);
  const int left = store.ReadInt("ScreenLeftPos");
  const int top = store.ReadInt("ScreenTopPos");
  // The box is offset from the main window's stored position, so a window at (100, 50) puts it at
  // (320, 200).
  move(left + 220, top + 150);
}

QLabel* AboutBox::Link(const QString& text, const char* name, int x, int y, int width) {
  QLabel* label = MakeLabel(this, text, x, y, width, name);
  // This property matches the style sheet's link rule.
  label->setProperty("link", true);
  label->setCursor(Qt::PointingHandCursor);
  // The box itself receives the label's events, so no QLabel subclass is needed.
  label->installEventFilter(this);
  return label;
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release counts as a click; presses and other buttons pass through.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    QUrl url;
    if (watched == site_) url = SiteUrl();
    if (watched == mail_) url = MailUrl();
    if (watched == hosting_) url = HostingUrl();
    // An empty url means the watched object is none of the three links, and the event goes on to
    // the base filter.
    if (!url.isEmpty()) {
      // An injected opener replaces the desktop entirely, so no warning box is shown on that path.
      if (options_.open_url) {
        options_.open_url(url);
      } else if (!QDesktopServices::openUrl(url)) {
        SayCannotOpen(this, url);
      }
      // The click is consumed once a link is handled, even when opening it failed.
      return true;
    }
  }
  return ModuleDialog::eventFilter(watched, event);
}

void AboutBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // White goes first, so transparent or missing parts of the picture show white.
  painter.fillRect(rect(), Qt::white);
  // The picture is stretched over the whole box, whatever its own size.
  if (!background_.isNull()) painter.drawPixmap(rect(), background_);
}

void RunAboutBox(std::uint32_t owner, const AboutBoxOptions& options) {
  // options is captured by reference, so the factory must run while this call is still active.
  RunModule(owner, [&options](QWidget* parent, GameStore& store) -> std::unique_ptr<ModuleDialog> {
    return std::make_unique<AboutBox>(parent, store, options);
  });
}

}  // namespace kap::modules
