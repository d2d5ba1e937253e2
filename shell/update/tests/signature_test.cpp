// Signatures: what verifies, what is refused, and agreement with minisign
// itself in both directions when it is installed.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "persistence/file_error.h"
#include "persistence/package_file.h"
#include "shell/update/release_statement.h"
#include "shell/update/signature.h"

using namespace kap::update;

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
std::string ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// QVERIFY in a void helper records the failure and returns from the helper only; the calling test
// goes on.
void WriteAll(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Replaces line `index` (0-based) of a signature file.
std::string WithLine(const std::string& text, int index, const std::string& line) {
  // Splitting on '\n' keeps the empty piece after a final newline, so join gives back the text
  // with only that line replaced; index must name an existing line.
  QStringList lines = QString::fromStdString(text).split('\n');
  lines[index] = QString::fromStdString(line);
  return lines.join('\n').toStdString();
}

// 3026 bytes, so byte 100 exists for the one-byte change in Refusals.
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
        // A genuine signature by the same key, but over other data, is spliced in; it must fail
        // because it does not cover this data.
        const std::string foreign = SignDetached(pair.secret_key, "other", "file:kpupd20.exe");
        sig = WithLine(sig, 1, QString::fromStdString(foreign).split('\n')[1].toStdString());
        break;
      }
      case 6:
        // Looks like a signature file but holds a signature line far too short to be one.
        sig = "untrusted comment: x\nRWQ=\n";
        break;
      case 7:
        sig.clear();
        break;
      default:
        break;
    }
    const std::string why = VerifyDetached(key, data, sig);
    // Only the untouched case may verify; every other case must give a non-empty reason.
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
    // The line cut to its first 40 characters no longer holds the whole id and key, so it must be
    // refused.
    QVERIFY(!ParsePublicKey(PublicKeyLine(pair.public_key).substr(0, 40)).has_value());

    // A secret key file, plain and encrypted (cheaply, for the test).
    std::string why;
    // With an empty password the key is written unencrypted, and ParseSecretKey reads it back with
    // an empty password.
    const std::string plain = SecretKeyFile(pair.secret_key, "");
    QVERIFY(!SecretKeyIsEncrypted(plain));
    auto loaded = ParseSecretKey(plain, "", &why);
    QVERIFY2(loaded.has_value(), why.c_str());
    QCOMPARE(loaded->key, pair.secret_key.key);

    // 524288 operations and 16 MiB are each 64 times below KeyCost's defaults, so scrypt runs
    // quickly here.
    const std::string locked = SecretKeyFile(pair.secret_key, "correct horse", {524288, 16777216});
    QVERIFY(SecretKeyIsEncrypted(locked));
    QVERIFY(!ParseSecretKey(locked, "wrong horse", &why).has_value());
    // The exact wording is pinned; the same text covers both a wrong password and a damaged file.
    QCOMPARE(why, std::string("wrong password or damaged secret key"));
    loaded = ParseSecretKey(locked, "correct horse", &why);
    QVERIFY2(loaded.has_value(), why.c_str());
    QCOMPARE(loaded->key, pair.secret_key.key);
    // The key decrypted with the right password must sign something that the original public key
    // accepts.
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
    // Exit status 0 from minisign -V means it accepted our public key file and our signature.
    QCOMPARE(QProcess::execute(minisign, {"-Vq", "-m", file, "-p", dir.filePath("ours.pub"), "-x",
                                          dir.filePath("ours.minisig")}),
             0);

    // -G makes a key pair and -W leaves its secret key unencrypted, so ParseSecretKey can read it
    // below with an empty password.
    QCOMPARE(QProcess::execute(minisign, {"-GW", "-p", dir.filePath("theirs.pub"), "-s",
                                          dir.filePath("theirs.key")}),
             0);
    const auto theirs = ParsePublicKey(ReadAll(dir.filePath("theirs.pub")));
    QVERIFY(theirs.has_value());
    // First minisign's default prehashed signature, then a legacy one made with -l. Each must
    // verify with their key and fail with ours.
    for (const QStringList& mode : {QStringList{}, QStringList{"-l"}}) {
      // minisign writes the signature next to the file, so the previous round's copy is removed
      // first and only the one just made is read.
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

  // A package of realistic size (more than any game file may be) is hashed
  // as a stream, signed with its statement and checked, also by minisign.
  void LargePackage() {
    QTemporaryDir dir;
    const QString file = dir.filePath("KapitaliaNEW_Update.exe");
    // 5 MiB is 5242880 bytes, the same figure as the size field in the trusted comment below.
    std::string bytes(5 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
    WriteAll(file, bytes);
    const KeyPair pair = GenerateKeyPair();
    // Hashing the file as a stream must give the same size and bytes as hashing the whole string
    // at once.
    const Prehash hash = HashPackageFile(file.toStdString());
    QCOMPARE(hash.size, std::uint64_t(bytes.size()));
    QVERIFY(hash.bytes == HashBytes(bytes).bytes);
    const std::string comment =
        "product:kapitalia\tfile:KapitaliaNEW_Update.exe\tversion:2.1"
        "\trelease:6\tsize:5242880\ttimestamp:1";
    const std::string signature = SignPrehashed(pair.secret_key, hash, comment);
    std::string said;
    // The trusted comment is handed back only once the signature holds, and it must be exactly the
    // statement that was signed.
    QCOMPARE(VerifyPrehashed(pair.public_key, hash, signature, &said), std::string());
    QCOMPARE(said, comment);
    bytes.back() ^= 1;
    QVERIFY(!VerifyPrehashed(pair.public_key, HashBytes(bytes), signature).empty());

    const QString minisign = qEnvironmentVariable("KAP_MINISIGN");
    if (minisign.isEmpty()) return;
    WriteAll(dir.filePath("key.pub"), PublicKeyFile(pair.public_key));
    WriteAll(file + ".minisig", signature);
    // Without -x, minisign reads the signature from the file's name plus ".minisig", which is
    // where it was just written.
    QCOMPARE(QProcess::execute(minisign, {"-Vq", "-m", file, "-p", dir.filePath("key.pub")}), 0);
  }

  // What may stand where a package should: refused at once, never a hang.
  void PackageFileRefusals_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("over the limit") << "large";
  }
  void PackageFileRefusals() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const std::string path = dir.filePath("package").toStdString();
    std::uint64_t limit = kap::kMaxPackageBytes;
    // Opening a FIFO that has no writer would block a plain read, so it must be refused before any
    // read. The "missing" case creates nothing.
    if (kind == "fifo") QCOMPARE(mkfifo(path.c_str(), 0600), 0);
    if (kind == "folder") QVERIFY(QDir().mkdir(dir.filePath("package")));
    // A 5000-byte file against a lowered limit of 4096 tests the size cap without writing a file
    // as large as the real limit.
    if (kind == "large") {
      WriteAll(dir.filePath("package"), std::string(5000, 'x'));
      limit = 4096;
    }
    bool refused = false;
    try {
      kap::ReadPackageChunks(
          path, [](std::string_view) {}, limit);
    } catch (const kap::FileError& error) {
      // Only a FileError whose message mentions the package counts as refused; any other exception
      // type escapes the slot.
      refused = QString::fromUtf8(error.what()).contains("package");
    }
    QVERIFY(refused);
  }

  void Statements_data() {
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("installed");
    QTest::addColumn<QString>("refusal");  // empty: accepted
    const QString good =
        "product:kapitalia\tfile:KapitaliaNEW_Update.exe\tversion:2.1"
        "\trelease:6\tsize:100\ttimestamp:1";
    // Release 6 is announced. An installed release of 5 or 6 is accepted, and 7 is refused as
    // newer.
    QTest::newRow("as announced") << good << 5 << "";
    QTest::newRow("same release reinstalled") << good << 6 << "";
    QTest::newRow("older than the installed") << good << 7 << "older than the installed";
    // Fields are found by name, so their order does not matter.
    QTest::newRow("fields in another order")
        << "size:100\trelease:6\tproduct:kapitalia\ttimestamp:1\tversion:2.1"
           "\tfile:KapitaliaNEW_Update.exe"
        << 5 << "";
    // Only the product field is followed by "kapitalia\t"; the file name's "Kapitalia" has a
    // capital K and is followed by "NEW".
    QTest::newRow("another product")
        << QString(good).replace("kapitalia\t", "other\t") << 5 << "another product";
    QTest::newRow("another file") << QString(good).replace("KapitaliaNEW_Update.exe", "x.sh") << 5
                                  << "another file";
    QTest::newRow("another release")
        << QString(good).replace("release:6", "release:7") << 5 << "list announced";
    QTest::newRow("another version")
        << QString(good).replace("version:2.1", "version:2.2") << 5 << "list announced";
    QTest::newRow("another size") << QString(good).replace("size:100", "size:101") << 5
                                  << "arrived";
    // A field given twice makes the comment unreadable; the later value does not win.
    QTest::newRow("said twice") << good + "\trelease:9" << 5 << "unreadable";
    QTest::newRow("size missing") << QString(good).replace("\tsize:100", "") << 5 << "unreadable";
    QTest::newRow("negative release")
        << QString(good).replace("release:6", "release:-6") << 5 << "unreadable";
    // This comment lacks product, version, release and size, so it cannot be read as a statement.
    QTest::newRow("minisign's default")
        << "timestamp:1\tfile:KapitaliaNEW_Update.exe\thashed" << 5 << "unreadable";
  }
  void Statements() {
    QFETCH(QString, comment);
    QFETCH(int, installed);
    QFETCH(QString, refusal);
    const auto statement = ParseStatement(comment.toStdString());
    if (refusal == "unreadable") {
      QVERIFY(!statement.has_value());
      return;
    }
    QVERIFY(statement.has_value());
    // The expectation matches the good comment (same file, version 2.1, release 6, size 100), with
    // the installed release taken from the row.
    const ReleaseExpectation expected{"KapitaliaNEW_Update.exe", "2.1", 6, 100, installed};
    const QString why = QString::fromStdString(CheckStatement(*statement, expected));
    if (refusal.isEmpty()) {
      QCOMPARE(why, QString());
    } else {
      QVERIFY2(why.contains(refusal), qPrintable(why));
    }
    // What is written reads back the same.
    QCOMPARE(ParseStatement(FormatStatement(*statement))->size, statement->size);
  }
};

QTEST_GUILESS_MAIN(SignatureTest)
#include "signature_test.moc"
