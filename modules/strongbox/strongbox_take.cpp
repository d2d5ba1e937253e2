#include "modules/strongbox/strongbox_take.h"

namespace kap::strongbox {

namespace {

// 1234567 -> "1 234 567", as the dialog shows money.
std::string Grouped(int amount) {
  std::string digits = std::to_string(amount);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, " ");
  return digits;
}

}  // namespace

std::string Refusal(long long amount, int content) {
  if (amount < 0) return "Сумма не может быть отрицательной.";
  if (amount > content) {
    return "В сейфе только " + Grouped(content > 0 ? content : 0) + ".";
  }
  return {};
}

int ComputerTakes(int content) {
  return content > 0 ? content : 0;
}

}  // namespace kap::strongbox
