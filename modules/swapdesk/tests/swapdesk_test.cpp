/*
 * Tests the swap desk module three ways: that it binds from the program folder, that the pure
 * Settle rule moves cash correctly and refuses bad offers, and that OfferSwap's modal dialog
 * writes or leaves the game store. Each dialog test creates a ProgramFolder and a GameKey, seeds
 * the store with WriteOffer, and registers a WhenModalShown callback before calling OfferSwap. The
 * callback closes the dialog with a key or a click, so OfferSwap can return. The test then reads
 * the store back and compares the values.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "bridge/module_abi.h"
#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/swapdesk/swap_rule.h"

// Declared with C linkage so the test calls the module's entry point directly; every call below
// passes 0 as owner.
extern "C" void OfferSwap(uint32_t owner);

namespace kap::swapdesk {
namespace {

using modules::testing::GameKey;
using modules::testing::ProgramFolder;
using modules::testing::WhenModalShown;

// Seeds the keys the dialog reads: both firm names and prices, "exchng" cleared to 0, both cash
// values, and fixed capitals of 400000 and 300000 that the tests expect to survive unchanged.
void WriteOffer(GameStore& s, int price1, int price2, int cash1, int cash2) {
  s.WriteText("Firm1", "MARS");
  s.WriteText("Firm2", "Platinum");
  s.WriteInt("PriceFirm1", price1);
  s.WriteInt("PriceFirm2", price2);
  s.WriteInt("exchng", 0);
  s.WriteInt("NAL1", cash1);
  s.WriteInt("NAL2", cash2);
  s.WriteInt("KAP1", 400000);
  s.WriteInt("KAP2", 300000);
}

// Saves a screenshot only when KAP_GRAB_DIR is set and non-empty; otherwise it does nothing.
void Grab(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

class SwapDeskTest : public QObject {
  Q_OBJECT
 private slots:
  void bindsByOrdinal() {
    const ModuleSpec& spec = SpecOf(ModuleId::SwapDesk);
    // Binds a span holding only the SwapDesk spec, so the check covers this one module.
    const BoundModules bound = BoundModules::Bind(KAP_PROGRAM_DIR, {&spec, 1});
    QVERIFY(bound.IsBound(ModuleId::SwapDesk));
  }

  void settlementRule() {
    struct Case {
      std::int64_t p1, p2, cash1, cash2;
      bool ok;
      std::int64_t cash1_after, cash2_after;
    };
    // Worked case: prices 15000 and 25000 leave a difference of 10000, so player 1 goes from
    // 100000 to 90000 and the computer from 5000 to 15000. In the third case the computer holds
    // 9999, one short of the 10000 it owes.
    const Case cases[] = {
        {15000, 25000, 100000, 5000, true, 90000, 15000},   // player 1 pays the difference
        {25000, 15000, 100000, 10000, true, 110000, 0},     // the computer pays all it has
        {25000, 15000, 100000, 9999, false, 0, 0},          // the computer cannot pay
        {15000, 25000, 9999, 5000, false, 0, 0},            // player 1 cannot pay
        {20000, 20000, -500, -700, true, -500, -700},       // equal prices: no payment
        {0, 20000, 100000, 100000, false, 0, 0},            // a special cell is no firm
        {2147483000, 1000, 2000, 2147483000, false, 0, 0},  // cash would overflow
    };
    for (const Case& c : cases) {
      const Money before{c.cash1, c.cash2, 400000, 300000};
      const auto r = Settle({"A", "B", c.p1, c.p2}, before);
      // Settle returns either a Settlement or a reason string, so holding a Settlement is the
      // success flag.
      QCOMPARE(std::holds_alternative<Settlement>(r), c.ok);
      if (!c.ok) {
        // A refused offer must carry a non-empty reason.
        QVERIFY(!std::get<std::string>(r).empty());
        continue;
      }
      const Money& after = std::get<Settlement>(r).after;
      QCOMPARE(after.cash1, c.cash1_after);
      QCOMPARE(after.cash2, c.cash2_after);
      // The swap moves money between the players and keeps both capitals.
      QCOMPARE(after.cash1 + after.cash2, before.cash1 + before.cash2);
      QCOMPARE(after.capital1, before.capital1);
      QCOMPARE(after.capital2, before.capital2);
    }
    // An offer whose first firm name is empty is reported as a problem.
    QVERIFY(OfferProblem({"", "B", 1, 1}).has_value());
  }

  void acceptWritesSettlement() {
    ProgramFolder folder;
    GameKey key;
    WriteOffer(key.store, 15000, 25000, 100000, 5000);
    bool default_is_accept = false;
    // Records whether the "accept" button is the default before Return is pressed, so Return alone
    // proves that accepting is the default action.
    WhenModalShown([&](QWidget* dlg) {
      Grab(dlg, "swapdesk");
      auto* accept = dlg->findChild<QPushButton*>("accept");
      default_is_accept = accept != nullptr && accept->isDefault();
      QTest::keyClick(dlg, Qt::Key_Return);
    });
    OfferSwap(0);
    QVERIFY(default_is_accept);
    // Accepting sets "exchng" to 1 and moves the 10000 difference, and it leaves both capitals as
    // seeded.
    QCOMPARE(key.store.ReadInt("exchng"), 1);
    QCOMPARE(key.store.ReadInt("NAL1"), 90000);
    QCOMPARE(key.store.ReadInt("NAL2"), 15000);
    QCOMPARE(key.store.ReadInt("KAP1"), 400000);
    QCOMPARE(key.store.ReadInt("KAP2"), 300000);
  }

  void declineChangesNothing() {
    ProgramFolder folder;
    GameKey key;
    WriteOffer(key.store, 15000, 25000, 100000, 5000);
    // Escape closes the dialog as a decline, so every seeded value must remain.
    WhenModalShown([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
    OfferSwap(0);
    QCOMPARE(key.store.ReadInt("exchng"), 0);
    QCOMPARE(key.store.ReadInt("NAL1"), 100000);
    QCOMPARE(key.store.ReadInt("NAL2"), 5000);
  }

  void shortCashRefused() {
    ProgramFolder folder;
    GameKey key;
    // Player 1 holds 9000 but owes the 10000 difference, so the dialog must refuse the offer.
    WriteOffer(key.store, 15000, 25000, 9000, 5000);
    QString problem;
    // Starts as true so that the check below passes only if the dialog really disabled the button.
    bool accept_enabled = true;
    WhenModalShown([&](QWidget* dlg) {
      problem = dlg->findChild<QLabel*>("problem")->text();
      auto* accept = dlg->findChild<QPushButton*>("accept");
      accept_enabled = accept->isEnabled();
      QTest::mouseClick(accept, Qt::LeftButton);  // disabled: nothing happens
      QTest::keyClick(dlg, Qt::Key_Return);       // Enter declines then
    });
    OfferSwap(0);
    QVERIFY(!accept_enabled);
    // The problem label must name the shortage of money.
    QVERIFY(problem.contains(QStringLiteral("Не хватает денег")));
    QCOMPARE(key.store.ReadInt("exchng"), 0);
    QCOMPARE(key.store.ReadInt("NAL1"), 9000);
  }
};

}  // namespace kap::swapdesk

// Supplies main, which creates the application object and runs every private slot as a test.
QTEST_MAIN(kap::swapdesk::SwapDeskTest)
#include "swapdesk_test.moc"
