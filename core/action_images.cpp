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

}  // namespace kap
