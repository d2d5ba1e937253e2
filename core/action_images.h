#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kap {

// The ten actions of a player panel, in the panel's order.
enum class Action : int {
  Throw,
  Buy,
  Branch,
  Sell,
  SellMonopoly,
  TakeLoan,
  Repay,
  Transfer,
  Shop,
  BuyTime,
};
inline constexpr int kActionCount = 10;

enum class ImageForm { Grey, Offered };

struct ActionImageSpec {
  Action action;
  std::string_view stem;                    // picture file stem under "imgs/"
  std::string_view caption;                 // the name drawn on the picture
  std::array<std::string_view, 2> control;  // control name for player 1, 2
  std::array<int, 2> left;                  // place inside the player panel, per player
  int top;
};

inline constexpr std::array<ActionImageSpec, kActionCount> kActionImages = {{
    {Action::Throw, "roll", "Кинуть кубик", {"Image13", "Image8"}, {9, 435}, 213},
    {Action::Buy, "buy", "Купить фирму", {"Image47", "Image11"}, {9, 435}, 252},
    {Action::Branch, "build", "Строить филиал", {"Image48", "Image14"}, {9, 435}, 291},
    {Action::Sell, "sell", "Продать фирму", {"Image49", "Image45"}, {9, 435}, 330},
    {Action::SellMonopoly, "buym", "Продать монополию", {"Image50", "Image56"}, {9, 435}, 369},
    {Action::TakeLoan, "kredin", "Взять кредит", {"Image51", "Image57"}, {222, 648}, 213},
    {Action::Repay, "kredout", "Вернуть кредит", {"Image52", "Image58"}, {222, 648}, 252},
    {Action::Transfer, "transfer", "Перевести сопернику", {"Image53", "Image59"}, {222, 648}, 291},
    {Action::Shop, "builds", "Строить магазин", {"Image54", "Image60"}, {222, 648}, 330},
    {Action::BuyTime, "time", "Купить время", {"Image55", "Image61"}, {222, 648}, 369},
}};

inline constexpr int kActionImageWidth = 193;
inline constexpr int kActionImageHeight = 37;

constexpr const ActionImageSpec& SpecOf(Action action) {
  return kActionImages[static_cast<int>(action)];
}

// "imgs/" + stem + "_dis.png", "_green.png" (player 1) or "_red.png" (player 2).
std::string ActionImageFile(Action action, ImageForm form, int player);
// Whether `file` is that picture's name (compared without building it).
bool IsActionImageFile(std::string_view file, Action action, ImageForm form, int player);

}  // namespace kap
