// Shows a new record and, when the settings name a records server, sends it
// there on the player's click as an HTTPS POST (by the helper beside the
// module, see submission.h).
#include <dlfcn.h>
#include <sys/prctl.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "bridge/module_abi.h"
#include "modules/common/module_skeleton.h"
#include "modules/scoresend/submission.h"
#include "modules/setupbox/preferences.h"

namespace kap::scores {
namespace {

// The dialog's fixed size. It is centred in a 1015 by 707 area at the end of the constructor,
// which places it at (287, 208).
constexpr int kWidth = 440;
constexpr int kHeight = 290;
// Seconds shown on the close button before a dialog with nothing more to do closes by itself.
constexpr int kAutoCloseSeconds = 6;

// The sending helper sits beside this module, in the program folder.
QString SenderProgram() {
  // dladdr on a function of this module names the library file it was loaded from, and the helper
  // is looked for in that file's folder. Only when that fails is the bare name handed to QProcess.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&SenderProgram), &info) == 0 || info.dli_fname == nullptr) {
    return QString::fromLatin1(kSendProgram);
  }
  return QString::fromStdString(
      (std::filesystem::path(info.dli_fname).parent_path() / kSendProgram).string());
}

// A cup drawn here rather than shipped as a picture.
QPixmap Cup() {
  QPixmap pm(72, 72);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor gold(0xe6, 0xb8, 0x20);
  p.setPen(QPen(gold.darker(150), 2));
  p.setBrush(gold);
  QPainterPath bowl;
  bowl.moveTo(16, 8);
  bowl.lineTo(56, 8);
  bowl.cubicTo(56, 34, 46, 44, 36, 44);
  bowl.cubicTo(26, 44, 16, 34, 16, 8);
  p.drawPath(bowl);
  p.setBrush(Qt::NoBrush);
  // Qt arc angles are in sixteenths of a degree: the left handle runs 180° from 90°, and the right
  // one runs 180° from 270°.
  p.drawArc(QRectF(4, 12, 16, 18), 90 * 16, 180 * 16);
  p.drawArc(QRectF(52, 12, 16, 18), 270 * 16, 180 * 16);
  p.setBrush(gold);
  p.drawRect(QRectF(32, 44, 8, 12));
  p.drawRoundedRect(QRectF(22, 56, 28, 8), 2, 2);
  return pm;
}

class ScoreSendDialog : public modules::ModuleDialog {
 public:
  ScoreSendDialog(QWidget* owner, GameStore& store) : ModuleDialog(owner, store) {
    setWindowTitle(QStringLiteral("Новый рекорд"));
    record_ = {store.ReadText("NameSend"), store.ReadText("KapitalSend"),
               store.ReadText("TimeSend")};
    server_ = store.ReadText(setup::kRecordsServerValue);

    auto* cup = new QLabel(this);
    cup->setPixmap(Cup());
    auto* title = new QLabel(QStringLiteral("Новый рекорд!"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    title->setFont(big);
    auto* head = new QHBoxLayout;
    head->addWidget(cup);
    head->addWidget(title, 1);

    bool is_number = false;
    // A numeric capital is shown with Russian digit grouping, so 3100000 reads as 3 100 000.
    // Anything else is shown as escaped text, as are the name and time, because the label renders
    // the <b> markup as rich text.
    const qlonglong capital = QString::fromStdString(record_.capital).toLongLong(&is_number);
    auto* details =
        new QLabel(QStringLiteral("Игрок: <b>%1</b><br>Капитал: <b>%2</b><br>Время игры: <b>%3</b>")
                       .arg(QString::fromStdString(record_.name).toHtmlEscaped(),
                            is_number ? QLocale(QLocale::Russian).toString(capital)
                                      : QString::fromStdString(record_.capital).toHtmlEscaped(),
                            QString::fromStdString(record_.time).toHtmlEscaped()),
                   this);
    // Object names let the tests find the labels and buttons.
    details->setObjectName(QStringLiteral("details"));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    // Plain text, so a server address or error string is shown literally rather than read as
    // markup.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    send_ = new QPushButton(QStringLiteral("Отправить на сервер"), this);
    send_->setObjectName(QStringLiteral("send"));
    close_ = new QPushButton(QStringLiteral("Закрыть"), this);
    close_->setObjectName(QStringLiteral("close"));
    connect(send_, &QPushButton::clicked, this, [this] { Send(); });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(details);
    layout->addWidget(status_);
    layout->addStretch();
    layout->addLayout(buttons);

    // The checks run in order and the first that fails wins. A missing server is not a fault and
    // closes by itself, while a bad address or a bad record is shown in red and waits for the
    // player. Only when all checks pass does the send button stay, as the default.
    if (server_.empty()) {
      Finish(QStringLiteral("Сервер рекордов не задан в настройках, поэтому рекорд никуда не "
                            "отправляется: он остался в таблице рекордов на этом компьютере."),
             false);
    } else if (const auto why = setup::AddressProblem(server_)) {
      Finish(QStringLiteral("Адрес сервера рекордов в настройках не годится (%1), рекорд не "
                            "отправлен.")
                 .arg(QString::fromStdString(*why)),
             true);
    } else if (const auto bad = SubmissionProblem(record_)) {
      Finish(QStringLiteral("Рекорд не отправлен: %1.").arg(QString::fromStdString(*bad)), true);
    } else {
      status_->setText(
          QStringLiteral("Отправить рекорд на %1?").arg(QString::fromStdString(server_)));
      send_->setDefault(true);
      send_->setFocus();
    }
    PlaceAt((1015 - kWidth) / 2, (707 - kHeight) / 2, QSize(kWidth, kHeight));
  }

  ~ScoreSendDialog() override {
    // Closed while sending: the helper goes with the dialog, and its end
    // (signalled inside the wait below) no longer reaches the half-gone
    // dialog's widgets.
    if (sender_ != nullptr && sender_->state() != QProcess::NotRunning) {
      sender_->disconnect(this);
      sender_->kill();
      sender_->waitForFinished(1000);
    }
  }

 private:
  // Nothing to send: say why and, when it is no fault, close by itself.
  void Finish(const QString& text, bool fault) {
    status_->setText(text);
    if (fault) status_->setStyleSheet(QStringLiteral("color: #b00000;"));
    // With the send button hidden, close becomes the default, so Return closes the dialog.
    send_->hide();
    close_->setDefault(true);
    close_->setFocus();
    if (!fault) StartAutoClose();
  }

  void StartAutoClose() {
    // The button shows (6) at once and each tick counts down, so the sixth tick, about six seconds
    // on, rejects the dialog. The timer is a child of the dialog and ends with it.
    seconds_left_ = kAutoCloseSeconds;
    auto* tick = new QTimer(this);
    tick->setInterval(1000);
    auto show = [this] { close_->setText(QStringLiteral("Закрыть (%1)").arg(seconds_left_)); };
    show();
    connect(tick, &QTimer::timeout, this, [this, show] {
      if (--seconds_left_ <= 0) {
        reject();
        return;
      }
      show();
    });
    tick->start();
  }

  void Send() {
    // A second click cannot start a second helper; the button is also disabled until the outcome
    // is in.
    if (sender_ != nullptr) return;  // one exchange at a time
    send_->setEnabled(false);
    status_->setStyleSheet({});
    status_->setText(QStringLiteral("Отправка…"));
    sender_ = new QProcess(this);
    sender_->setProgram(SenderProgram());
    sender_->setArguments({QString::fromStdString(server_), QString::fromStdString(record_.name),
                           QString::fromStdString(record_.capital),
                           QString::fromStdString(record_.time)});
    // Only standard output carries the reply; error output is discarded.
    sender_->setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before the helper starts. The kernel then sends the helper SIGTERM if its
    // parent goes, so a crashed game leaves no helper behind.
    sender_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(sender_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
      // At most kSenderReplyLimit bytes are read. A crash is passed on as exit code -1, so
      // FromSenderReply never reports it as a success.
      const QByteArray reply = sender_->read(kSenderReplyLimit);
      Sent(FromSenderReply(reply, status == QProcess::NormalExit ? code : -1));
    });
    connect(sender_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      // Other errors, such as a crash, are followed by finished, which reports them. A helper that
      // never started emits no finished, so it is reported here.
      if (error != QProcess::FailedToStart) return;
      SendOutcome outcome;
      outcome.error =
          QStringLiteral("программа отправки не запускается (%1)").arg(sender_->errorString());
      Sent(outcome);
    });
    sender_->start();
  }

