#pragma once

#include <string>

#include "bridge/runtime_error.h"

namespace kap {

// A failure of the shared game store: a missing or mistyped value, a refused
// write, or a store file that cannot be used. The message is meant for the user.
class StoreError : public RuntimeError {
 public:
  explicit StoreError(const std::string& message) : RuntimeError(message) {}
};

}  // namespace kap
