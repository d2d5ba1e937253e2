/*
 * Decides which update server addresses may be used, builds file addresses under an accepted
 * server and supplies the release keys. AcceptedServer parses the stored text strictly and passes
 * it through AddressAllowed, and the URL it returns is the base ServerFile resolves paths against;
 * the key list comes only from the built-in constant.
 */
#include "shell/update/update_settings.h"

#include <QHostAddress>
#include <QHostInfo>

namespace kap::update {

bool AddressAllowed(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == "https") return true;
  if (scheme != "http") return false;
  QList<QHostAddress> addresses;
  // A host written as an IP address is checked as it stands; a name is resolved, and a name that
  // resolves to nothing is refused below.
  if (QHostAddress literal; literal.setAddress(url.host())) {
    addresses << literal;
  } else {
    addresses = QHostInfo::fromName(url.host()).addresses();
  }
  if (addresses.isEmpty()) return false;
  for (const QHostAddress& address : addresses) {
    if (!address.isLoopback()) return false;
  }
  return true;
}

std::optional<QUrl> AcceptedServer(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!AddressAllowed(url)) return std::nullopt;
  return url;
}

QUrl ServerFile(const QUrl& server, const char* path) {
  QUrl base = server;
  if (!base.path().endsWith('/')) base.setPath(base.path() + '/');
  base.setQuery(QString());
  base.setFragment(QString());
  return base.resolved(QUrl(QString::fromLatin1(path)));
}

std::vector<PublicKey> BuiltInReleaseKeys() {
  std::vector<PublicKey> keys;
  if (std::optional<PublicKey> key = ParsePublicKey(kReleaseKey)) keys.push_back(*key);
  return keys;
}

}  // namespace kap::update