  void Sent(const SendOutcome& outcome) {
    // deleteLater is used because Sent runs inside one of the helper's own signals. Clearing
    // sender_ lets Send start a new attempt.
    sender_->deleteLater();
    sender_ = nullptr;
    if (outcome.ok) {
      status_->setText(QStringLiteral("Рекорд отправлен. Поздравляем!"));
      send_->hide();
      close_->setDefault(true);
      close_->setFocus();
      StartAutoClose();
      return;
    }
    status_->setStyleSheet(QStringLiteral("color: #b00000;"));
    status_->setText(QStringLiteral("Не удалось отправить рекорд: %1")
                         .arg(outcome.status != 0
                                  ? QStringLiteral("сервер ответил %1").arg(outcome.status)
                                  : outcome.error));
    send_->setEnabled(true);
    send_->setText(QStringLiteral("Попробовать ещё раз"));
  }

  Submission record_;
  std::string server_;
  QLabel* status_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* close_ = nullptr;
  QProcess* sender_ = nullptr;
  int seconds_left_ = 0;
};

}  // namespace
}  // namespace kap::scores

// The C entry the game calls: it hands RunModule a factory for the dialog.
extern "C" KAP_EXPORT void SendScore(uint32_t owner) {
  kap::modules::RunModule(owner, [](QWidget* parent, kap::GameStore& store) {
    return std::make_unique<kap::scores::ScoreSendDialog>(parent, store);
  });
}
KAP_MODULE(25, SendScore)
