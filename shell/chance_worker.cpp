#include "shell/chance_worker.h"

#include <sys/resource.h>
#include <QFileInfo>

#include "computer/game.h"
#include "persistence/scrambler.h"
#include "stats/game_stats.h"

namespace kap::shell {

ChanceWorker::ChanceWorker(const Game& game, const stats::GameStats& stats, QString helper,
                           QObject* parent, int playouts)
    : QObject(parent), game_(game), stats_(stats), helper_(std::move(helper)), playouts_(playouts) {
  asking_ = playouts_ > 0 && HelperFound() && scratch_.isValid();
}

ChanceWorker::~ChanceWorker() {
  StopHelper();
}

void ChanceWorker::StopHelper() {
  if (process_ == nullptr) return;
  process_->disconnect(this);  // its answer is no longer wanted
  process_->kill();
  process_->waitForFinished(1000);
  process_->deleteLater();
  process_ = nullptr;
}

bool ChanceWorker::HelperFound() const {
  const QFileInfo info(helper_);
  return info.isFile() && info.isExecutable();
}

void ChanceWorker::Poll() {
  if (!asking_) return;
  if (stats_.GameNumber() != game_number_) {
    // A new game: what was worked out belongs to the old one.
    game_number_ = stats_.GameNumber();
    chances_.clear();
    emit ChancesChanged();
    StopHelper();
  }
  if (process_ != nullptr) {
    // One position takes well under a second; a helper that hangs is given up.
    if (running_for_.elapsed() > 120000) {
      StopHelper();
      asking_ = false;
    }
    return;
  }
  const auto& positions = stats_.Positions();
  const std::size_t next = chances_.size();
  if (next >= positions.size()) return;
  const QString file = scratch_.filePath(QStringLiteral("position.sav"));
  try {
    SaveScrambledLines(file.toStdString(), positions[next]);
  } catch (const std::exception&) {
    asking_ = false;  // the scratch folder cannot be written: no chances this time
    return;
  }
  const GameState& state = game_.State();
  const int level =
      state.VsComputer == 1 && state.CompLevel >= 1 && state.CompLevel <= 3 ? state.CompLevel : 2;
  running_turn_ = static_cast<int>(next);
  process_ = new QProcess(this);
  // The lowest priority: playouts use what the game leaves over.
  process_->setChildProcessModifier([] { setpriority(PRIO_PROCESS, 0, 19); });
  connect(process_, &QProcess::finished, this, &ChanceWorker::Done);
  running_for_.start();
  process_->start(helper_, {file, QString::number(running_turn_), QString::number(level),
                            QString::number(playouts_), QString::number(kSeed), scratch_.path()});
}

void ChanceWorker::Done(int code, QProcess::ExitStatus status) {
  QProcess* finished = process_;
  process_ = nullptr;
  finished->deleteLater();
  // One short line is all the helper says; anything else is not believed.
  const QByteArray out = finished->read(128).trimmed();
  const QList<QByteArray> parts = out.split(' ');
  bool ok = status == QProcess::NormalExit && code == 0 && parts.size() == 4;
  int numbers[4] = {};
  for (int i = 0; ok && i < 4; ++i) numbers[i] = parts[i].toInt(&ok);
  ok = ok && numbers[0] == running_turn_ && numbers[1] == playouts_ && numbers[2] >= 0 &&
       numbers[3] >= 0 && numbers[2] + numbers[3] <= playouts_;
  if (!ok) {
    asking_ = false;  // a helper that fails once would fail again: stop asking
    return;
  }
  stats::ChancePoint point;
  point.turn = running_turn_;
  point.playouts = playouts_;
  point.player1 = static_cast<double>(numbers[2]) / playouts_;
  point.player2 = static_cast<double>(numbers[3]) / playouts_;
  chances_.push_back(point);
  emit ChancesChanged();
}

}  // namespace kap::shell
