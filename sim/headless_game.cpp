#include "sim/headless_game.h"

#include "bridge/installation.h"
#include "persistence/settings.h"
#include "sim/module_visits.h"

namespace kap::sim {

namespace {

void PrepareFolder(const std::filesystem::path& folder, const std::filesystem::path& shipped) {
  std::filesystem::create_directories(folder / "saves");
  for (const char* name : {"records.rec", "showuser.mem"}) {
    const auto target = folder / "saves" / name;
    if (!std::filesystem::exists(target) && std::filesystem::exists(shipped / name)) {
      std::filesystem::copy_file(shipped / name, target);
    }
  }
  std::filesystem::current_path(folder);
}

}  // namespace

HeadlessGame::HeadlessGame(const std::filesystem::path& folder,
                           const std::filesystem::path& shipped_saves)
    : calendar(clock, {2026, 12, 12}, 0.5), display_mode({1024, 768}) {
  PrepareFolder(folder, shipped_saves);
  modules = std::make_unique<testing::ScriptedModules>(kStoreFileName);
  // The delivered modules run for real when nobody scripted the call: the
  // computer's visits need no script.
  modules->SetDefault(ModuleId::LoanDesk,
                      [this](GameStore& store) { VisitLoanDesk(*this, store, nullptr); });
  modules->SetDefault(ModuleId::CardRoom,
                      [this](GameStore& store) { VisitCardRoom(*this, store, nullptr); });
  {
    GameStore installer;
    EnsureGameKey(installer);
  }
  EngineServices services{clock, draws, dice, calendar, sound, dialogs, *modules};
  game_ = std::make_unique<Game>(services, kStoreFileName);
  GameStore settings_store;
  const Settings settings = LoadSettings(settings_store, display_mode);
  settings_store.CloseGameStore();
  game_->StartUp(settings);
  // The window has been up for a publication tick before anyone can click,
  // so the values the publications keep (window position, cash) exist.
  clock.PumpingDelay(100);
}

}  // namespace kap::sim
