#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/game_store.h"
#include "core/display_model.h"
#include "core/engine_services.h"
#include "core/game_observer.h"
#include "core/game_state.h"
#include "core/journal.h"
#include "persistence/settings.h"
#include "persistence/slot_file.h"

namespace kap {

// How a turn ended, for the detention rule of the police cell.
enum class TurnEnd { Throw, Buy, SellFirm, Branch, Shop, SellMonopoly };

inline constexpr const char* kRecordsFile = "saves/records.rec";
inline constexpr const char* kShowUserFile = "saves/showuser.mem";
inline constexpr const char* kSaveListFile = "saves/SaveList.slt";
inline constexpr const char* kComputerName = "Компьютер";

// A name from outside without control characters (line breaks, tabs, NUL).
std::string WithoutControlCharacters(std::string_view text);

// Thrown out of a wait when, during it, another entry ended or replaced the
// game the waiting handler was playing: the handler stops where it is.
struct HandlerAbandoned {};

// The rules of the game core: new game and turn cycle, dice and movement,
// landing, game end and records, and the store publications. It owns the
// game state and the display model, as the main window did, and works only
// through its services.
class Engine : public TimerSink {
 public:
  Engine(EngineServices services, std::filesystem::path store_file);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void SetHooks(TurnHooks* hooks) { hooks_ = hooks; }
  // Observers are told of game starts, hand-overs and game ends.
  void AddObserver(GameObserver* observer) { observers_.push_back(observer); }
  void RemoveObserver(GameObserver* observer) { std::erase(observers_, observer); }
  // The handle passed to modules as the owner window.
  void SetMainWindow(std::uint32_t handle) { main_window_ = handle; }
  std::uint32_t MainWindow() const { return main_window_; }

  GameState& State() { return state_; }
  const GameState& State() const { return state_; }
  DisplayModel& Display() { return display_; }
  const DisplayModel& Display() const { return display_; }
  GameStore& Store();
  EngineServices& Services() { return services_; }
  TurnHooks& Hooks();

  // Runs a handler the way a click or a timer enters the program: a failure
  // abandons it and reaches the user in the error box. Entries nest while a
  // handler waits (a delay, a module dialog, a message box); when the
  // outermost returns, the entries deferred meanwhile run in order.
  void Entry(const std::function<void()>& handler);
  // Whether a handler is running (the program is inside an entry).
  bool Busy() const { return !entry_generations_.empty(); }
  // Runs `handler` as an entry once no handler runs any more (at once when
  // none runs now).
  void Defer(std::function<void()> handler);
  // The game the running handlers play is over or replaced (a new game, a
  // loaded one, a declared winner): handlers that started before it and are
  // still waiting are abandoned when their wait returns.
  void GameReplaced();
  // Counts the games: it changes whenever GameReplaced runs.
  std::uint64_t GameGeneration() const { return generation_; }

  // Copies what the start-up made of the preferences into the game.
  void ApplySettings(const Settings& settings);
  const Settings& CurrentSettings() const { return settings_; }
  // Start-up after the settings were read: starts the figure publication and
  // prepares the first game.
  void StartUp();

  // Turn cycle
  void StartNewGame();
  void ResetGame();
  void EndTurn(int player, TurnEnd how);
  void GiveTurn(int player);
  void ForcedSale(int player);
  void PublishActivePlayer();
  void DisableAllActions();
  void StartFinalPhase();
  void GameClock();

  // Dice and movement
  void ThrowDie(int player);
  void MoveToken(int player);
  // Moves made since the program started (both players), for statistics.
  std::int64_t MovesMade() const { return moves_made_; }
  void StopDie(int player);
  // The computer's throw: its die rolls 1500 ms, stops, and the token moves.
  void ComputerThrows();

  // Landing
  void ResolveLanding(int player);
  void LotteryEvent(int player);
  void DrawSurprise(int player);

  // Game end
  void FinalCountdownTick();
  void FinalCount();
  void DeclareWinner();
  void Bankruptcy(int loser);
  void EndGameByUser();
  void UpdateRatingBars();

  // Saved games
  void SpeedButton3Click();  // save
  void SpeedButton4Click();  // load
  void SpeedButton5Click();  // delete
  void RestoreSavedGame();
  // Restores a saved game from a file, checked whole before anything changes.
  void RestoreSavedGame(const std::filesystem::path& file);
  // After a restore: the panels and clocks of a running game, and the turn.
  void ContinueLoadedGame();
  // The running game in the saved-game layout.
  SlotFile CurrentSavedGame();

