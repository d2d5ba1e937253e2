#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "bridge/game_store.h"
#include "bridge/module_caller.h"

namespace kap::testing {

// A module call answered by a script: each call of a module takes the next
// queued answer and writes its values to the store through an accessor of its
// own, as a real module does. A call without an answer writes nothing.
class ScriptedModules : public ModuleCaller {
 public:
  using Value = std::variant<std::int32_t, std::string>;
  struct Write {
    std::string name;
    Value value;
  };
  using Behaviour = std::function<void(GameStore& store)>;
  struct CallRecord {
    ModuleId id;
    std::uint32_t owner;
  };

  explicit ScriptedModules(std::filesystem::path store_file) : store_file_(std::move(store_file)) {}

  void Call(ModuleId id, std::uint32_t owner) override;

  void QueueAnswer(ModuleId id, std::vector<Write> writes);
  void QueueBehaviour(ModuleId id, Behaviour behaviour);
  // What a module does when no answer is queued (by default: nothing).
  void SetDefault(ModuleId id, Behaviour behaviour);

  std::vector<CallRecord> calls;
  // Called as every call begins, while the dialog would be open.
  std::function<void()> on_call;

 private:
  std::filesystem::path store_file_;
  std::unique_ptr<GameStore> store_;
  std::deque<Behaviour> queues_[kModuleCount];
  Behaviour defaults_[kModuleCount];
};

}  // namespace kap::testing
