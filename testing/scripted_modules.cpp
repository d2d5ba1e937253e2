#include "testing/scripted_modules.h"

namespace kap::testing {

void ScriptedModules::Call(ModuleId id, std::uint32_t owner) {
  calls.push_back({id, owner});
  if (on_call) on_call();
  auto& queue = queues_[static_cast<int>(id)];
  Behaviour behaviour;
  if (!queue.empty()) {
    behaviour = std::move(queue.front());
    queue.pop_front();
  } else {
    behaviour = defaults_[static_cast<int>(id)];
  }
  if (!behaviour) return;
  // A module's accessor of its own: a connection apart from the game's,
  // opened once and put on the game key afresh for every call.
  if (!store_) store_ = std::make_unique<GameStore>(store_file_);
  store_->ReopenGameStore(true);
  behaviour(*store_);
}

void ScriptedModules::QueueAnswer(ModuleId id, std::vector<Write> writes) {
  QueueBehaviour(id, [writes = std::move(writes)](GameStore& store) {
    for (const auto& w : writes) {
      if (const auto* number = std::get_if<std::int32_t>(&w.value)) {
        store.WriteInt(w.name, *number);
      } else {
        store.WriteText(w.name, std::get<std::string>(w.value));
      }
    }
  });
}

void ScriptedModules::QueueBehaviour(ModuleId id, Behaviour behaviour) {
  queues_[static_cast<int>(id)].push_back(std::move(behaviour));
}

void ScriptedModules::SetDefault(ModuleId id, Behaviour behaviour) {
  defaults_[static_cast<int>(id)] = std::move(behaviour);
}

}  // namespace kap::testing
