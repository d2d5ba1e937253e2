#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kap {

// Every module the game program calls, in the order of the binding table.
enum class ModuleId : int {
  LoanDesk,
  CardRoom,
  InfoPane,
  NewGameBox,
  CardWin,
  LuckyBox,
  RaceTrack,
  Racketeer,
  StrongBox,
  PayOver,
  SwapDesk,
  SlotWriter,
  SlotPicker,
  SetupBox,
  HallOfFame,
  ScoreSend,
};

inline constexpr int kModuleCount = 16;

struct ModuleSpec {
  ModuleId id;
  std::string_view file;  // library file name without ".so"
  std::uint32_t ordinal;
  std::string_view entry;  // exported entry symbol
  bool delivered;          // built by this project as part of the game
};

inline constexpr std::array<ModuleSpec, kModuleCount> kModules = {{
    {ModuleId::LoanDesk, "loandesk", 26, "OpenLoanDesk", true},
    {ModuleId::CardRoom, "cardroom", 2, "poker", true},
    {ModuleId::InfoPane, "infopane", 15, "aboutKpl", true},
    {ModuleId::NewGameBox, "newgamebox", 18, "ShowNewGameBox", false},
    {ModuleId::CardWin, "cardwin", 7, "ShowCasinoInvitation", false},
    {ModuleId::LuckyBox, "luckybox", 5, "ShowSurprise", false},
    {ModuleId::RaceTrack, "racetrack", 24, "RunRace", false},
    {ModuleId::Racketeer, "racketeer", 4, "MeetRacketeer", false},
    {ModuleId::StrongBox, "strongbox", 6, "OpenStrongBox", false},
    {ModuleId::PayOver, "payover", 9, "PayOver", false},
    {ModuleId::SwapDesk, "swapdesk", 27, "OfferSwap", false},
    {ModuleId::SlotWriter, "slotwriter", 16, "WriteSlot", false},
    {ModuleId::SlotPicker, "slotpicker", 17, "PickSlot", false},
    {ModuleId::SetupBox, "setupbox", 23, "ShowSetupBox", false},
    {ModuleId::HallOfFame, "halloffame", 22, "ShowHallOfFame", false},
    {ModuleId::ScoreSend, "scoresend", 25, "SendScore", false},
}};

constexpr const ModuleSpec& SpecOf(ModuleId id) {
  return kModules[static_cast<int>(id)];
}

// Finds a module by its file name; returns nullptr when unknown.
const ModuleSpec* FindModule(std::string_view file);

}  // namespace kap
