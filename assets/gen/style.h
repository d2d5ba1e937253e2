#pragma once

#include <QColor>

namespace kap::assets {

// One palette per firm group: the logo ground, its shade, a highlight and
// the lettering colour.
struct GroupStyle {
  QColor base, dark, light, ink;
};

const GroupStyle& StyleOfGroup(int group);  // 1..10

// The players' colours (the board paints their frames lime and red).
inline const QColor kPlayer1{0x1f, 0xa8, 0x3a};
inline const QColor kPlayer2{0xd3, 0x2f, 0x2f};
inline const QColor kGold{0xf2, 0xc1, 0x2e};
inline const QColor kNavy{0x1b, 0x2a, 0x49};
inline const QColor kCream{0xfb, 0xf6, 0xe9};

}  // namespace kap::assets
