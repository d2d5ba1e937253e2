/*
 * Runs every self-play game of every requested level, then turns the results into per-level
 * figures and one signature. PlayInWorkers plays the games in this process or forks workers that
 * send encoded GameResult lines over pipes, and the parent gathers them into a map keyed by level
 * and game number. RunSelfPlay sets the throwaway store and flush options and the optional
 * in-memory ScratchFolder before any fork, so workers inherit them. It then reports the first
 * failure in key order or, if there is none, prints the figures and the signature.
 */
#include "sim/self_play.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "bridge/game_store.h"
#include "persistence/text_files.h"
#include "sim/self_play_game.h"

namespace kap::sim {

namespace {

// wins is indexed by GameResult::winner: 0 no winner, 1 the person, 2 the computer.
struct LevelFigures {
  int games = 0;
  int by_countdown = 0;
  int by_bankruptcy = 0;
  int undecided = 0;
  int wins[3] = {0, 0, 0};
  std::int64_t moves = 0;
  std::int64_t longest_moves = 0;
  double minutes = 0;
  double longest_minutes = 0;
};

using GameKey = std::pair<int, int>;  // level, index

// Level-major order: levels {2, 3} with 2 games give (2,0), (2,1), (3,0), (3,1).
std::vector<GameKey> AllGames(const SelfPlayOptions& options) {
  std::vector<GameKey> games;
  for (const int level : options.levels) {
    for (int index = 0; index < options.games; ++index) games.emplace_back(level, index);
  }
  return games;
}

// Runs the games with `jobs` worker processes, each taking every jobs-th
// game and reporting one line per game on a pipe. Stops early on a failure.
std::map<GameKey, GameResult> PlayInWorkers(const SelfPlayOptions& options, int jobs) {
  const std::vector<GameKey> games = AllGames(options);
  std::map<GameKey, GameResult> results;
  // The in-process run stops after the first failed game, whose result is still stored.
  if (jobs <= 1) {
    for (const auto& [level, index] : games) {
      GameResult result = PlayGame(options, level, index);
      const bool failed = !result.failure.empty();
      results[{level, index}] = std::move(result);
      if (failed) break;
    }
    return results;
  }
  struct Worker {
    pid_t pid;
    int fd;
    std::string pending;
  };
  std::vector<Worker> workers;
  // Flushes stdio before forking, so text buffered in the parent is not written out again by each
  // child.
  std::fflush(nullptr);
  for (int k = 0; k < jobs; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("no pipe for a worker");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("no worker process");
    if (pid == 0) {
      ::close(fds[0]);
      // Worker k takes games k, k+jobs and so on. With 3 jobs and 7 games, worker 0 plays 0, 3, 6,
      // worker 1 plays 1, 4 and worker 2 plays 2, 5.
      for (std::size_t i = static_cast<std::size_t>(k); i < games.size();
           i += static_cast<std::size_t>(jobs)) {
        const GameResult result = PlayGame(options, games[i].first, games[i].second);
        const std::string line = result.Encode();
        std::size_t done = 0;
        // Loops because a pipe write may take only part of the line. A failed write ends the child
        // with status 3, which the parent reports as abnormal.
        while (done < line.size()) {
          const ssize_t n = ::write(fds[1], line.data() + done, line.size() - done);
          if (n <= 0) ::_exit(3);
          done += static_cast<std::size_t>(n);
        }
        if (!result.failure.empty()) break;
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    // The parent closed this pipe's write end just before, so the read end sees end of file once
    // the child exits, and no later child inherits it.
    workers.push_back({pid, fds[0], {}});
  }
  std::size_t open = workers.size();
  while (open > 0) {
    std::vector<pollfd> polls;
    // Closed workers stay in the list with fd -1, which poll ignores, so polls[i] still lines up
    // with workers[i].
    for (const Worker& w : workers) polls.push_back({w.fd, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), -1) < 0) continue;
    for (std::size_t i = 0; i < workers.size(); ++i) {
      Worker& w = workers[i];
      if (w.fd < 0 || (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
      // Output collects in pending until a full line arrives; a line that does not decode is
      // dropped.
      if (n > 0) {
        w.pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = w.pending.find('\n')) != std::string::npos) {
          GameResult result;
          if (GameResult::Decode(w.pending.substr(0, end), result)) {
            results[{result.level, result.index}] = std::move(result);
          }
          w.pending.erase(0, end + 1);
        }
      } else {
        ::close(w.fd);
        w.fd = -1;
        --open;
      }
    }
  }
  for (const Worker& w : workers) {
    int status = 0;
    ::waitpid(w.pid, &status, 0);
    // Any end other than exit status 0, a signal included, becomes a failure keyed with level -1,
    // so it sorts ahead of games of any non-negative level.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      GameResult crash;
      crash.failure = "a worker process ended abnormally (status " + std::to_string(status) + ")\n";
      results[{-1, static_cast<int>(w.pid)}] = crash;
    }
  }
  return results;
}

// A folder on the memory file system for the run's games, removed at the end.
class ScratchFolder {
 public:
  // With no /dev/shm or a failed mkdtemp, path_ stays empty and games are played in
  // options.folder. mkdtemp fills in the XXXXXX in place, which is why it is given pattern.data().
  ScratchFolder() {
    std::error_code ec;
    if (!std::filesystem::is_directory("/dev/shm", ec)) return;
    std::string pattern = "/dev/shm/kapitalia-selfplay-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int RunSelfPlay(const SelfPlayOptions& given, std::ostream& out) {
  SelfPlayOptions options = given;
  // Held in an optional so the folder lives until RunSelfPlay returns, after every worker has been
  // reaped.
  std::optional<ScratchFolder> scratch;
  if (options.throwaway_folder) {
    SetStoreOpenOptions(
        {.exclusive_to_process = true, .no_flush = true, .commit_when_looked_at = true});
    SetFileFlushes(false);
    scratch.emplace();
    options.scratch = scratch->Path();
    out << "throwaway folders: the store is kept to each process, nothing is flushed to disk"
        << (options.scratch.empty()
                ? ""
                : ", games are played in memory (" + options.scratch.string() + ")")
        << '\n';
  }
  const auto started = std::chrono::steady_clock::now();
  const auto results = PlayInWorkers(options, std::max(1, options.jobs));
  // The first failure in game order is the one to look at.
  for (const auto& [key, result] : results) {
    if (!result.failure.empty()) {
      out << result.failure;
      return 1;
    }
  }
  Signature signature;
  int total_games = 0;
  for (const int level : options.levels) {
    LevelFigures figures;
    for (int index = 0; index < options.games; ++index) {
      const auto found = results.find({level, index});
      if (found == results.end()) {
        out << "error: no result for level " << level << ", game " << index << '\n';
        return 1;
      }
      const GameResult& r = found->second;
      switch (r.end) {
        case GameResult::End::Countdown:
          ++figures.by_countdown;
          break;
        case GameResult::End::Bankruptcy:
          ++figures.by_bankruptcy;
          break;
        case GameResult::End::Undecided:
          ++figures.undecided;
          break;
      }
      figures.wins[r.winner] += 1;
      ++figures.games;
      figures.moves += r.moves;
      figures.longest_moves = std::max(figures.longest_moves, r.moves);
      figures.minutes += r.minutes;
      figures.longest_minutes = std::max(figures.longest_minutes, r.minutes);
      // Fingerprints are added in level and game order from the map, so the signature does not
      // depend on which worker played a game.
      signature.Add(r.fingerprint);
    }
    total_games += figures.games;
    char line[512];
    // The means fall back to 0 for a level with no games rather than dividing by zero.
    std::snprintf(line, sizeof line,
                  "level %d: %d games, %d by countdown, %d by bankruptcy, %d undecided; wins "
                  "player 1 %d, computer %d; moves mean %.0f longest %lld; virtual "
                  "minutes mean %.1f longest %.1f\n",
                  level, figures.games, figures.by_countdown, figures.by_bankruptcy,
                  figures.undecided, figures.wins[1], figures.wins[2],
                  figures.games ? static_cast<double>(figures.moves) / figures.games : 0.0,
                  static_cast<long long>(figures.longest_moves),
                  figures.games ? figures.minutes / figures.games : 0.0, figures.longest_minutes);
    out << line;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char line[160];
  // For example, 40 games in 8.0 s on 4 processes print 5.00 games per second; jobs below 2 print
  // "1 process".
  std::snprintf(line, sizeof line, "%d games in %.1f s on %d process%s: %.2f games per second\n",
                total_games, seconds, std::max(1, options.jobs), options.jobs > 1 ? "es" : "",
                seconds > 0 ? total_games / seconds : 0.0);
  out << line << "signature " << signature.Hex() << '\n';
  return 0;
}

}  // namespace kap::sim
