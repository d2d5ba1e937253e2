/*
 * Finds the cell a token stands on and where its mark is drawn. CellUnderToken tests the token's
 * centre against each cell frame, and TokenDrawRect uses that cell to shrink a token on a firm
 * into the firm's price row.
 */
#include "shell/board_marks.h"

#include "core/board.h"
#include "shell/board_layout.h"

namespace kap::shell::layout {

int CellUnderToken(const Point& token) {
  const QPoint centre(token.x + kTokenSize.width() / 2, token.y + kTokenSize.height() / 2);
  for (int cell = 1; cell <= kCellCount; ++cell) {
    const Point corner = CellFrame(cell);
    if (QRect(corner.x, corner.y, kFrameSize, kFrameSize).contains(centre)) return cell;
  }
  return 0;
}

QRect TokenDrawRect(int player, const Point& token) {
  const int cell = CellUnderToken(token);
  if (cell == 0 || !IsFirm(cell)) return {QPoint(token.x, token.y), kTokenSize};
  const Point corner = CellFrame(cell);
  // Player 2 sits flush right in the row: 38 + 29 − 20 = 47 from the corner, against 38 for player
  // 1.
  const int left = player == 1 ? kFirmTokenRow.left()
                               : kFirmTokenRow.left() + kFirmTokenRow.width() - kFirmTokenSize;
  return {corner.x + left, corner.y + kFirmTokenRow.top(), kFirmTokenSize, kFirmTokenSize};
}

}  // namespace kap::shell::layout
