#include "shell/update/update_settings.h"

namespace kap::update {
namespace {

std::string TextCreatingDefault(GameStore& store, const char* name, const char* fallback) {
  if (!store.HasValue(name)) store.WriteText(name, fallback);
  return store.ReadText(name);
}

}  // namespace

std::string ServerAddressText(GameStore& store) {
  return TextCreatingDefault(store, kServerValue, kDefaultServer);
}

std::optional<QUrl> AcceptedServer(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme == "https") return url;
  const QString host = url.host().toLower();
  if (scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1")) {
    return url;
  }
  return std::nullopt;
}

QUrl ServerFile(const QUrl& server, const char* path) {
  QUrl base = server;
  if (!base.path().endsWith('/')) base.setPath(base.path() + '/');
  base.setQuery(QString());
  base.setFragment(QString());
  return base.resolved(QUrl(QString::fromLatin1(path)));
}

std::optional<PublicKey> ReleaseKey(GameStore& store) {
  return ParsePublicKey(TextCreatingDefault(store, kKeyValue, kDefaultKey));
}

}  // namespace kap::update
