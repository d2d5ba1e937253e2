#pragma once

// Detached Ed25519 signatures in minisign's text format, so a release can be
// signed by our tool or by minisign and checked by either.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kap::update {

struct PublicKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

// Wiped when destroyed.
struct SecretKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 64> key{};
  SecretKey() = default;
  SecretKey(const SecretKey&) = default;
  SecretKey& operator=(const SecretKey&) = default;
  ~SecretKey();
};

struct KeyPair {
  PublicKey public_key;
  SecretKey secret_key;
};

KeyPair GenerateKeyPair();

// The key id as minisign prints it (16 upper-case hex digits).
std::string KeyIdText(const std::array<std::uint8_t, 8>& id);

// The one base64 line of a public key ("RW..."), and the whole public key file.
std::string PublicKeyLine(const PublicKey& key);
std::string PublicKeyFile(const PublicKey& key);
// Accepts the base64 line alone or a whole public key file.
std::optional<PublicKey> ParsePublicKey(std::string_view text);

// Scrypt cost of an encrypted secret key; minisign's defaults unless a test
// asks for a cheap one.
struct KeyCost {
  std::uint64_t opslimit = 33554432;
  std::uint64_t memlimit = 1073741824;
};
// A secret key file; an empty password leaves the key unencrypted (minisign -W).
std::string SecretKeyFile(const SecretKey& key, std::string_view password, KeyCost cost = {});
// Reads a secret key file, decrypting it with the password when it is
// encrypted. Empty on failure, with the reason in `why`.
std::optional<SecretKey> ParseSecretKey(std::string_view text, std::string_view password,
                                        std::string* why);
bool SecretKeyIsEncrypted(std::string_view text);

// BLAKE2b-512 of a file's bytes, the way a hashed signature covers them; the
// file is streamed, so a package of any allowed size fits.
struct Prehash {
  std::array<std::uint8_t, 64> bytes{};
  std::uint64_t size = 0;  // of the file hashed
};
Prehash HashBytes(std::string_view data);
// Throws FileError (missing, not a regular file, larger than a package may be).
Prehash HashPackageFile(const std::filesystem::path& file);

// A detached signature file over `data` (prehashed with BLAKE2b-512, as
// minisign does by default). Comments must be single lines.
std::string SignDetached(
    const SecretKey& key, std::string_view data, std::string_view trusted_comment,
    std::string_view untrusted_comment = "signature from kapitalia release key");
std::string SignPrehashed(
    const SecretKey& key, const Prehash& hash, std::string_view trusted_comment,
    std::string_view untrusted_comment = "signature from kapitalia release key");

// Checks a detached signature file over `data`, the global signature of its
// trusted comment included. Returns an empty text when it holds, else why not.
std::string VerifyDetached(const PublicKey& key, std::string_view data,
                           std::string_view signature_file);
// The same over a hash made beforehand; only hashed signatures (minisign's
// default) can be checked this way. The trusted comment, once it holds, goes
// to `trusted_comment`.
std::string VerifyPrehashed(const PublicKey& key, const Prehash& hash,
                            std::string_view signature_file,
                            std::string* trusted_comment = nullptr);

}  // namespace kap::update
