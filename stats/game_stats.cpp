/*
 * Turns engine notifications into one game's statistics. GameStarted resets everything but the
 * game count. The first TurnHandedOver records the opening figures; each later one closes the turn
 * just ended by comparing the engine's state with the copy taken at the previous hand-over.
 * GameFinished closes the last turn and reads the winner. CloseTurn derives the die, rent,
 * side-game and surprise luck, plus one cause-labelled capital change per player whose capital
 * moved. LargestChanges ranks one player's changes by absolute amount.
 */
#include "stats/game_stats.h"

#include <algorithm>
#include <cstdlib>

#include "core/autosave.h"
#include "core/board.h"
#include "core/engine.h"

namespace kap::stats {

// Every Cause except Other has its own words; Other, and any value outside the enum, falls through
// to the catch-all.
const char* CauseWords(Cause cause) {
  switch (cause) {
    case Cause::Purchase:
      return "покупка";
    case Cause::Sale:
      return "продажа фирмы";
    case Cause::ForcedSale:
      return "вынужденная продажа";
    case Cause::Loan:
      return "кредит";
    case Cause::LoanRepaid:
      return "возврат кредита";
    case Cause::CardRoom:
      return "игорный дом";
    case Cause::Race:
      return "скачки";
    case Cause::Mafia:
      return "мафия";
    case Cause::Surprise:
      return "сюрприз";
    case Cause::Strongbox:
      return "сейф";
    case Cause::Rent:
      return "плата за фирму";
    case Cause::Opponent:
      return "ход соперника";
    case Cause::Other:
      break;
  }
  return "прочее";
}

namespace {

// What a player holds on the board: firms, branches and shops, one each.
int Holdings(const GameState& state, int player) {
  int held = 0;
  for (int cell = 1; cell <= kCellCount; ++cell) {
    if (Owner(state.CellState[cell]) != player) continue;
    // A count, not a value: CloseTurn only compares it before and after a turn to tell a purchase
    // from a sale.
    held += Level(state.CellState[cell]) + state.ShopCount[cell];
  }
  return held;
}

// Used only as a late fallback for the mover's own turn; firms, the start and every unlisted kind
// give Other.
Cause LandingCause(CellKind kind) {
  switch (kind) {
    case CellKind::Casino:
      return Cause::CardRoom;
    case CellKind::Lottery:
      return Cause::Race;
    case CellKind::Mafia:
      return Cause::Mafia;
    case CellKind::Surprise:
      return Cause::Surprise;
    case CellKind::Strongbox:
      return Cause::Strongbox;
    default:
      return Cause::Other;
  }
}

}  // namespace

void GameStats::GameStarted(Engine& engine) {
  // The game number survives the reset so a consumer of Positions() can notice a new game; every
  // other field comes from a fresh object with the same keep_positions_.
  const int number = game_number_ + 1;
  *this = GameStats(keep_positions_);
  game_number_ = number;
  running_ = true;
  // Moves the engine counted before this start must not make the first turn look as if it had a
  // throw.
  moves_seen_ = engine.MovesMade();
}

void GameStats::TurnHandedOver(Engine& engine, int player) {
  if (!running_) return;
  const GameState& state = engine.State();
  // holder_ is 0 only before a game's first hand-over, which records turn 0 with the starting cash
  // and capital instead of closing a turn.
  if (holder_ == 0) {
    TurnFigures start;
    start.next = player;
    for (int p = 1; p <= 2; ++p) {
      start.cash[p] = state.Cash[p];
      start.capital[p] = state.Capital[p];
    }
    turns_.push_back(start);
  } else {
    CloseTurn(engine, player);
  }
  holder_ = player;
  // The whole state is copied so CloseTurn can compare cash, capital, loans, debt and cell owners
  // against it.
  before_ = state;
  moves_seen_ = engine.MovesMade();
  // Each hand-over adds one turn record and one position, so positions_[i] is the game after
  // turns_[i]; the last turn, closed by GameFinished, has no position.
  if (keep_positions_) positions_.push_back(HandOverSavedGame(engine, player).Lines());
}

void GameStats::GameFinished(Engine& engine) {
  if (!running_) return;
  // Next is 0 because nobody gets a turn after the last one.
  if (holder_ != 0) CloseTurn(engine, 0);
  running_ = false;
  finished_ = true;
  const GameState& state = engine.State();
  const DisplayModel& display = engine.Display();
  if (display.winner_panel.visible) {
    // The winner is matched by name against player 1's displayed name, and any other name counts
    // as player 2; without the winner panel, winner_ stays 0.
    winner_ = state.WinnerName == display.players[1].name ? 1 : 2;
  }
}

void GameStats::CloseTurn(Engine& engine, int next) {
  const GameState& state = engine.State();
  const int mover = holder_;
  const int other = Opponent(mover);
  // A turn without a move has no die, landing or rent, and landed stays Start, so none of the luck
  // branches below apply.
  const bool moved = engine.MovesMade() > moves_seen_;
  TurnFigures figures;
  figures.turn = static_cast<int>(turns_.size());
  figures.mover = mover;
  figures.next = next;
  std::array<std::int64_t, 3> cash_change{};
  for (int p = 1; p <= 2; ++p) {
    figures.cash[p] = state.Cash[p];
    figures.capital[p] = state.Capital[p];
    cash_change[p] = std::int64_t{state.Cash[p]} - before_.Cash[p];
  }

  CellKind landed = CellKind::Start;
  bool on_other_firm = false;
  if (moved) {
    figures.die = engine.Display().players[mover].die.face;
    luck_.throws[mover] += 1;
    luck_.dice_total[mover] += figures.die;
    const int cell = state.Position[mover];
    landed = Cell(cell).kind;
    // The firm must have belonged to the other player at the last hand-over, so a firm the mover
    // just bought on landing gives no rent.
    on_other_firm = landed == CellKind::Firm && Owner(before_.CellState[cell]) == other;
  }
  // The owner's gain is the rent: the payer's cash may have moved for
  // other reasons on the same turn (passing the start).
  const std::int64_t rent = on_other_firm ? std::max<std::int64_t>(0, cash_change[other]) : 0;
  luck_.rent_paid[mover] += rent;
  luck_.rent_received[other] += rent;
  // Side games and surprises take the mover's whole net cash change for the turn, whatever else
  // also moved it.
  if (landed == CellKind::Casino || landed == CellKind::Lottery) {
    luck_.side_games[mover] += cash_change[mover];
  } else if (landed == CellKind::Surprise || landed == CellKind::Mafia ||
             landed == CellKind::Strongbox) {
    luck_.surprises[mover] += cash_change[mover];
  }

  // Both the mover and the other player can get one entry here, each only if their capital
  // changed.
  for (int p = 1; p <= 2; ++p) {
    const std::int64_t amount = std::int64_t{state.Capital[p]} - before_.Capital[p];
    if (amount == 0) continue;
    // A loan taken or raised, or paid back whole or in part.
    const bool borrowed = (before_.LoanActive[p] == 0 && state.LoanActive[p] == 1) ||
                          (state.LoanActive[p] == 1 && state.LoanAmount[p] > before_.LoanAmount[p]);
    const bool repaid = (before_.LoanActive[p] == 1 && state.LoanActive[p] == 0) ||
                        (state.LoanActive[p] == 1 && state.LoanAmount[p] < before_.LoanAmount[p]);
    const int held_before = Holdings(before_, p);
    const int held_after = Holdings(state, p);
    Cause cause = Cause::Other;
    // The order decides ties. A forced sale comes first, then a loan, a repayment, a purchase, a
    // sale, rent, the landing, and last the opponent's turn. A forced sale needs fewer holdings,
    // negative cash and DebtTurns of at least 4 at the last hand-over.
    if (held_after < held_before && before_.Cash[p] < 0 && before_.DebtTurns[p] >= 4) {
      cause = Cause::ForcedSale;
    } else if (p == mover && amount > 0 && borrowed) {
      cause = Cause::Loan;  // a loan outweighs a purchase made with it on the same turn
    } else if (p == mover && amount < 0 && repaid) {
      cause = Cause::LoanRepaid;
    } else if (held_after > held_before) {
      cause = Cause::Purchase;
    } else if (held_after < held_before) {
      cause = Cause::Sale;
    } else if (on_other_firm) {
      cause = Cause::Rent;
    } else if (p == mover && moved) {
      cause = LandingCause(landed);
    } else if (p != mover) {
      cause = Cause::Opponent;
    }
    // figures.turn equals turns_.size() before the push below, so each change carries the number
    // of the turn record it belongs with.
    changes_.push_back({p, figures.turn, amount, cause});
  }
  turns_.push_back(figures);
}

std::vector<CapitalChange> GameStats::LargestChanges(int player, std::size_t count) const {
  // Changes are copied in recorded order, which is what lets the stable sort keep earlier turns
  // first. For example, amounts -500, 300, 500 with count 2 give -500, then 500.
  std::vector<CapitalChange> mine;
  for (const auto& change : changes_) {
    if (change.player == player) mine.push_back(change);
  }
  // Largest by size; the earlier turn first among equals, so the list is stable.
  std::stable_sort(mine.begin(), mine.end(), [](const CapitalChange& a, const CapitalChange& b) {
    return std::llabs(a.amount) > std::llabs(b.amount);
  });
  if (mine.size() > count) mine.resize(count);
  return mine;
}

}  // namespace kap::stats
