#pragma once

#include <stdexcept>
#include <string>

namespace kap {

// A failure of the run time inside a handler: a missing file, a value that
// does not convert. It abandons the handler; the user sees its message in
// the error box and the program goes on with what the handler had done.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kap
