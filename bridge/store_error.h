#pragma once

#include <stdexcept>
#include <string>

namespace kap {

// A failure of the shared game store: a missing or mistyped value, a refused
// write, or a store file that cannot be used. The message is meant for the user.
class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kap
