#pragma once

#include <cstdint>

#include "bridge/module_table.h"

namespace kap {

// The owner argument of a module call: the main window, or no owner.
inline constexpr std::uint32_t kNoOwner = 0;

// Calls a module's entry and returns when its dialog has closed. The game
// writes the call's inputs to the store before and reads the answers after.
class ModuleCaller {
 public:
  virtual ~ModuleCaller() = default;
  virtual void Call(ModuleId id, std::uint32_t owner) = 0;
};

}  // namespace kap
