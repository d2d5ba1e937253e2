// kapitalia-fetch: one download of the update server for the game (see
// fetch_process.h). Ended by SIGTERM (or the game's end), it stops the
// transfer and leaves nothing behind.
#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

#include "shell/update/fetch_process.h"
#include "shell/update/update_settings.h"

namespace {

// Only the signal handler sets this, and it must not touch Qt. The 100 ms timer below polls it and
// aborts the transfer on the event loop's thread.
std::atomic<bool> g_stop{false};
void Stop(int) {
  g_stop = true;
}

// A whole number in [1, limit], or nothing.
std::optional<qint64> Bounded(const char* text, qint64 limit) {
  // toLongLong fails on any trailing text, so "50ms" is refused, as are 0 and anything over
  // `limit`.
  bool ok = false;
  const qint64 value = QByteArray(text).toLongLong(&ok);
  if (!ok || value < 1 || value > limit) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace kap::update;
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: kapitalia-fetch SERVER-ADDRESS PATH-ON-SERVER TARGET TIMEOUT-MS "
                 "DEADLINE-MS MAX-BYTES\n");
    return kFetchUsage;
  }
  // One hour, 3600000 ms, keeps both time limits inside int for the casts below.
  const auto timeout = Bounded(argv[4], 3600 * 1000);
  const auto deadline = Bounded(argv[5], 3600 * 1000);
  // qint64(1) << 30 is 1073741824 bytes.
  const auto max_bytes = Bounded(argv[6], qint64(1) << 30);
  if (!timeout || !deadline || !max_bytes) {
    std::fprintf(stderr, "kapitalia-fetch: a limit is not a whole number in range\n");
    return kFetchUsage;
  }
  // A refused address ends the run before any request is sent, with the Refused exit code.
  const std::optional<QUrl> server = AcceptedServer(argv[1]);
  if (!server) {
    std::fprintf(stderr, "kapitalia-fetch: the server address is refused\n");
    return FetchExitCode(FetchResult::Failure::Refused);
  }
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  QPointer<QNetworkReply> transfer;
  QTimer stop_watch;
  QObject::connect(&stop_watch, &QTimer::timeout, [&] {
    if (g_stop && transfer) transfer->abort();
  });
  stop_watch.start(100);

  FetchOptions fetch;
  fetch.timeout_ms = static_cast<int>(*timeout);
  fetch.deadline_ms = static_cast<int>(*deadline);
  fetch.max_bytes = *max_bytes;
  fetch.allow_redirect = [](const QUrl& to) { return AddressAllowed(to); };
  // The reply is kept for the stop timer. A signal that came before the transfer began aborts it
  // at once.
  fetch.started = [&](QNetworkReply* reply) {
    transfer = reply;
    if (g_stop) reply->abort();
  };
  const FetchResult result =
      FetchToFile(ServerFile(*server, argv[2]), QString::fromLocal8Bit(argv[3]), fetch);
  if (!result.ok) std::fprintf(stderr, "%s\n", result.error.toUtf8().constData());
  // A failure's one-line reason has already gone to stderr; the exit code alone tells the caller
  // which kind of failure it was.
  return FetchExitCode(result.ok ? FetchResult::Failure::None : result.failure);
}
