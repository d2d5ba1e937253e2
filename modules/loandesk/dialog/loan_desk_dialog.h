#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/seams/sound.h"
#include "modules/common/module_skeleton.h"
#include "modules/loandesk/dialog/dialog_seams.h"
#include "modules/loandesk/loan_desk.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kap::modules {

// How a visit runs; the entry uses the defaults, tests shorten the waits and
// record the sounds.
struct LoanDeskOptions {
  double pause_scale = 1.0;
  SoundOutput* sound = nullptr;  // nullptr: the wave player
};

// The desk's window: shows the model's view and forwards presses to it. The
// model decides, also for the computer, whose steps are seen through the
// pacing's refresh.
class LoanDeskDialog : public ModuleDialog {
  Q_OBJECT
 public:
  LoanDeskDialog(QWidget* owner, GameStore& store, const LoanDeskOptions& options);

 protected:
  void WriteLastAnswers(GameStore& store) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Refresh();
  // Runs one press on the model, shows the result and closes the dialog once
  // the model has closed (or failed).
  void Act(const std::function<void()>& action);
  void ConfirmOffer();
  void ConfirmPart();
  void Leave();
  bool InputBlocked() const;

  VisiblePacing pacing_;
  WavePlayer wave_player_;
  LoanDesk model_;
  bool shown_ = false;
  bool showing_ = false;
  bool refreshing_ = false;

  QLabel* cash_ = nullptr;
  QWidget* rate_line_ = nullptr;
  QLabel* rate_ = nullptr;
  QLabel* list_caption_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QFrame* repayment_ = nullptr;
  QLabel* principal_ = nullptr;
  QLabel* rate_shown_ = nullptr;
  QLabel* laps_ = nullptr;
  QLabel* repaid_ = nullptr;
  QLabel* owed_ = nullptr;
  QLabel* minimum_ = nullptr;
  QPushButton* pay_all_ = nullptr;
  QPushButton* pay_part_ = nullptr;
  QPushButton* exit_ = nullptr;
  QWidget* part_area_ = nullptr;
  QLineEdit* field_ = nullptr;
  QPushButton* part_confirm_ = nullptr;
};

// One visit from entry to return, on the module skeleton.
void RunLoanDesk(std::uint32_t owner, const LoanDeskOptions& options = {});

}  // namespace kap::modules
