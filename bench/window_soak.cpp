// Plays the real program through its window for a long time and follows its
// resident memory: a game against the computer, player 1's images clicked
// again and again (the throw every other time), every dialog answered with
// Enter, and every few minutes the game finished and a new one started.
// Prints the memory once a minute and, at the end, its growth after the
// warm-up.
//   window_soak PROGRAM-FOLDER [MINUTES=60] [MINUTES-A-GAME=10]
// Needs Xvfb and libXtst. With KAP_SOAK_SHOTS=FOLDER, a screenshot a minute;
// with KAP_SOAK_WRAPPER="TOOL ARGS", the game runs under that tool.
#include <unistd.h>
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/action_images.h"
#include "shell/board_layout.h"
#include "shell/tests/x_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kap::testing::XDriver;
using kap::testing::XWindowId;

constexpr const char* kTitle = "Kapitalia NEW ver. 2.0";

struct Usage {
  double rss_mb = 0;
  double cpu_s = 0;
};

std::optional<Usage> UsageOf(qint64 pid) {
  Usage usage;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      double kb = 0;
      status >> kb;
      usage.rss_mb = kb / 1024;
    }
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  // utime and stime are the 14th and 15th fields; the name (2nd) has no
  // spaces for this program.
  double ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i) {
    if (i >= 14) ticks += std::stod(field);
  }
  usage.cpu_s = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  if (usage.rss_mb == 0) return std::nullopt;
  return usage;
}

// Growth in MB an hour: the least-squares slope of the samples.
double GrowthPerHour(const std::vector<std::pair<double, double>>& minute_mb) {
  const double n = static_cast<double>(minute_mb.size());
  if (n < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : minute_mb) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double d = n * sxx - sx * sx;
  return d == 0 ? 0 : 60 * (n * sxy - sx * sy) / d;
}

class Player {
 public:
  Player(XDriver& x, XWindowId main) : x_(x), main_(main) {}

  // Answers a shown dialog with Enter; one that stays (it wants more than
  // Enter) gets Escape, and at last its close box.
  bool AnswerDialogs() {
    const std::vector<XWindowId> others = x_.Others(main_);
    if (others.empty()) {
      first_seen_.clear();
      return false;
    }
    for (XWindowId w : others) {
      const auto seen = first_seen_.try_emplace(w, Clock::now()).first->second;
      const auto open_for = Clock::now() - seen;
      if (open_for > 40s) {
        x_.Close(w);
        ++closed;
      } else if (open_for > 20s) {
        x_.Press("Escape");
      } else {
        x_.Press("Return");
        ++answered;
      }
    }
    return true;
  }

  // Player 1's next image: mostly the throw, every other time one of the
  // rest in turn, so a player in debt sells and the game never stalls. A
  // grey image does nothing.
  void Act() {
    using kap::Action;
    static constexpr Action kOthers[] = {Action::Buy,          Action::Sell,   Action::Repay,
                                         Action::Branch,       Action::Shop,   Action::TakeLoan,
                                         Action::SellMonopoly, Action::BuyTime};
    const Action action =
        turn_ % 2 == 0 ? Action::Throw : kOthers[(turn_ / 2) % std::size(kOthers)];
    ++turn_;
    Click(kap::shell::layout::ActionImageOnBoard(action, 1).center());
    ++clicks;
  }

  // Finishes the game (the bar's finish button, Yes to the question), leaves
  // the winner panel, and starts a new game against the computer from the
  // intro's start zone with the dialog's defaults. Clicks, not shortcuts:
  // without a window manager the main window may not have the keyboard.
  void NewGame() {
    using namespace kap::shell::layout;
    Click(kBottomBar.topLeft() + BarPlace(BarItem::Finish).center());
    if (kap::testing::WaitFor([&] { return !x_.Others(main_).empty(); }, 5s)) {
      QThread::msleep(300);
      x_.Press("Tab");  // from "Нет" (the default) to "Да"
      x_.Press("space");
    }
    QThread::msleep(2000);
    Click(kWinnerPicture.center());  // where a running game has nothing to click
    QThread::msleep(1000);
    Click(kIntroZones[0].center());  // likewise
    if (kap::testing::WaitFor([&] { return x_.Find("Новая игра").has_value(); }, 5s)) {
      QThread::msleep(300);
      x_.Press("Return");
      ++games;
    }
  }

  int clicks = 0, answered = 0, closed = 0, games = 0;

 private:
  // A point of the window's drawing (its logical size is the screen's here).
  void Click(QPoint at) { x_.Click(x_.Origin(main_) + at); }

