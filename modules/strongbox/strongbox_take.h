#pragma once

#include <string>

namespace kap::strongbox {

// The refusal in Russian for an amount to take out of a strongbox holding
// `content`, or "" when it may be taken (0 is taking nothing).
std::string Refusal(long long amount, int content);

// The computer's rule: it empties the strongbox. Money left there earns
// nothing and is lost when the strongbox is stolen.
int ComputerTakes(int content);

}  // namespace kap::strongbox
