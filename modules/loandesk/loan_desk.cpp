/*
 * Holds one loan desk visit without widgets. Enter reads the acting player's values from the store
 * into the View and into private copies, so it must run before Show. Show writes the unsuffixed
 * owed value and, when player 2 is the computer, makes the choice itself through the same actions
 * a person's buttons call. Confirm acts only in offer mode, while PayAll, StartPart and Exit act
 * only in repayment mode. Close marks the desk closed, and later Confirm, PayAll, StartPart,
 * ConfirmPart and Exit calls do nothing. Close rewrites the player's cash, owed and repaid values
 * only when the visit's repayment amount is nonzero.
 */
#include "modules/loandesk/loan_desk.h"

#include "core/sounds.h"

namespace kap {

namespace {
constexpr const char* kAgree = "С процентной ставкой согласен. Возврат гарантирую.";
constexpr const char* kRefuse = "Я отказываюсь от кредита";
}  // namespace

std::string LoanDesk::Suffixed(const char* stem) const {
  return std::string(stem) + (player_ == 1 ? "1" : "2");
}

// The principal is widened to 64 bits before the multiplication by 20, then divided by 100 with
// DivRoundHalfEven; a principal of 50000 gives 10000.
Money LoanDesk::TwentyPercent() const {
  return static_cast<Money>(DivRoundHalfEven(std::int64_t{view_.principal} * 20, 100));
}

// Floors the part minimum at 1000, so a 4000 principal (20 percent is 800) still needs 1000.
Money LoanDesk::Minimum() const {
  const Money twenty = TwentyPercent();
  return twenty < 1000 ? 1000 : twenty;
}

void LoanDesk::UpdateCaption() {
  view_.confirm_caption = view_.selected == 0 ? kRefuse : kAgree;
}

void LoanDesk::Enter() {
  // Any Gamer value other than 2 counts as player 1, so Suffixed only ever appends "1" or "2".
  player_ = store_.ReadInt("Gamer") == 2 ? 2 : 1;
  computer_ = store_.ReadFlag("Computer");
  repayment_mode_ = store_.ReadInt("VozvrKredit") == 1;
  if (repayment_mode_) {
    view_.repayment_panel = true;
    view_.principal = store_.ReadInt(Suffixed("kred"));
    view_.rate_shown = store_.ReadInt(Suffixed("proc"));
    view_.laps = store_.ReadInt(Suffixed("krug"));
    view_.repaid = store_.ReadInt(Suffixed("vozvr"));
    view_.rate_line = false;
    view_.owed = store_.ReadInt(Suffixed("ostatok"));
    // A part payment is disabled when 20 percent of the principal is not below the owed amount,
    // e.g. 10000 of 50000 against 10000 owed, or when less than 1000 is owed.
    if (TwentyPercent() >= view_.owed || view_.owed < 1000) view_.part_enabled = false;
  }
  cash_ = store_.ReadInt(Suffixed("NAL"));
  owed_ = store_.ReadInt(Suffixed("ostatok"));
  repaid_ = store_.ReadInt(Suffixed("vozvr"));
  // A nonzero unsuffixed vozvr read here is already enough to make Close write the player's values
  // back.
  visit_repayment_ = store_.ReadInt("vozvr");
  view_.rate = std::to_string(store_.ReadInt(Suffixed("proc")));
  // With a screen origin of 100,50, player 1's dialog goes to 179,157 and player 2's to 613,157.
  view_.left = store_.ReadInt("ScreenLeftPos") + (player_ == 1 ? 79 : 513);
  view_.top = store_.ReadInt("ScreenTopPos") + 107;
  view_.minimum = Minimum();
  view_.selected = 1;
  UpdateCaption();
}

void LoanDesk::Show() {
  view_.takes_input = !ComputerControlled();
  // Show writes this copy of the owed amount on every visit, including offers and refusals.
  visit_owed_ = owed_;
  store_.WriteInt("ostatok", visit_owed_);
  const Money cash = store_.ReadInt(Suffixed("NAL"));
  view_.cash = std::to_string(cash);
  if (cash < view_.owed) view_.pay_all_enabled = false;
  if (cash < view_.minimum) view_.part_enabled = false;
  if (repayment_mode_ && ComputerControlled()) {
    pacing_.PumpingDelay(100);  // the desk's timer
    ComputerRepays();
  } else if (store_.ReadFlag("Computer") && store_.ReadInt("Gamer") == 2) {
    ComputerChoosesSize();
  }
}

void LoanDesk::Select(int item) {
  if (item < 0 || item >= kItemCount) return;
  view_.selected = item;
  UpdateCaption();
}

void LoanDesk::Confirm() {
  if (closed_ || repayment_mode_) return;
  Money chosen = 0;
  if (view_.selected != 0) {
    store_.WriteFlag("Otkaz", false);
    // The list index is the kSizes index; item 8 gives 120000.
    chosen = kSizes[static_cast<std::size_t>(view_.selected)];
  } else {
    store_.WriteFlag("Otkaz", true);
  }
  store_.WriteInt("kred", chosen);
  Close();
}

void LoanDesk::PayAll() {
  if (closed_ || !repayment_mode_ || !view_.pay_all_shown || !view_.pay_all_enabled) return;
  store_.WriteFlag("PartCred", false);
  player_ = store_.ReadInt("Gamer") == 2 ? 2 : 1;
  store_.WriteInt(Suffixed("vozvr"), 0);
  visit_owed_ = 0;
  Close();
}

void LoanDesk::StartPart() {
  if (closed_ || !repayment_mode_ || !view_.part_shown || !view_.part_enabled) return;
  view_.pay_all_shown = false;
  view_.part_shown = false;
  view_.minimum = Minimum();
  view_.part_area = true;
  if (view_.field < view_.minimum) view_.field = view_.minimum;
  view_.part_confirm_enabled = true;
}

bool LoanDesk::ConfirmPart(Money amount) {
  if (closed_ || !view_.part_area || !view_.part_confirm_enabled) return false;
  view_.field = amount;
  // With 60000 owed and a 10000 minimum, amounts from 10000 to 59999 are accepted, and 60000
  // itself is refused because it equals the owed amount shown.
  const bool accepted = amount >= view_.minimum && amount <= visit_owed_ && amount != view_.owed;
  if (!accepted) {
    view_.field = view_.minimum;
    return false;
  }
  // Setting the visit's repayment makes Close write cash, owed and repaid back.
  visit_repayment_ = amount;
  store_.WriteFlag("PartCred", true);
  store_.WriteInt("vozvr", amount);
  visit_owed_ -= amount;
  owed_ -= amount;
  Close();
  return true;
}

void LoanDesk::Exit() {
  if (closed_ || !repayment_mode_) return;
  store_.WriteInt("CancelKredit", 1);
  Close();
}

void LoanDesk::Close() {
  if (closed_) return;
  closed_ = true;
  // Without a repayment amount, Close writes nothing. After a full payment, PayAll's own writes
  // are therefore the only ones.
  if (visit_repayment_ != 0) {
    store_.WriteInt(Suffixed("NAL"), cash_);
    store_.WriteInt(Suffixed("ostatok"), owed_);
    store_.WriteInt(Suffixed("vozvr"), repaid_);
    store_.WriteInt("ostatok", visit_owed_);
  }
}

void LoanDesk::ComputerChoosesSize() {
  pacing_.PumpingDelay(100);  // the hidden die's first change of face
  Money target = 50000;
  if (store_.ReadInt("kreditakeit") == 1) {
    const std::int64_t asked =
        std::int64_t{cash_} + std::int64_t{store_.ReadInt("sumtakeit")} * 1000;
    // The plan adds sumtakeit thousands to the cash but never more than cash plus 500000; 30000
    // cash with 120 gives a target of 150000.
    target = WrapMoney(std::min<std::int64_t>(asked, std::int64_t{cash_} + 500000));
    store_.WriteInt("kreditakeit", 0);
  }
  Select(0);
  for (int item = 1; item < kItemCount; ++item) {
    Select(item);
    sound_.PlayEffect(sounds::kClick);  // whatever the game's sound setting
    pacing_.PumpingDelay(350);
    // Takes the first size whose sum with the cash exceeds the target: with 30000 cash and a
    // target of 150000, that is 130000 at item 9.
    if (std::int64_t{cash_} + kSizes[static_cast<std::size_t>(item)] > target) {
      pacing_.PumpingDelay(1500);
      Confirm();
      return;
    }
  }
  // Reached only when no size clears the target; item 23 is still selected from the loop.
  Confirm();  // the last size, 500000
}

void LoanDesk::ComputerRepays() {
  view_.takes_input = true;
  const int mode = store_.ReadInt("partofcompkredit");
  if (mode == 0) {
    view_.part_enabled = false;
    pacing_.PumpingDelay(1500);
    view_.pay_all_enabled = true;  // the computer's own choice is not held back
    PayAll();
    return;
  }
  Money amount = 0;
  const Money cash2 = store_.ReadInt("NAL2");
  const Money owed2 = store_.ReadInt("ostatok2");
  const Money principal2 = store_.ReadInt("kred2");
  if (mode == 1) {
    // Mode 1 with 110000 cash, 120000 owed and a 100000 principal pays 50000. With 130000 or 80000
    // cash it pays the full 100000.
    amount = cash2 < owed2 && cash2 >= principal2
                 ? static_cast<Money>(DivRoundHalfEven(principal2, 2))
                 : principal2;
  } else if (mode == 2) {
    amount = principal2;
  } else {
    amount = static_cast<Money>(DivRoundHalfEven(visit_owed_, 2));
  }
  view_.field = amount;
  visit_repayment_ = amount;
  // Forced on so that StartPart's checks pass even when Show disabled the part button.
  view_.part_enabled = true;  // the computer's own choice is not held back
  StartPart();
  view_.takes_input = false;
  pacing_.PumpingDelay(2000);
  if (!ConfirmPart(amount)) {
    // A refused part payment would leave the dialog open and the computer's
    // turn hanging: it pays everything instead.
    view_.pay_all_shown = view_.pay_all_enabled = true;
    PayAll();
  }
}

}  // namespace kap