  XDriver& x_;
  XWindowId main_;
  int turn_ = 0;
  std::map<XWindowId, Clock::time_point> first_seen_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: window_soak PROGRAM-FOLDER [MINUTES] [MINUTES-A-GAME]\n");
    return 2;
  }
  const int minutes = argc > 2 ? std::atoi(argv[2]) : 60;
  const int minutes_a_game = argc > 3 ? std::atoi(argv[3]) : 10;
  std::string why;
  const std::unique_ptr<XDriver> x = XDriver::Start(&why);
  if (!x) {
    std::fprintf(stderr, "window_soak: %s\n", why.c_str());
    return 2;
  }
  const fs::path folder = kap::testing::CopyProgramFolder(argv[1]);
  QProcess game;
  kap::testing::EndsWithThisProcess(game);
  game.setProcessEnvironment(x->ProgramEnvironment(folder));
  game.setWorkingDirectory(QString::fromStdString(folder.string()));
  game.setStandardOutputFile(QString::fromStdString((folder / "game.log").string()));
  game.setStandardErrorFile(QString::fromStdString((folder / "game.log").string()));
  // KAP_SOAK_WRAPPER="heaptrack -o FILE" runs the game under a tool. The
  // memory figures are then the tool's process's, so use it to find growth,
  // not to measure it.
  const QString program = QString::fromStdString((folder / "kapitalia").string());
  QStringList wrapper = qEnvironmentVariable("KAP_SOAK_WRAPPER").split(' ', Qt::SkipEmptyParts);
  if (wrapper.isEmpty()) {
    game.start(program, {});
  } else {
    const QString tool = wrapper.takeFirst();
    game.start(tool, wrapper << program);
  }
  if (!game.waitForStarted(10000)) {
    std::fprintf(stderr, "window_soak: the game does not start\n");
    return 1;
  }
  std::optional<XWindowId> main_window;
  kap::testing::WaitFor([&] { return (main_window = x->Find(kTitle)).has_value(); }, 60s);
  if (!main_window) {
    std::fprintf(stderr, "window_soak: no game window within 60 s (log in %s)\n", folder.c_str());
    return 1;
  }
  QThread::msleep(3000);
  const std::optional<Usage> at_start = UsageOf(game.processId());

  Player player(*x, *main_window);
  player.NewGame();
  std::printf("%6s %8s %8s %8s %9s %6s\n", "minute", "RSS MB", "CPU s", "clicks", "dialogs",
              "games");
  if (at_start) std::printf("%6s %8.1f %8.1f\n", "start", at_start->rss_mb, at_start->cpu_s);
  std::vector<std::pair<double, double>> after_warm_up;
  double peak = 0;
  const auto begin = Clock::now();
  auto next_sample = begin + 1min;
  auto next_game = begin + std::chrono::minutes(minutes_a_game);
  int sample = 0;
  // A screenshot a minute, to see what the player did.
  const QString shots = qEnvironmentVariable("KAP_SOAK_SHOTS");
  bool alive = true;
  while (Clock::now() < begin + std::chrono::minutes(minutes)) {
    // Without an event loop, only a wait tells the process has ended.
    if (game.waitForFinished(0) || game.state() != QProcess::Running) {
      alive = false;
      break;
    }
    if (!player.AnswerDialogs()) {
      if (Clock::now() >= next_game) {
        player.NewGame();
        next_game += std::chrono::minutes(minutes_a_game);
      } else {
        player.Act();
      }
    }
    QThread::msleep(1500);
    if (Clock::now() >= next_sample) {
      next_sample += 1min;
      ++sample;
      const std::optional<Usage> usage = UsageOf(game.processId());
      if (!usage) continue;
      peak = std::max(peak, usage->rss_mb);
      // The first five minutes fill caches (dialogs, sounds, pictures).
      if (sample >= 5) after_warm_up.emplace_back(sample, usage->rss_mb);
      if (!shots.isEmpty()) x->Shot(shots + QStringLiteral("/minute-%1.png").arg(sample));
      std::printf("%6d %8.1f %8.1f %8d %9d %6d\n", sample, usage->rss_mb, usage->cpu_s,
                  player.clicks, player.answered, player.games);
    }
  }
  if (!alive) {
    std::printf("window_soak: the game ended by itself (exit %d); log in %s\n", game.exitCode(),
                folder.c_str());
    return 1;
  }
  const std::optional<Usage> at_end = UsageOf(game.processId());
  std::printf(
      "\nresident memory: %.1f MB after start, %.1f MB at minute 5, %.1f MB at the end, "
      "%.1f MB at most\n",
      at_start ? at_start->rss_mb : 0.0, after_warm_up.empty() ? 0.0 : after_warm_up.front().second,
      at_end ? at_end->rss_mb : 0.0, peak);
  std::printf("growth after the warm-up: %+.2f MB an hour (least squares over %zu samples)\n",
              GrowthPerHour(after_warm_up), after_warm_up.size());
  std::printf(
      "%d images clicked, %d dialogs answered with Enter, %d closed, %d games started; "
      "CPU %.1f s\n",
      player.clicks, player.answered, player.closed, player.games, at_end ? at_end->cpu_s : 0.0);
  // A window under a modal dialog takes no close request.
  kap::testing::WaitFor([&] { return !player.AnswerDialogs(); }, 60s);
  x->Close(*main_window);
  if (!game.waitForFinished(30000)) {
    std::printf("window_soak: the window did not close within 30 s\n");
    game.kill();
    game.waitForFinished(5000);
  }
  fs::remove_all(folder);
  return 0;
}
