/*
 * Visits the whole-number fields of a GameState under their names. Each array field is expanded
 * into one name per index, and each single field is visited under its bare name. VisitAll fixes
 * one order of visits, so that both ForEachField overloads and FindField walk the fields the same
 * way. Callers can rely on that order to pair two walks index by index, as the saved-game fuzz
 * target does when it reports which fields a handler changed.
 */
#include "core/state_fields.h"

namespace kap {
namespace {

// Visits indices Lo to Hi inclusive, so a field indexed 1 to 2 named "Cash" gives "Cash[1]" and
// then "Cash[2]", each bound to its own element.
template <class T, int Lo, int Hi, class Visit>
void Each(const char* name, Indexed<T, Lo, Hi>& values, Visit& visit) {
  for (int i = Lo; i <= Hi; ++i)
    visit(std::string(name) + "[" + std::to_string(i) + "]", values[i]);
}

// A single field is visited once, under its plain name and with no index.
template <class Visit>
void Each(const char* name, Int& value, Visit& visit) {
  visit(std::string(name), value);
}

template <class Visit>
void VisitAll(GameState& s, Visit& visit) {
// #f turns the member name into text, so each field's visited name is the same as its member name.
#define KAP_FIELD(f) Each(#f, s.f, visit)
  KAP_FIELD(CellState);
  KAP_FIELD(ShopCount);
  KAP_FIELD(GroupMonopoly);
  KAP_FIELD(FirmsBought);
  KAP_FIELD(Position);
  KAP_FIELD(Cash);
  KAP_FIELD(Capital);
  KAP_FIELD(Guards);
  KAP_FIELD(PoliceHold);
  KAP_FIELD(StandGroup);
  KAP_FIELD(DebtTurns);
  KAP_FIELD(BuyLocked);
  KAP_FIELD(ShopLocked);
  KAP_FIELD(LoanActive);
  KAP_FIELD(LoanAmount);
  KAP_FIELD(LoanRate);
  KAP_FIELD(LoanCell);
  KAP_FIELD(LoanLaps);
  KAP_FIELD(LoanDebt);
  KAP_FIELD(LoanOwed);
  KAP_FIELD(LoanRepaid);
  KAP_FIELD(LoanRepayment);
  KAP_FIELD(SkipLoanLap);
  KAP_FIELD(ActivePlayer);
  KAP_FIELD(VsComputer);
  KAP_FIELD(FinalPhase);
  KAP_FIELD(FinalPhaseLatch);
  KAP_FIELD(FinalMinutes);
  KAP_FIELD(FinalSeconds);
  KAP_FIELD(ClockHours);
  KAP_FIELD(ClockMinutes);
  KAP_FIELD(ClockSeconds);
  KAP_FIELD(GameWasLoaded);
  KAP_FIELD(HumanPassedStart);
  KAP_FIELD(ComputerEmergencyLoan);
  KAP_FIELD(ComputerLoanStage);
  KAP_FIELD(WatchedLoanAmount);
  KAP_FIELD(LoanWatchPending);
  KAP_FIELD(CurrentCell);
  KAP_FIELD(PendingCash);
  KAP_FIELD(PendingCapital);
  KAP_FIELD(EventAmount);
  KAP_FIELD(NewShopCount);
  KAP_FIELD(PaintColour);
  KAP_FIELD(CasinoStake);
  KAP_FIELD(AutoSale);
  KAP_FIELD(SurpriseAmount);
  KAP_FIELD(RacketDemand);
  KAP_FIELD(Variant);
  KAP_FIELD(CompLevel);
  KAP_FIELD(SoundOff);
  KAP_FIELD(KeepSpeed);
  KAP_FIELD(HideRating);
  KAP_FIELD(StepDelay);
  KAP_FIELD(RecordMark);
#undef KAP_FIELD
}

}  // namespace

void ForEachField(GameState& state, const std::function<void(const std::string&, Int&)>& visit) {
  VisitAll(state, visit);
}

void ForEachField(const GameState& state,
                  const std::function<void(const std::string&, Int)>& visit) {
  // The visitor only reads; the cast lets one listing serve both directions.
  auto reader = [&visit](const std::string& name, Int& value) { visit(name, value); };
  // The reader lambda passes each value on by copy, so no field is written through the cast.
  VisitAll(const_cast<GameState&>(state), reader);
}

Int* FindField(GameState& state, std::string_view name) {
  Int* found = nullptr;
  ForEachField(state, [&](const std::string& field, Int& value) {
    // Only the first field with a matching name is kept. The walk does not stop early: every field
    // is still visited after a match.
    if (found == nullptr && field == name) found = &value;
  });
  return found;
}

}  // namespace kap
