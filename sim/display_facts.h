#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/display_model.h"

namespace kap::sim {

// Every fact of the display model under a short name, as scenario scripts
// write them ("cash1", "charge17", "frame17", "button.save", ...). The names
// are listed in docs/scenarios.md.
std::vector<std::pair<std::string, std::string>> DisplayFacts(const DisplayModel& display);

}  // namespace kap::sim
