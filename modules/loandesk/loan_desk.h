#pragma once

#include <array>
#include <string>

#include "bridge/game_store.h"
#include "core/money.h"
#include "core/seams/pacing.h"
#include "core/seams/sound.h"

namespace kap {

// The loan desk of one visit, without widgets: what it reads from the store,
// what it shows, what a person may press and what the computer chooses by
// itself. A dialog puts itself on top of it; the headless runner presses its
// buttons directly.
class LoanDesk {
 public:
  static constexpr int kItemCount = 24;  // "Отказ" and 23 sizes
  static constexpr std::array<Money, kItemCount> kSizes = {
      0,      50000,  60000,  70000,  80000,  90000,  100000, 110000,
      120000, 130000, 140000, 150000, 160000, 170000, 180000, 190000,
      200000, 250000, 300000, 350000, 400000, 425000, 450000, 500000};

  // What the dialog shows.
  struct View {
    bool repayment_panel = false;
    bool rate_line = true;
    std::string rate = "20";
    std::string cash = "000000";
    int selected = 1;
    std::string confirm_caption;
    // Repayment panel figures.
    Money principal = 0;
    Money rate_shown = 0;
    int laps = 0;
    Money repaid = 0;
    Money owed = 0;
    Money minimum = 1000;
    bool pay_all_shown = true;
    bool pay_all_enabled = true;
    bool part_shown = true;
    bool part_enabled = true;
    bool part_area = false;
    bool part_confirm_enabled = false;
    Money field = 1000;
    bool takes_input = true;
    int left = 0;
    int top = 0;
  };

  LoanDesk(GameStore& store, Pacing& pacing, SoundOutput& sound)
      : store_(store), pacing_(pacing), sound_(sound) {}

  // Entry steps: reads the visit's values from the store.
  void Enter();
  // Showing the dialog; for the computer the desk then decides by itself and
  // closes.
  void Show();

  // A person's buttons.
  void Select(int item);
  void Confirm();                  // the offer's confirm button
  void PayAll();                   // "Подтверждаю"
  void StartPart();                // "Вернуть часть"
  bool ConfirmPart(Money amount);  // false: refused, the field shows the minimum
  void Exit();                     // "Выход"

  // The close step's write-back; closing is final.
  void Close();

  bool Closed() const { return closed_; }
  bool RepaymentMode() const { return repayment_mode_; }
  bool ComputerControlled() const { return computer_ && player_ == 2; }
  const View& GetView() const { return view_; }

 private:
  std::string Suffixed(const char* stem) const;
  Money TwentyPercent() const;  // of the principal shown, rounded
  Money Minimum() const;
  void ComputerChoosesSize();
  void ComputerRepays();
  void UpdateCaption();

  GameStore& store_;
  Pacing& pacing_;
  SoundOutput& sound_;
  View view_;
  int player_ = 1;
  bool computer_ = false;
  bool repayment_mode_ = false;
  Money cash_ = 0;
  Money owed_ = 0;
  Money repaid_ = 0;
  Money visit_repayment_ = 0;
  Money visit_owed_ = 0;
  bool closed_ = false;
};

}  // namespace kap