  // Publications: one 100 ms tick runs PublishFigures and then, from the
  // first new-game preparation on, PublishGameInfo; their store writes go
  // to the store together, in one transaction.
  // The tick's values, in a fixed list (ten ticks a second, no allocation).
  struct TickWrites {
    std::array<std::pair<const char*, std::int32_t>, 12> values;
    std::size_t size = 0;
    void Add(const char* name, std::int32_t value) { values[size++] = {name, value}; }
  };
  void PublicationTick();
  void PublishFigures(TickWrites& writes);
  void PublishGameInfo(TickWrites& writes);
  // Everything a tick reads and writes in the game and its display. A tick
  // that changed none of them would do the same again from the same
  // values: while they stay so and the store still holds what it wrote, the
  // next ticks have nothing to do (most ticks: ten a second, a figure
  // changes far less often).
  struct TickInputs {
    // Both players' (index player - 1).
    std::array<Int, 2> loan_active{};
    std::array<Money, 2> cash{}, capital{}, loan_amount{}, loan_debt{}, loan_owed{};
    std::array<std::string, 2> owed_text;  // the "owed" labels
    std::array<BarView, 2> rating;
    std::array<std::int64_t, 4> shown{};  // the figures the labels show
    Int active_player = 0, vs_computer = 0, comp_level = 0, hide_rating = 0;
    int speed_slider = 0, window_left = 0, window_top = 0;
    bool game_info = false;
  };
  // Pairs each input kept in `inputs` with its value now, in one list for
  // both uses below: `visit(kept, now)` returns false to stop.
  template <class Inputs, class Visit>
  bool VisitTickInputs(Inputs& inputs, Visit visit) const;
  void ReadTickInputs(TickInputs& inputs) const;
  bool TickInputsAre(const TickInputs& inputs) const;
  // Whether the next publication tick would find nothing to do in the game
  // (the store aside): a window at rest may then tick less often (the
  // shell's pacing decides).
  bool PublicationIdle() const { return last_tick_quiet_ && TickInputsAre(last_tick_inputs_); }

  // TimerSink
  void OnTimer(TimerId timer) override;

  // Helpers shared with the actions.
  void Effect(const char* file);
  void Voice(const char* file);
  // Waits (the window keeps running); throws HandlerAbandoned when the game
  // was replaced meanwhile.
  void Wait(int ms);
  void CallModule(ModuleId id, std::uint32_t owner);
  void Box(std::string_view caption, std::string_view text, BoxIcon icon);
  void SetPoliceHold(int player, Int value);
  void AddMoney(int player, std::int64_t cash, std::int64_t capital);
  void ShowFigures();
  // Greys or offers one action image of a player.
  void SetActionImage(int player, Action action, bool offered);
  // The speed slider's change event.
  void SetSpeedSlider(int value);
  std::string GameClockText() const;

  // The game's events in words, for a person to follow.
  const Journal& GameJournal() const { return journal_; }
  // A line about a player ("Имя: what"), or about the game.
  void Note(int player, std::string_view what);
  void Note(std::string line) { journal_.Add(std::move(line)); }
  // The player's panel names the cell the token stands on now.
  void ShowStandingCell(int player);

 private:
  // Stops every timer of the game being left: the clock, the countdown
  // (its label hidden) and the rolling dice.
  void StopGameTimers();
  // Empties the values a module answers in, so a dialog that never opened
  // cannot hand back what an earlier call answered.
  void ClearModuleAnswers(ModuleId id);
  // A timer tick that failed: one error box until the tick works again, and
  // meanwhile the timer only retries, slowly.
  void TickFailed(TimerId timer, const char* message);
  void TickWorked(TimerId timer);
  void RollDieStep(DieId die);
  void StartRolling(DieId die);
  void StopRolling(DieId die);
  void StepToken(int player, int dx, int dy);
  void ReadRecordMark();
  // Throws HandlerAbandoned when the running handler's game was replaced by
  // another entry during a wait.
  void CheckStillCurrent() const;
  template <typename Call>
  void TellObservers(Call call) {
    for (GameObserver* observer : std::vector<GameObserver*>(observers_)) call(*observer);
  }

  EngineServices services_;
  std::filesystem::path store_file_;
  std::unique_ptr<GameStore> store_;  // one accessor for the engine's life
  TurnHooks* hooks_ = nullptr;
  std::vector<GameObserver*> observers_;
  std::uint32_t main_window_ = 1;
  GameState state_;
  DisplayModel display_;
  Settings settings_;
  Journal journal_;
  std::int64_t moves_made_ = 0;
  bool game_info_published_ = false;  // switched on by the first reset
  // The game generation each running entry started on, innermost last.
  std::vector<std::uint64_t> entry_generations_;
  std::uint64_t generation_ = 0;
  std::vector<std::function<void()>> deferred_;
  // Timers whose tick failed and whose error has been shown.
  std::array<bool, kTimerCount> tick_failing_{};
  // Cash and capital of both players as the labels show them now.
  std::array<std::int64_t, 4> shown_figures_{INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN};
  // Whether the last tick worked and changed nothing; what it left, and
  // what it published.
  bool last_tick_quiet_ = false;
  TickInputs last_tick_inputs_;
  TickWrites last_tick_writes_;
  TickInputs tick_inputs_;  // the running tick's, kept to reuse its strings' storage
};

}  // namespace kap
