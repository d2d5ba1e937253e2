#pragma once

#include <string_view>

namespace kap {

enum class BoxIcon { Warning, Information, Error };

// Standard message boxes, and the error box of the run time that reports a
// failure which abandoned a handler.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void MessageBox(std::string_view caption, std::string_view text, BoxIcon icon) = 0;
  virtual void ErrorBox(std::string_view text) = 0;
};

}  // namespace kap
