#pragma once

#include <QPixmap>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/seams/randomness.h"
#include "core/seams/sound.h"
#include "modules/cardroom/card_room.h"
#include "modules/common/module_skeleton.h"
#include "modules/loandesk/dialog/dialog_seams.h"

class QLabel;
class QPushButton;

namespace kap::modules {

// How a visit runs; the entry uses the defaults, tests shorten the waits,
// fix the draws and record the sounds.
struct CardRoomOptions {
  double pause_scale = 1.0;
  SoundOutput* sound = nullptr;  // nullptr: the wave player
  Randomness* random = nullptr;  // nullptr: reseeded from the clock
};

// The room's window: shows the model's view and forwards the person's clicks.
// The model plays the house and the computer; their steps are seen through
// the pacing's refresh.
class CardRoomDialog : public ModuleDialog {
  Q_OBJECT
 public:
  static constexpr int kPlaces = 7;
  // The table's gold frame; everything a person uses stays inside it.
  static constexpr QRect kFrame{8, 8, 847, 487};
  static constexpr int kFrameRadius = 24;

  CardRoomDialog(QWidget* owner, GameStore& store, const CardRoomOptions& options);
  ~CardRoomDialog() override;

 protected:
  void WriteLastAnswers(GameStore& store) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Build();
  void Refresh();
  void Act(const std::function<void()>& action);
  void Leave();
  QPixmap CardPicture(const CardRoom::Card& card) const;
  QRect PlaceRect(int row, int place) const;

  VisiblePacing pacing_;
  WavePlayer wave_player_;
  std::unique_ptr<Randomness> own_random_;
  CardRoom model_;
  bool shown_ = false;

  QPixmap table_;
  QPixmap back_;
  std::array<std::array<QLabel*, kPlaces>, 2> places_{};
  QPushButton* deck_ = nullptr;
  QPushButton* stand_ = nullptr;
  QLabel* banner_ = nullptr;
  QLabel* verdict_ = nullptr;
  std::array<QLabel*, 2> totals_{};
  QPushButton* exit_ = nullptr;
};

// One visit from entry to return, on the module skeleton.
void RunCardRoom(std::uint32_t owner, const CardRoomOptions& options = {});

}  // namespace kap::modules
