#pragma once

// Where updates come from and which key signs them. The server address is a
// store value of the game key (created with the project's default when
// missing); the key that signs releases is built in and nothing in the store
// can replace it.

#include <QString>
#include <QUrl>
#include <optional>
#include <string>
#include <vector>

#include "bridge/game_store.h"
#include "shell/update/signature.h"

namespace kap::update {

inline constexpr const char* kServerValue = "UpdateServer";
inline constexpr const char* kDefaultServer = "https://kapitalia.example.org/";
// The public half of the project's release key (minisign format; the file is
// tools/sign_release/kapitalia-release.pub, the secret half is kept offline).
inline constexpr const char* kReleaseKey =
    "RWTiQOFxcVmXMurjL8PZFsOF9sJg6pARUh3E0puW1wdTJASPZtT/8Yya";

// Paths on the update server.
inline constexpr const char* kListPath = "data/Update/ListUpdate.txt";
inline constexpr const char* kPackagePath = "data/Update/KapitaliaNEW_Update.exe";
inline constexpr const char* kSignaturePath = "data/Update/KapitaliaNEW_Update.exe.minisig";

// The web sites the updater opens.
inline constexpr const char* kRulesPage = "https://kapitalia.example.org/index.php?act=pravila";
inline constexpr const char* kMakerSite = "https://kapitalia.example.org/";

// The server address as written in the store, creating it with the default
// when missing. The store must be on the game key.
std::string ServerAddressText(GameStore& store);
// The address when it may be used: HTTPS anywhere, plain HTTP only on this
// machine, judged by the addresses the name resolves to (every one must be a
// loopback address). Anything else is refused before any request.
std::optional<QUrl> AcceptedServer(const std::string& address);
// The same rule for an address met on the way, such as a redirect's target.
bool AddressAllowed(const QUrl& url);
// A file under the server's address.
QUrl ServerFile(const QUrl& server, const char* path);

// The keys a release may be signed with: the built-in ones only. A key
// written into the store by another program counts for nothing.
std::vector<PublicKey> BuiltInReleaseKeys();

}  // namespace kap::update
