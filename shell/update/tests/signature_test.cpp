// Signatures: what verifies, what is refused, and agreement with minisign
// itself in both directions when it is installed.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "shell/update/signature.h"

using namespace kap::update;

namespace {

std::string ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

void WriteAll(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Replaces line `index` (0-based) of a signature file.
std::string WithLine(const std::string& text, int index, const std::string& line) {
  QStringList lines = QString::fromStdString(text).split('\n');
  lines[index] = QString::fromStdString(line);
  return lines.join('\n').toStdString();
}

const std::string kPackage = "#!/bin/sh\necho installing\n" + std::string(3000, 'x');

}  // namespace

class SignatureTest : public QObject {
  Q_OBJECT

 private slots:
  void Refusals_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("untouched") << 0;
    QTest::newRow("one byte of the file changed") << 1;
    QTest::newRow("file cut short") << 2;
    QTest::newRow("another key") << 3;
    QTest::newRow("trusted comment changed") << 4;
    QTest::newRow("signature line from another file") << 5;
    QTest::newRow("not a signature file") << 6;
    QTest::newRow("empty signature file") << 7;
  }
  void Refusals() {
    QFETCH(int, which);
    const KeyPair pair = GenerateKeyPair();
    const KeyPair other = GenerateKeyPair();
    const std::string signature = SignDetached(pair.secret_key, kPackage, "file:kpupd20.exe");
    std::string data = kPackage;
    std::string sig = signature;
    PublicKey key = pair.public_key;
    switch (which) {
      case 1:
        data[100] ^= 1;
        break;
      case 2:
        data.resize(data.size() - 1);
        break;
      case 3:
        key = other.public_key;
        break;
      case 4:
        sig = WithLine(sig, 2, "trusted comment: file:other.exe");
        break;
      case 5: {
        const std::string foreign = SignDetached(pair.secret_key, "other", "file:kpupd20.exe");
        sig = WithLine(sig, 1, QString::fromStdString(foreign).split('\n')[1].toStdString());
        break;
      }
      case 6:
        sig = "untrusted comment: x\nRWQ=\n";
        break;
      case 7:
        sig.clear();
        break;
      default:
        break;
    }
    const std::string why = VerifyDetached(key, data, sig);
    QCOMPARE(why.empty(), which == 0);
  }

  void KeyTexts() {
    const KeyPair pair = GenerateKeyPair();
    // The base64 line alone and the whole file name the same key.
    for (const std::string& text :
         {PublicKeyLine(pair.public_key), PublicKeyFile(pair.public_key)}) {
      const auto parsed = ParsePublicKey(text);
      QVERIFY(parsed.has_value());
      QCOMPARE(parsed->key, pair.public_key.key);
      QCOMPARE(parsed->id, pair.public_key.id);
    }
    QVERIFY(!ParsePublicKey("").has_value());
    QVERIFY(!ParsePublicKey("RWQ not base64 !!").has_value());
    QVERIFY(!ParsePublicKey(PublicKeyLine(pair.public_key).substr(0, 40)).has_value());

    // A secret key file, plain and encrypted (cheaply, for the test).
    std::string why;
    const std::string plain = SecretKeyFile(pair.secret_key, "");
    QVERIFY(!SecretKeyIsEncrypted(plain));
    auto loaded = ParseSecretKey(plain, "", &why);
    QVERIFY2(loaded.has_value(), why.c_str());
    QCOMPARE(loaded->key, pair.secret_key.key);

    const std::string locked = SecretKeyFile(pair.secret_key, "correct horse", {524288, 16777216});
    QVERIFY(SecretKeyIsEncrypted(locked));
    QVERIFY(!ParseSecretKey(locked, "wrong horse", &why).has_value());
    QCOMPARE(why, std::string("wrong password or damaged secret key"));
    loaded = ParseSecretKey(locked, "correct horse", &why);
    QVERIFY2(loaded.has_value(), why.c_str());
    QCOMPARE(loaded->key, pair.secret_key.key);
    QVERIFY(VerifyDetached(pair.public_key, "x", SignDetached(*loaded, "x", "t")).empty());
  }

  // Our signatures verify with minisign, and minisign's (prehashed and
  // legacy) with ours; minisign's unencrypted secret keys sign with our code.
  void AgreesWithMinisign() {
    const QString minisign = qEnvironmentVariable("KAP_MINISIGN");
    if (minisign.isEmpty()) QSKIP("minisign is not installed");
    QTemporaryDir dir;
    const QString file = dir.filePath("kpupd20.exe");
    WriteAll(file, kPackage);

    const KeyPair ours = GenerateKeyPair();
    WriteAll(dir.filePath("ours.pub"), PublicKeyFile(ours.public_key));
    WriteAll(dir.filePath("ours.minisig"),
             SignDetached(ours.secret_key, kPackage, "file:kpupd20.exe"));
    QCOMPARE(QProcess::execute(minisign, {"-Vq", "-m", file, "-p", dir.filePath("ours.pub"), "-x",
                                          dir.filePath("ours.minisig")}),
             0);

    QCOMPARE(QProcess::execute(minisign, {"-GW", "-p", dir.filePath("theirs.pub"), "-s",
                                          dir.filePath("theirs.key")}),
             0);
    const auto theirs = ParsePublicKey(ReadAll(dir.filePath("theirs.pub")));
    QVERIFY(theirs.has_value());
    for (const QStringList& mode : {QStringList{}, QStringList{"-l"}}) {
      QFile::remove(file + ".minisig");
      QCOMPARE(
          QProcess::execute(minisign,
                            QStringList{"-S", "-s", dir.filePath("theirs.key"), "-m", file} + mode),
          0);
      const std::string sig = ReadAll(file + ".minisig");
      QCOMPARE(VerifyDetached(*theirs, kPackage, sig), std::string());
      QVERIFY(!VerifyDetached(ours.public_key, kPackage, sig).empty());
    }
    std::string why;
    const auto their_secret = ParseSecretKey(ReadAll(dir.filePath("theirs.key")), "", &why);
    QVERIFY2(their_secret.has_value(), why.c_str());
    WriteAll(dir.filePath("mine.minisig"),
             SignDetached(*their_secret, kPackage, "file:kpupd20.exe"));
    QCOMPARE(QProcess::execute(minisign, {"-Vq", "-m", file, "-p", dir.filePath("theirs.pub"), "-x",
                                          dir.filePath("mine.minisig")}),
             0);
  }
};

QTEST_GUILESS_MAIN(SignatureTest)
#include "signature_test.moc"
