/*
 * Builds and recognises an action picture's path from three parts: the folder, the action's stem
 * and a suffix. The suffix is the grey one, the player 1 one, or the red one for any other player
 * number.
 */
#include "core/action_images.h"

namespace kap {

std::string ActionImageFile(Action action, ImageForm form, int player) {
  std::string file = "imgs/";
  file += SpecOf(action).stem;
  if (form == ImageForm::Grey) {
    file += "_dis.png";
  } else {
    file += player == 1 ? "_green.png" : "_red.png";
  }
  return file;
}

bool IsActionImageFile(std::string_view file, Action action, ImageForm form, int player) {
  const std::string_view stem = SpecOf(action).stem;
  const std::string_view suffix = form == ImageForm::Grey ? "_dis.png"
                                  : player == 1           ? "_green.png"
                                                          : "_red.png";
  constexpr std::string_view folder = "imgs/";
  // Checking the total length first lets the three part checks fix the whole name. For example,
  // "buy" with "_red.png" must be exactly 16 characters.
  return file.size() == folder.size() + stem.size() + suffix.size() && file.starts_with(folder) &&
         file.substr(folder.size(), stem.size()) == stem && file.ends_with(suffix);
}

}  // namespace kap
