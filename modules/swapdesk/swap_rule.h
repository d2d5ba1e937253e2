#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kap::swapdesk {

// The computer's offer: player 1 gives the firm under his token ("Firm1")
// and receives the one under the computer's token ("Firm2").
struct SwapOffer {
  std::string firm1;
  std::string firm2;
  std::int64_t price1 = 0;
  std::int64_t price2 = 0;
};

struct Money {
  std::int64_t cash1 = 0, cash2 = 0, capital1 = 0, capital2 = 0;
  bool operator==(const Money&) const = default;
};

// Our settlement: the one who receives the dearer firm pays the difference of
// the nominal prices in cash. A capital counts a firm at its nominal price, so
// both capitals stay as they were and no money appears or vanishes; nobody is
// left with negative cash by the swap itself.
struct Settlement {
  Money after;
  std::int64_t player1_pays = 0;  // negative: player 1 receives
};

// A settlement, or the reason in the dialog's words why the swap cannot be
// accepted with these figures.
std::variant<Settlement, std::string> Settle(const SwapOffer& offer, const Money& before);

// Why the offer itself cannot be shown as a swap (nullopt when it can).
std::optional<std::string> OfferProblem(const SwapOffer& offer);

}  // namespace kap::swapdesk
