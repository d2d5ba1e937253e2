#pragma once

#include <cstdint>

#include "bridge/module_caller.h"
#include "core/seams/calendar.h"
#include "core/seams/dialogs.h"
#include "core/seams/dice.h"
#include "core/seams/pacing.h"
#include "core/seams/randomness.h"
#include "core/seams/sound.h"

namespace kap {

// Everything the engine does with time and the outside world.
struct EngineServices {
  Pacing& pacing;
  Randomness& draws;  // every draw but die faces
  DiceSource& dice;
  Calendar& calendar;
  SoundOutput& sound;
  Dialogs& dialogs;
  ModuleCaller& modules;
};

// Operations of the player actions and the computer opponent that the turn
// cycle calls. The actions library and the computer plug them in, so the
// core does not depend on them.
class TurnHooks {
 public:
  virtual ~TurnHooks() = default;
  virtual void RefreshActionPanel() = 0;
  // The handlers of player p's sell images, driven by the forced sale.
  virtual void SellFirm(int player) = 0;
  virtual void SellMonopoly(int player) = 0;
  virtual void OfferFirmExchange() = 0;
  virtual void ComputerTurn() = 0;
};

}  // namespace kap
