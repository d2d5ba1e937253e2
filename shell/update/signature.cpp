/*
 * Implements minisign-format keys and signatures on libsodium's Ed25519 and BLAKE2b. Each key
 * carries an 8-byte id that its signatures repeat, so verification can tell a wrong key from a bad
 * signature. A secret key file holds one base64 blob whose secret part may be encrypted by XOR
 * with an scrypt-derived stream, with a BLAKE2b checksum inside it. Signing first signs a BLAKE2b
 * hash of the data, then signs that signature together with the trusted comment. Verify checks
 * both in the same order for VerifyDetached and VerifyPrehashed.
 */
#include "shell/update/signature.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "persistence/package_file.h"

namespace kap::update {
namespace {

// These are two-byte tags as in minisign files. "Ed" marks an Ed25519 key or a signature over the
// data itself; "ED" marks a signature over the data's BLAKE2b hash.
constexpr std::uint8_t kAlgPlain[2] = {'E', 'd'};
constexpr std::uint8_t kAlgHashed[2] = {'E', 'D'};
// Key derivation tags for the secret key: scrypt when a password encrypts it, the other one when
// it is stored plain. "B2" names the BLAKE2b checksum.
constexpr std::uint8_t kKdfScrypt[2] = {'S', 'c'};
constexpr std::uint8_t kKdfNone[2] = {0, 0};
constexpr std::uint8_t kChecksumBlake2[2] = {'B', '2'};
constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// Layout of the secret key blob: algorithms, salt, cost, then the part that
// is encrypted: id, key, checksum.
constexpr std::size_t kSaltBytes = 32;
// The secret part is 104 bytes: id 8, Ed25519 secret key 64, checksum 32. The whole blob is 158
// bytes, adding 6 tag bytes, 32 of salt, 8 of opslimit and 8 of memlimit.
constexpr std::size_t kSecretPart = 8 + 64 + 32;
constexpr std::size_t kSecretBlob = 6 + kSaltBytes + 8 + 8 + kSecretPart;

void Init() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

std::string ToBase64(const std::uint8_t* bytes, std::size_t size) {
  // The encoded length counts a terminating NUL, which the resize drops: 42 bytes give a 57-byte
  // buffer and 56 characters.
  std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Decodes exactly `size` bytes, or fails.
bool FromBase64(std::string_view text, std::uint8_t* bytes, std::size_t size) {
  std::size_t decoded = 0;
  // Any decoded length other than `size` fails, so a public key line cannot be read as a signature
  // or the reverse. The buffer is wiped because it may hold a secret key.
  std::vector<std::uint8_t> buffer(size + 3);
  if (sodium_base642bin(buffer.data(), buffer.size(), text.data(), text.size(), nullptr, &decoded,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      decoded != size) {
    return false;
  }
  std::memcpy(bytes, buffer.data(), size);
  sodium_memzero(buffer.data(), buffer.size());
  return true;
}

std::vector<std::string_view> Lines(std::string_view text) {
  // Splits at LF and drops one trailing CR, so CRLF files read the same. A final newline adds no
  // empty line: "a\r\nb\n" gives "a" and "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The first line that is not a comment: the base64 payload of a key file.
std::string_view PayloadLine(std::string_view text) {
  for (std::string_view line : Lines(text)) {
    // Blank lines and untrusted comment lines are skipped, so a bare base64 line and a full key
    // file are read alike.
    if (line.empty() || line.starts_with(kUntrusted)) continue;
    return line;
  }
  return {};
}

void StoreLittleEndian(std::uint64_t value, std::uint8_t* out) {
  // Byte 0 is the least significant, which is the order the key blob stores opslimit and memlimit
  // in.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t LoadLittleEndian(const std::uint8_t* in) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | in[i];
  return value;
}

void Checksum(const SecretKey& key, std::uint8_t out[32]) {
  // BLAKE2b-256 over the plain tag, the id and the secret key. It is stored inside the encrypted
  // part, so after decryption it shows whether the password was right.
  std::uint8_t input[2 + 8 + 64];
  std::memcpy(input, kAlgPlain, 2);
  std::memcpy(input + 2, key.id.data(), 8);
  std::memcpy(input + 10, key.key.data(), 64);
  crypto_generichash(out, 32, input, sizeof input, nullptr, 0);
  sodium_memzero(input, sizeof input);
}

// The public half stored in an Ed25519 secret key follows from its seed.
bool SelfConsistent(const SecretKey& key) {
  // libsodium keeps an Ed25519 secret key as the seed followed by the public key, so rebuilding
  // the pair from the first 32 bytes must give the same 64.
  std::uint8_t public_key[32];
  std::uint8_t again[64];
  crypto_sign_seed_keypair(public_key, again, key.key.data());
  const bool same = sodium_memcmp(again, key.key.data(), 64) == 0;
  sodium_memzero(again, sizeof again);
  return same;
}

bool XorWithPassword(std::uint8_t* part, std::string_view password, const std::uint8_t* salt,
                     std::uint64_t opslimit, std::uint64_t memlimit) {
  // XOR with the derived stream both encrypts and decrypts, so SecretKeyFile and ParseSecretKey
  // share this function. It returns false when scrypt cannot meet the cost, for instance for lack
  // of memory.
  std::uint8_t stream[kSecretPart];
  if (crypto_pwhash_scryptsalsa208sha256(stream, sizeof stream, password.data(), password.size(),
                                         salt, opslimit, static_cast<std::size_t>(memlimit)) != 0) {
    return false;
  }
  for (std::size_t i = 0; i < kSecretPart; ++i) part[i] ^= stream[i];
  sodium_memzero(stream, sizeof stream);
  return true;
}

}  // namespace

SecretKey::~SecretKey() {
  // Wipes the secret key whenever a SecretKey goes away, including the copy ParseSecretKey builds
  // from a wrong password.
  sodium_memzero(key.data(), key.size());
}

KeyPair GenerateKeyPair() {
  Init();
  KeyPair pair;
  crypto_sign_keypair(pair.public_key.key.data(), pair.secret_key.key.data());
  // Both halves share one random id, which every signature repeats and Verify compares before any
  // cryptographic check.
  randombytes_buf(pair.public_key.id.data(), pair.public_key.id.size());
  pair.secret_key.id = pair.public_key.id;
  return pair;
}

std::string KeyIdText(const std::array<std::uint8_t, 8>& id) {
  char text[17];
  // The id is read as a little-endian number and printed as 16 upper-case hex digits: id bytes 01
  // 00 00 00 00 00 00 00 print as 0000000000000001.
  std::snprintf(text, sizeof text, "%016llX",
                static_cast<unsigned long long>(LoadLittleEndian(id.data())));
  return text;
}

std::string PublicKeyLine(const PublicKey& key) {
  Init();
  std::uint8_t blob[2 + 8 + 32];
  std::memcpy(blob, kAlgPlain, 2);
  std::memcpy(blob + 2, key.id.data(), 8);
  std::memcpy(blob + 10, key.key.data(), 32);
  return ToBase64(blob, sizeof blob);
}

std::string PublicKeyFile(const PublicKey& key) {
  return std::string(kUntrusted) + "minisign public key " + KeyIdText(key.id) + "\n" +
         PublicKeyLine(key) + "\n";
}

std::optional<PublicKey> ParsePublicKey(std::string_view text) {
  Init();
  std::uint8_t blob[2 + 8 + 32];
  if (!FromBase64(PayloadLine(text), blob, sizeof blob) || std::memcmp(blob, kAlgPlain, 2) != 0) {
    return std::nullopt;
  }
  PublicKey key;
  std::memcpy(key.id.data(), blob + 2, 8);
  std::memcpy(key.key.data(), blob + 10, 32);
  return key;
}

std::string SecretKeyFile(const SecretKey& key, std::string_view password, KeyCost cost) {
  Init();
  // Without a password, the salt and cost fields stay as initialised and the secret part is stored
  // unencrypted.
  std::uint8_t blob[kSecretBlob] = {};
  std::uint8_t* p = blob;
  std::memcpy(p, kAlgPlain, 2);
  std::memcpy(p + 2, password.empty() ? kKdfNone : kKdfScrypt, 2);
  std::memcpy(p + 4, kChecksumBlake2, 2);
  p += 6;
  std::uint8_t* salt = p;
  p += kSaltBytes;
  if (!password.empty()) {
    // A fresh salt for each file makes two files of one key under one password differ.
    randombytes_buf(salt, kSaltBytes);
    StoreLittleEndian(cost.opslimit, p);
    StoreLittleEndian(cost.memlimit, p + 8);
  }
  p += 16;
  std::uint8_t* part = p;
  std::memcpy(part, key.id.data(), 8);
  std::memcpy(part + 8, key.key.data(), 64);
  // The checksum is computed before encryption, so it is encrypted along with the key and verifies
  // only under the right password.
  Checksum(key, part + 72);
  if (!password.empty() && !XorWithPassword(part, password, salt, cost.opslimit, cost.memlimit)) {
    sodium_memzero(blob, sizeof blob);
    throw std::runtime_error("not enough memory to encrypt the secret key");
  }
  std::string text = std::string(kUntrusted) + "kapitalia release secret key\n" +
                     ToBase64(blob, sizeof blob) + "\n";
  sodium_memzero(blob, sizeof blob);
  return text;
}

bool SecretKeyIsEncrypted(std::string_view text) {
  Init();
  std::uint8_t blob[kSecretBlob];
  const bool encrypted =
      FromBase64(PayloadLine(text), blob, sizeof blob) && std::memcmp(blob + 2, kKdfScrypt, 2) == 0;
  sodium_memzero(blob, sizeof blob);
  return encrypted;
}

std::optional<SecretKey> ParseSecretKey(std::string_view text, std::string_view password,
                                        std::string* why) {
  Init();
  std::uint8_t blob[kSecretBlob];
  auto fail = [&](const char* reason) -> std::optional<SecretKey> {
    sodium_memzero(blob, sizeof blob);
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  if (!FromBase64(PayloadLine(text), blob, sizeof blob)) return fail("not a secret key file");
  if (std::memcmp(blob, kAlgPlain, 2) != 0 || std::memcmp(blob + 4, kChecksumBlake2, 2) != 0) {
    return fail("unsupported secret key algorithm");
  }
  // The secret part starts after 6 tag bytes, 32 of salt and 16 of cost, at offset 54.
  std::uint8_t* part = blob + 6 + kSaltBytes + 16;
  if (std::memcmp(blob + 2, kKdfScrypt, 2) == 0) {
    // A wrong password does not fail here. It yields garbage that the checksum test below rejects.
    if (!XorWithPassword(part, password, blob + 6, LoadLittleEndian(blob + 6 + kSaltBytes),
                         LoadLittleEndian(blob + 6 + kSaltBytes + 8))) {
      return fail("cannot derive the key from the password");
    }
  } else if (std::memcmp(blob + 2, kKdfNone, 2) != 0) {
    return fail("unsupported key derivation");
  }
  SecretKey key;
  std::memcpy(key.id.data(), part, 8);
  std::memcpy(key.key.data(), part + 8, 64);
  std::uint8_t expected[32];
  Checksum(key, expected);
  // minisign 0.11 leaves the checksum of an unencrypted key zero; the key is
  // then checked against its own seed instead.
  const std::uint8_t zero[32] = {};
  const bool unchecked =
      std::memcmp(blob + 2, kKdfNone, 2) == 0 && sodium_memcmp(part + 72, zero, 32) == 0;
  if (unchecked ? !SelfConsistent(key) : sodium_memcmp(expected, part + 72, 32) != 0) {
    return fail("wrong password or damaged secret key");
  }
  sodium_memzero(blob, sizeof blob);
  return key;
}

Prehash HashBytes(std::string_view data) {
  Init();
  Prehash hash;
  crypto_generichash(hash.bytes.data(), hash.bytes.size(),
                     reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), nullptr, 0);
  hash.size = data.size();
  return hash;
}

Prehash HashPackageFile(const std::filesystem::path& file) {
  Init();
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  Prehash hash;
  // Hashes the package chunk by chunk as ReadPackageChunks hands it over; that function's return
  // value becomes the size.
  hash.size = ReadPackageChunks(file, [&](std::string_view chunk) {
    crypto_generichash_update(&state, reinterpret_cast<const std::uint8_t*>(chunk.data()),
                              chunk.size());
  });
  crypto_generichash_final(&state, hash.bytes.data(), hash.bytes.size());
  return hash;
}

std::string SignDetached(const SecretKey& key, std::string_view data,
                         std::string_view trusted_comment, std::string_view untrusted_comment) {
  // This always produces the hashed "ED" form. The legacy form over raw data is only ever
  // verified, never made.
  return SignPrehashed(key, HashBytes(data), trusted_comment, untrusted_comment);
}

std::string SignPrehashed(const SecretKey& key, const Prehash& hash,
                          std::string_view trusted_comment, std::string_view untrusted_comment) {
  Init();
  // Each comment becomes one line of the signature file, so a line break in one would shift the
  // lines Verify reads.
  if (trusted_comment.find_first_of("\r\n") != std::string_view::npos ||
      untrusted_comment.find_first_of("\r\n") != std::string_view::npos) {
    throw std::invalid_argument("a signature comment must be one line");
  }
  std::uint8_t sig[2 + 8 + 64];
  std::memcpy(sig, kAlgHashed, 2);
  std::memcpy(sig + 2, key.id.data(), 8);
  crypto_sign_detached(sig + 10, nullptr, hash.bytes.data(), hash.bytes.size(), key.key.data());

  // The global signature covers the 64 signature bytes followed by the trusted comment, so the
  // comment cannot be altered or moved to another signature.
  std::string global_input(reinterpret_cast<const char*>(sig + 10), 64);
  global_input.append(trusted_comment);
  std::uint8_t global[64];
  crypto_sign_detached(global, nullptr, reinterpret_cast<const std::uint8_t*>(global_input.data()),
                       global_input.size(), key.key.data());

  // The result has four lines: untrusted comment, signature blob, trusted comment, global
  // signature.
  return std::string(kUntrusted) + std::string(untrusted_comment) + "\n" +
         ToBase64(sig, sizeof sig) + "\n" + std::string(kTrusted) + std::string(trusted_comment) +
         "\n" + ToBase64(global, sizeof global) + "\n";
}

namespace {

// Checks the signature lines over either the data itself (legacy) or its
// hash, then the trusted comment's global signature.
std::string Verify(const PublicKey& key, std::string_view data, const Prehash* prehash,
                   std::string_view signature_file, std::string* trusted_comment) {
  // Returns an empty string on success, or else the first reason a check failed.
  Init();
  const std::vector<std::string_view> lines = Lines(signature_file);
  // Only the first four lines are read; anything after them is ignored.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return "the signature file is not in minisign format";
  }
  std::uint8_t sig[2 + 8 + 64];
  if (!FromBase64(lines[1], sig, sizeof sig)) return "the signature cannot be decoded";
  const bool hashed = std::memcmp(sig, kAlgHashed, 2) == 0;
  if (!hashed && std::memcmp(sig, kAlgPlain, 2) != 0) return "unsupported signature algorithm";
  if (std::memcmp(sig + 2, key.id.data(), 8) != 0) {
    return "the signature was made with another key";
  }
  int rc;
  if (hashed) {
    // VerifyDetached passes no hash, so the data is hashed here.
    const Prehash hash = prehash != nullptr ? *prehash : HashBytes(data);
    rc =
        crypto_sign_verify_detached(sig + 10, hash.bytes.data(), hash.bytes.size(), key.key.data());
  } else if (prehash == nullptr) {
    rc = crypto_sign_verify_detached(sig + 10, reinterpret_cast<const std::uint8_t*>(data.data()),
                                     data.size(), key.key.data());
  } else {
    return "a package signature must be hashed";
  }
  if (rc != 0) return "the signature does not match the file";

  std::uint8_t global[64];
  if (!FromBase64(lines[3], global, sizeof global)) return "the global signature cannot be decoded";
  const std::string_view comment = lines[2].substr(kTrusted.size());
  std::string global_input(reinterpret_cast<const char*>(sig + 10), 64);
  global_input.append(comment);
  if (crypto_sign_verify_detached(global,
                                  reinterpret_cast<const std::uint8_t*>(global_input.data()),
                                  global_input.size(), key.key.data()) != 0) {
    return "the trusted comment does not match its signature";
  }
  // The trusted comment is handed out only after both signatures have been checked.
  if (trusted_comment != nullptr) *trusted_comment = comment;
  return {};
}

}  // namespace

std::string VerifyDetached(const PublicKey& key, std::string_view data,
                           std::string_view signature_file) {
  return Verify(key, data, nullptr, signature_file, nullptr);
}

std::string VerifyPrehashed(const PublicKey& key, const Prehash& hash,
                            std::string_view signature_file, std::string* trusted_comment) {
  return Verify(key, {}, &hash, signature_file, trusted_comment);
}

}  // namespace kap::update
