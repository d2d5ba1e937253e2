// kap-sign-release: the release manager's tool.
//
//   kap-sign-release keygen --public FILE --secret FILE
//       Makes a key pair. Asks for a password to encrypt the secret key
//       (empty: unencrypted). Existing files are never overwritten.
//   kap-sign-release sign --secret FILE --package FILE --version TEXT
//                         --release N [--notes FILE] --out DIR
//       Writes DIR/data/Update/ListUpdate.txt, KapitaliaNEW_Update.exe and
//       KapitaliaNEW_Update.exe.minisig: copy DIR's contents to the server.
//       The signature's trusted comment names the product, the file, the
//       version, the release and the size, so it is good for this one only.
//
// The password is read from the terminal without echo, or as one line from
// standard input when that is not a terminal.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "persistence/cp1251.h"
#include "persistence/package_file.h"
#include "persistence/text_files.h"
#include "persistence/text_numbers.h"
#include "shell/update/release_statement.h"
#include "shell/update/signature.h"
#include "shell/update/update_settings.h"

namespace fs = std::filesystem;
using namespace kap::update;

namespace {

int Usage() {
  std::cerr << "usage:\n"
               "  kap-sign-release keygen --public FILE --secret FILE\n"
               "  kap-sign-release sign --secret FILE --package FILE --version TEXT --release N\n"
               "                        [--notes FILE] --out DIR\n";
  return 2;
}

std::string ReadPassword(const char* prompt) {
  std::string password;
  if (isatty(STDIN_FILENO) == 0) {
    std::getline(std::cin, password);
    return password;
  }
  std::cerr << prompt << std::flush;
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::getline(std::cin, password);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::cerr << "\n";
  return password;
}

// Creates a new file only readable by its owner; fails when it exists.
void WriteNewPrivateFile(const fs::path& file, const std::string& bytes) {
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + file.string() + " (does it exist?)");
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  const bool synced = fsync(fd) == 0;
  close(fd);
  if (!written || !synced) throw std::runtime_error("cannot write " + file.string());
}

int KeyGen(std::map<std::string, std::string>& args) {
  if (!args.count("--public") || !args.count("--secret")) return Usage();
  const std::string password = ReadPassword("Password for the secret key (empty: none): ");
  if (!password.empty() && ReadPassword("Again: ") != password) {
    std::cerr << "the passwords differ\n";
    return 1;
  }
  const KeyPair pair = GenerateKeyPair();
  WriteNewPrivateFile(args["--secret"], SecretKeyFile(pair.secret_key, password));
  WriteNewPrivateFile(args["--public"], PublicKeyFile(pair.public_key));
  std::cout << "key " << KeyIdText(pair.public_key.id) << "\n"
            << "public key (built into the programs as kReleaseKey): "
            << PublicKeyLine(pair.public_key) << "\n";
  return 0;
}

int Sign(std::map<std::string, std::string>& args) {
  for (const char* needed : {"--secret", "--package", "--version", "--release", "--out"}) {
    if (!args.count(needed)) return Usage();
  }
  const std::string& version = args["--version"];
  if (version.empty() || version.find_first_of("\t\r\n") != std::string::npos ||
      !kap::IsWholeNumber(args["--release"])) {
    std::cerr << "the version must be one line without tabs and the release a whole number\n";
    return 1;
  }
  const std::string key_text = kap::ReadFileBytes(args["--secret"]);
  const std::string password =
      SecretKeyIsEncrypted(key_text) ? ReadPassword("Password for the secret key: ") : "";
  std::string why;
  const auto key = ParseSecretKey(key_text, password, &why);
  if (!key) {
    std::cerr << args["--secret"] << ": " << why << "\n";
    return 1;
  }

  const fs::path out = fs::path(args["--out"]);
  const fs::path package_out = out / kPackagePath;
  fs::create_directories(package_out.parent_path());
  // The copy that is published is the one hashed and signed, streamed: a
  // package is far larger than any game file.
  kap::CopyPackageAtomically(args["--package"], package_out);
  const Prehash hash = HashPackageFile(package_out);

  // The list: version, release, then the change notes, in the game's code page.
  const int release = kap::ParseWholeNumber(args["--release"]);
  if (release < 0) {
    std::cerr << "the release must not be negative\n";
    return 1;
  }
  std::string list = version + "\r\n" + std::to_string(release) + "\r\n";
  if (args.count("--notes")) {
    for (const std::string& line : kap::ReadPlainLinesUtf8(args["--notes"])) list += line + "\r\n";
  }
  ReleaseStatement statement;
  statement.product = kProductName;
  statement.file = package_out.filename().string();
  statement.version = version;
  statement.release = release;
  statement.size = hash.size;
  statement.timestamp = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  const std::string signature = SignPrehashed(*key, hash, FormatStatement(statement));

  // Check the signature against the public half before publishing anything.
  PublicKey own;
  own.id = key->id;
  std::copy(key->key.begin() + 32, key->key.end(), own.key.begin());
  if (const std::string failed = VerifyPrehashed(own, hash, signature); !failed.empty()) {
    std::cerr << "the new signature does not verify: " << failed << "\n";
    fs::remove(package_out);
    return 1;
  }
  kap::WriteFileAtomically(out / kSignaturePath, signature);
  kap::WriteFileAtomically(out / kListPath, kap::Utf8ToCp1251(list));
  std::cout << "signed with key " << KeyIdText(key->id) << " (public " << PublicKeyLine(own)
            << ")\n"
            << "publish: " << (out / kListPath).string() << ", " << package_out.string() << ", "
            << (out / kSignaturePath).string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  std::map<std::string, std::string> args;
  for (int i = 2; i < argc; i += 2) {
    if (i + 1 >= argc || std::string(argv[i]).rfind("--", 0) != 0) return Usage();
    args[argv[i]] = argv[i + 1];
  }
  try {
    if (command == "keygen") return KeyGen(args);
    if (command == "sign") return Sign(args);
  } catch (const std::exception& error) {
    std::cerr << "kap-sign-release: " << error.what() << "\n";
    return 1;
  }
  return Usage();
}
