/*
 * Drives LoanDesk against a GameStore seeded with its input keys, then checks the view after Enter
 * and Show and what a confirmation writes back. The desk reads VozvrKredit to choose between
 * repaying and taking a loan. Every case builds a fresh desk over the same fixture store, so keys
 * left by one case stay visible to the next.
 */
#include <gtest/gtest.h>

#include "bridge/installation.h"
#include "modules/loandesk/loan_desk.h"
#include "testing/recorders.h"
#include "testing/virtual_clock.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

class LoanDeskTest : public ::testing::Test {
 protected:
  // The key is ensured before any write; screen position and repayment counters start at 0,
  // "Gamer" is 1, "Computer" is false, and "proc1" is 20.
  LoanDeskTest() {
    EnsureGameKey(store_);
    for (const char* name : {"ScreenLeftPos", "ScreenTopPos", "vozvr", "vozvr1", "krug1"}) {
      store_.WriteInt(name, 0);
    }
    store_.WriteInt("Gamer", 1);
    store_.WriteFlag("Computer", false);
    store_.WriteInt("proc1", 20);
  }
  // VozvrKredit 1 opens the repayment side; the player-1 principal, owed amount and cash go in
  // before Enter reads them.
  LoanDesk Repayment(Money principal, Money owed, Money cash) {
    store_.WriteInt("VozvrKredit", 1);
    store_.WriteInt("kred1", principal);
    store_.WriteInt("ostatok1", owed);
    store_.WriteInt("NAL1", cash);
    LoanDesk desk(store_, clock_, sound_);
    desk.Enter();
    desk.Show();
    return desk;
  }

  testing::TempDir dir_;
  GameStore store_;
  testing::VirtualClock clock_;
  testing::RecordingSound sound_;
};

// The expected minimum is the larger of a fifth of the principal and 1000: for example, 50000
// gives 10000, while 4000 gives 800, raised to 1000. A part payment is offered only when cash
// reaches the minimum and the minimum is below the owed amount (2000 against 2000 is refused).
// Paying all needs cash of at least the owed amount (1000 against 1200 is refused).
TEST_F(LoanDeskTest, TheMinimumAndWhichButtonsTheRepaymentOffers) {
  const struct {
    Money principal, owed, cash;
    Money minimum;
    bool part, pay_all;
  } cases[] = {
      {50000, 60000, 100000, 10000, true, true}, {4000, 5000, 100000, 1000, true, true},
      {1000, 1200, 1000, 1000, true, false},     {1000, 1200, 999, 1000, false, false},
      {1000, 900, 100000, 1000, false, true},    // owed below 1000
      {10000, 2000, 100000, 2000, false, true},  // a fifth of the principal covers the debt
  };
  for (const auto& c : cases) {
    LoanDesk desk = Repayment(c.principal, c.owed, c.cash);
    EXPECT_EQ(desk.GetView().minimum, c.minimum) << c.principal;
    EXPECT_EQ(desk.GetView().part_enabled, c.part) << c.principal << " " << c.owed;
    EXPECT_EQ(desk.GetView().pay_all_enabled, c.pay_all) << c.principal << " " << c.cash;
    EXPECT_FALSE(desk.GetView().rate_line);
  }
}

// With a minimum of 1000 and 1200 owed, the accepted range is 1000 to 1199; paying the whole 1200
// is not a part payment.
TEST_F(LoanDeskTest, APartPaymentMustLieBetweenTheMinimumAndTheOwedAmount) {
  const struct {
    Money amount;
    bool accepted;
  } cases[] = {{999, false}, {1000, true}, {1199, true}, {1200, false}, {1300, false}};
  for (const auto& c : cases) {
    LoanDesk desk = Repayment(1000, 1200, 5000);
    desk.StartPart();
    EXPECT_EQ(desk.ConfirmPart(c.amount), c.accepted) << c.amount;
    if (c.accepted) {
      EXPECT_EQ(store_.ReadInt("vozvr"), c.amount);
      EXPECT_EQ(store_.ReadInt("ostatok1"), 1200 - c.amount);
      EXPECT_TRUE(store_.ReadFlag("PartCred"));
    } else {
      EXPECT_EQ(desk.GetView().field, 1000) << "the field shows the minimum again";
      EXPECT_FALSE(desk.Closed());
    }
    // Repayment does not reset "vozvr", so it is cleared here before the next case reads it.
    store_.WriteInt("vozvr", 0);
  }
}

// VozvrKredit 0 opens the offer side. Selection 0 is the refusal, and any other selection shows
// the agreement caption.
TEST_F(LoanDeskTest, AnOfferIsAnsweredWithTheChosenSizeOrARefusal) {
  store_.WriteInt("VozvrKredit", 0);
  store_.WriteInt("NAL1", 1000);
  store_.WriteInt("ostatok1", 0);
  LoanDesk desk(store_, clock_, sound_);
  desk.Enter();
  desk.Show();
  EXPECT_EQ(desk.GetView().selected, 1);
  EXPECT_EQ(desk.GetView().confirm_caption, "С процентной ставкой согласен. Возврат гарантирую.");
  desk.Select(0);
  EXPECT_EQ(desk.GetView().confirm_caption, "Я отказываюсь от кредита");
  desk.Select(17);
  desk.Confirm();
  EXPECT_FALSE(store_.ReadFlag("Otkaz"));
  EXPECT_EQ(store_.ReadInt("kred"), 250000);
  EXPECT_EQ(store_.ReadInt("ostatok"), 0);
}

}  // namespace
}  // namespace kap
