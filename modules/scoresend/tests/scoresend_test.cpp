/*
 * Tests the record dialog and its helper protocol. The pure functions (validation, JSON body,
 * helper reply) are checked directly, then the dialog is opened through SendScore against a local
 * HTTP server. Each dialog case writes a record into the game store and registers a callback with
 * WhenModalShown that reads or drives the dialog. It then checks what the server received once
 * SendScore returns.
 */
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/scoresend/submission.h"

// The module's exported entry, called here as the game would call it.
extern "C" void SendScore(uint32_t owner);

namespace kap::scores {
namespace {

using modules::testing::GameKey;
using modules::testing::ProgramFolder;
using modules::testing::WhenModalShown;

// One-request-at-a-time HTTP server on 127.0.0.1 answering with `status`.
class TinyServer : public QTcpServer {
 public:
  explicit TinyServer(int status) : status_(status) {
    // Port 0 lets the system pick a free port, which Url reads back.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = nextPendingConnection();
      auto* data = new QByteArray;
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket, data] {
        data->append(socket->readAll());
        // A request is complete once the header has ended and the Content-Length body has arrived.
        // Headers are lower-cased so the match ignores case, and 15 is the length of
        // "content-length:". The answer carries the chosen status and an empty body, and closes
        // the connection.
        const qsizetype end = data->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = data->left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        const int length =
            at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        if (data->size() < end + 4 + length) return;
        requests.append(*data);
        bodies.append(data->mid(end + 4, length));
        socket->write("HTTP/1.1 " + QByteArray::number(status_) +
                      " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        delete data;
      });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/records").arg(serverPort()); }
  QList<QByteArray> requests, bodies;

