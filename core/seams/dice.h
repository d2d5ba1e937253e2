#pragma once

namespace kap {

// The four dice of the board: each player's own die and the lottery's two.
enum class DieId : int { Player1, Player2, Lottery1, Lottery2 };
inline constexpr int kDieCount = 4;

// Where the faces of a rolling die come from, kept apart from every other
// draw so that a rolling die never takes a value meant for something else.
class DiceSource {
 public:
  virtual ~DiceSource() = default;
  // A uniform face 1..6 for one 75 ms step of a rolling die.
  virtual int Draw(DieId die) = 0;
  // The face a die keeps when it stops. A real die keeps the face it shows;
  // a scripted one may settle on a chosen face.
  virtual int Settle(DieId die, int shown) = 0;
};

}  // namespace kap
