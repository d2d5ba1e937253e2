#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "bridge/module_abi.h"
#include "bridge/module_caller.h"
#include "bridge/module_table.h"

namespace kap {

// A module that cannot be bound; the message names the module and ordinal.
class ModuleBindError : public std::runtime_error {
 public:
  explicit ModuleBindError(const std::string& message) : std::runtime_error(message) {}
};

// The modules bound from the program folder. Libraries stay loaded until the
// process ends, as with load-time binding.
class BoundModules : public ModuleCaller {
 public:
  // Binds every module of `specs` from `folder`, all or nothing.
  static BoundModules Bind(const std::filesystem::path& folder, std::span<const ModuleSpec> specs);

  void Call(ModuleId id, std::uint32_t owner) override;
  bool IsBound(ModuleId id) const;

 private:
  std::array<KapModuleEntry, kModuleCount> entries_{};
};

// The folder of the running program (where its modules and data live).
std::filesystem::path ProgramFolder();

// Looks at a library before the loader does: a named pipe would block
// dlopen for ever, and a link loop or an unreadable file deserves a plain
// message. Empty when it is a readable regular file.
std::string LibraryFileProblem(const std::filesystem::path& file);

}  // namespace kap
