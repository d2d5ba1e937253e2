#include "modules/strongbox/strongbox_take.h"

namespace kap::strongbox {

std::string Refusal(long long amount, int content) {
  if (amount < 0) return "Сумма не может быть отрицательной.";
  // The content is on show just above: the refusal does not repeat it.
  if (amount > content) return "Столько в сейфе нет.";
  return {};
}

int ComputerTakes(int content) {
  return content > 0 ? content : 0;
}

}  // namespace kap::strongbox
