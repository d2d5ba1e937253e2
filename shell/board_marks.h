#pragma once

#include <QPoint>
#include <QRect>

#include "core/display_model.h"

// Where the marks that sit on a firm are drawn: tokens and the branch mark
// keep clear of the firm's name, which its logo carries across the middle.
namespace kap::shell::layout {

// Inside a firm frame, from its corner: the top-right corner for the branch
// mark, the price row right of the price for the tokens.
inline constexpr QRect kBranchMarkCorner{53, 3, 14, 14};
inline constexpr int kFirmTokenSize = 20;
inline constexpr QRect kFirmTokenRow{38, 44, 29, 20};

// The cell whose frame holds the token's centre, or 0.
int CellUnderToken(const Point& token);

// The rectangle, in board coordinates, where player p's token is drawn. On
// a firm it moves into the price row (player 1 left, player 2 right, both
// visible when they share the cell); elsewhere it is drawn where it stands.
// The token's position itself is game data and stays as it is.
QRect TokenDrawRect(int player, const Point& token);

}  // namespace kap::shell::layout