 private:
  int status_;
};

void WriteRecord(GameStore& s, const std::string& server) {
  // The quotes in the name exercise JSON escaping end to end.
  s.WriteText("NameSend", "Иван \"Грозный\"");
  s.WriteText("KapitalSend", "3100000");
  s.WriteText("TimeSend", "01:02:03");
  s.WriteText("RecordsServer", server);
}

void Grab(QWidget* w, const char* name) {
  // Screenshots are saved only when KAP_GRAB_DIR is set.
  const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

class ScoreSendTest : public QObject {
  Q_OBJECT
 private slots:
  void bindsByOrdinal() {
    // Binds just this module's spec from KAP_PROGRAM_DIR and checks that its entry was found.
    const ModuleSpec& spec = SpecOf(ModuleId::ScoreSend);
    const BoundModules bound = BoundModules::Bind(KAP_PROGRAM_DIR, {&spec, 1});
    QVERIFY(bound.IsBound(ModuleId::ScoreSend));
  }

  // What the sending helper prints comes back as the outcome it had; a
  // reply that is not one reads as a failure, never as a success.
  void senderReply() {
    SendOutcome sent;
    sent.ok = true;
    sent.status = 201;
    SendOutcome refused;
    refused.status = 0;
    // The newline in the error is flattened to a space on the way, so it comes back as the same
    // sentence on one line.
    refused.error = QStringLiteral("ответ сервера\nбольше 16384 байт");
    const SendOutcome back = FromSenderReply(QByteArray::fromStdString(SenderReply(sent)), 0);
    QVERIFY(back.ok);
    QCOMPARE(back.status, 201);
    const SendOutcome why = FromSenderReply(QByteArray::fromStdString(SenderReply(refused)), 1);
    QVERIFY(!why.ok);
    QCOMPARE(why.error, QStringLiteral("ответ сервера больше 16384 байт"));
    // Empty input, a bare status, a non-number and an overlong run of digits all fail. The 100000
    // digits are cut to kSenderReplyLimit and no longer parse as a number.
    for (const QByteArray& odd :
         {QByteArray(), QByteArray("200"), QByteArray("abc\n"), QByteArray(100000, '2')}) {
      QVERIFY(!FromSenderReply(odd, odd == "200" ? 1 : 0).ok);
    }
    QVERIFY(!FromSenderReply("200\n\n", 1).ok);  // the exit code counts too
  }

  void submissionRules() {
    const struct {
      Submission s;
      bool ok;
    } cases[] = {
        {{"Иван", "3100000", "01:02:03"}, true}, {{"Иван", "-5", "00:00:00"}, true},
        {{"", "3100000", "01:02:03"}, false},    {{"Иван", "много", "01:02:03"}, false},
        {{"Иван", "0031", "01:02:03"}, false},   {{"Иван", "1e9", "01:02:03"}, false},
        {{"Иван", "3100000", "1:2:3"}, false},   {{"Иван", "3100000", "01:02:0x"}, false},
    };
    // QVERIFY2 prints the capital of a failing case.
    for (const auto& c : cases) {
      QVERIFY2(SubmissionProblem(c.s).has_value() != c.ok, c.s.capital.c_str());
    }
    // A name with a quote, a backslash and a newline must survive the round trip through a JSON
    // parser.
    const QJsonObject json =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(SubmissionJson({"Иван \"Грозный\"\\\n", "42", "00:10:00"})))
            .object();
    QCOMPARE(json.value("name").toString(), QStringLiteral("Иван \"Грозный\"\\\n"));
    QCOMPARE(json.value("capital").toInteger(), 42);
    QCOMPARE(json.value("time").toString(), QStringLiteral("00:10:00"));
  }

  void noServerSaysSoAndCloses() {
    ProgramFolder folder;
    GameKey key;
    WriteRecord(key.store, "");
    QString status;
    bool send_visible = true;
    WhenModalShown([&](QWidget* dlg) {
      Grab(dlg, "scoresend");
      status = dlg->findChild<QLabel*>("status")->text();
      send_visible = dlg->findChild<QPushButton*>("send")->isVisible();
    });
    QElapsedTimer clock;
    clock.start();
    SendScore(0);  // returns by itself
    // With no server the dialog closes by itself after its countdown, so SendScore returns only
    // after several seconds.
    QVERIFY(clock.elapsed() >= 4000);
    QVERIFY(status.contains(QStringLiteral("не задан")));
    QVERIFY(!send_visible);
  }

  void sendsToServer() {
    ProgramFolder folder;
    GameKey key;
    TinyServer server(200);
    WriteRecord(key.store, server.Url().toStdString());
    QString status;
    WhenModalShown([&](QWidget* dlg) {
      QTest::keyClick(dlg, Qt::Key_Return);  // "send" is the default button
      auto* label = dlg->findChild<QLabel*>("status");
      // The helper runs as a separate process, so the outcome is awaited for up to 5 s.
      QTRY_VERIFY_WITH_TIMEOUT(label->text().contains(QStringLiteral("отправлен")), 5000);
      status = label->text();
      QTest::keyClick(dlg, Qt::Key_Return);  // now "close" is the default
    });
    SendScore(0);
    QCOMPARE(status, QStringLiteral("Рекорд отправлен. Поздравляем!"));
    // Exactly one POST reaches the path from the configured address, carrying the record as JSON.
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(server.requests[0].startsWith("POST /records HTTP/1.1"));
    const QJsonObject json = QJsonDocument::fromJson(server.bodies[0]).object();
    QCOMPARE(json.value("name").toString(), QStringLiteral("Иван \"Грозный\""));
    QCOMPARE(json.value("capital").toInteger(), 3100000);
    QCOMPARE(json.value("time").toString(), QStringLiteral("01:02:03"));
  }

  void serverErrorShown() {
    ProgramFolder folder;
    GameKey key;
    TinyServer server(500);
    WriteRecord(key.store, server.Url().toStdString());
    QString status, retry;
    WhenModalShown([&](QWidget* dlg) {
      QTest::keyClick(dlg, Qt::Key_Return);
      auto* label = dlg->findChild<QLabel*>("status");
      // A 500 answer leaves the dialog open, with the status in the message and the send button
      // offering a retry.
      QTRY_VERIFY_WITH_TIMEOUT(label->text().contains(QStringLiteral("Не удалось")), 5000);
      status = label->text();
      retry = dlg->findChild<QPushButton*>("send")->text();
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    SendScore(0);
    QVERIFY(status.contains(QStringLiteral("500")));
    QCOMPARE(retry, QStringLiteral("Попробовать ещё раз"));
  }

  // The game can end while another module's dialog is open: the record
  // dialog opens over it and leaves it open.
  void overAnotherDialog() {
    ProgramFolder folder;
    GameKey key;
    WriteRecord(key.store, "");
    QDialog other;
    bool returned = false, other_still_open = false;
    WhenModalShown([&](QWidget*) {
      // Registered inside the first callback, so it applies to the record dialog opened next
      // rather than to the other dialog.
      WhenModalShown([](QWidget* record) { QTest::keyClick(record, Qt::Key_Escape); });
      SendScore(0);
      returned = true;
      // Checked after SendScore returns: closing the record dialog left the other one shown.
      other_still_open = other.isVisible();
      other.reject();
    });
    other.exec();
    QVERIFY(returned);
    QVERIFY(other_still_open);
  }

  void badAddressNotContacted() {
    const struct {
      const char* what;
      std::string server;
      std::string capital;
    } cases[] = {
        {"plain http elsewhere", "http://records.example.org/", "3100000"},
        {"damaged record", "", "3100000x"},  // the server is filled in below
    };
    // Both cases are expected to stop in the dialog before any contact: an http address on another
    // host, and a capital that is not a number.
    for (const auto& c : cases) {
      ProgramFolder folder;
      GameKey key;
      TinyServer server(200);
      // An empty server in a case stands for the local server's own address.
      WriteRecord(key.store, c.server.empty() ? server.Url().toStdString() : c.server);
      key.store.WriteText("KapitalSend", c.capital);
      QString status;
      bool send_visible = true;
      WhenModalShown([&](QWidget* dlg) {
        status = dlg->findChild<QLabel*>("status")->text();
        send_visible = dlg->findChild<QPushButton*>("send")->isVisible();
        QTest::keyClick(dlg, Qt::Key_Return);  // closes: nothing to send
      });
      SendScore(0);
      QVERIFY2(status.contains(QStringLiteral("не")), c.what);
      QVERIFY2(!send_visible, c.what);
      // A short wait gives any stray request time to reach the server before the server is checked
      // to be empty.
      QTest::qWait(50);
      QVERIFY2(server.requests.isEmpty(), c.what);
    }
  }
};

}  // namespace kap::scores

QTEST_MAIN(kap::scores::ScoreSendTest)
#include "scoresend_test.moc"
