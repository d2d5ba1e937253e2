/*
 * Linear, case-sensitive search of kModules by file name; first match wins.
 */
#include "bridge/module_table.h"

namespace kap {

const ModuleSpec* FindModule(std::string_view file) {
  for (const auto& spec : kModules) {
    if (spec.file == file) return &spec;
  }
  return nullptr;
}

}  // namespace kap
