#pragma once

// Where updates come from and which key signs them: store values of the game
// key, created with the project's defaults when missing, so an installation
// (or a test) can point them elsewhere.

#include <QString>
#include <QUrl>
#include <optional>
#include <string>

#include "bridge/game_store.h"
#include "shell/update/signature.h"

namespace kap::update {

inline constexpr const char* kServerValue = "UpdateServer";
inline constexpr const char* kKeyValue = "UpdateKey";
inline constexpr const char* kDefaultServer = "https://kapitalia.example.org/";
// The public half of the project's release key (minisign format; the file is
// tools/sign_release/kapitalia-release.pub, the secret half is kept offline).
inline constexpr const char* kDefaultKey =
    "RWRMnKfYdfAk/OeOC3EUFd8kdUB20sqAStaNlgFDyS7gFmGkdnmsmFKq";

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
// machine's loopback. Anything else is refused before any request.
std::optional<QUrl> AcceptedServer(const std::string& address);
// A file under the server's address.
QUrl ServerFile(const QUrl& server, const char* path);

// The verification key as written in the store, creating it with the project's
// key when missing; empty when the text is not a public key.
std::optional<PublicKey> ReleaseKey(GameStore& store);

}  // namespace kap::update
