#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <vector>

#include "stats/chances.h"

namespace kap {
class Game;
namespace stats {
class GameStats;
}
}  // namespace kap

namespace kap::shell {

// Works out the chance to win for every hand-over of the running game, one
// position at a time, in the helper program beside the game at the lowest
// priority: the window never waits for it. Without the helper there are
// simply no chances.
class ChanceWorker : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPlayouts = 24;
  static constexpr unsigned kSeed = 1;

  // `playouts` per position: the window uses kPlayouts; tests of the
  // plumbing may ask for fewer.
  ChanceWorker(const Game& game, const stats::GameStats& stats, QString helper,
               QObject* parent = nullptr, int playouts = kPlayouts);
  ~ChanceWorker() override;

  const std::vector<stats::ChancePoint>& Chances() const { return chances_; }
  bool HelperFound() const;
  // Looks for a hand-over not yet worked out; called after every refresh of
  // the window (the helper's answer itself arrives by signal).
  void Poll();

 signals:
  void ChancesChanged();

 private:
  void Done(int code, QProcess::ExitStatus status);
  void StopHelper();

  const Game& game_;
  const stats::GameStats& stats_;
  QString helper_;
  int playouts_;
  QTemporaryDir scratch_;
  bool asking_ = false;  // off once the helper cannot serve
  QProcess* process_ = nullptr;
  int game_number_ = -1;  // the game the chances belong to
  int running_turn_ = -1;
  QElapsedTimer running_for_;
  std::vector<stats::ChancePoint> chances_;
};

}  // namespace kap::shell
