#include "persistence/settings.h"

namespace kap {

ScreenSettings LoadSettings(GameStore& store, DisplayModeService& display_mode, GameState& state,
                            DisplayModel& display) {
  ScreenSettings screen;
  store.OpenGameStore(false);
  if (!store.KeyExists(kUserToolsKey)) {
    store.OpenKey(kUserToolsKey, true);
    for (const char* flag : kUserToolsFlags) store.WriteFlag(flag, false);
  } else {
    store.OpenKey(kUserToolsKey, false);
    // A sub key that lost one of its flags gets it back as false rather than
    // failing every start.
    for (const char* flag : kUserToolsFlags) {
      if (!store.HasValue(flag)) store.WriteFlag(flag, false);
    }
  }

  const ScreenSize desktop = display_mode.DesktopSize();
  screen.ScreenWidth = desktop.width;
  screen.ScreenHeight = desktop.height;
  store.WriteInt("wd", desktop.width);
  store.WriteInt("hd", desktop.height);

  if (!store.ReadFlag("Screen")) {
    screen.DisplayChanged = 1;
    // Only a desktop that matches in neither dimension is switched.
    if (desktop.width != 1024 && desktop.height != 768) {
      SetDisplayMode(display_mode, 1024, 768);
    }
    display.window.fixed_dialog_border = true;
    display.window.fills_screen = true;
  }

  if (!store.HasValue("Variant")) store.WriteInt("Variant", 2);
  if (!store.HasValue("CompLevel")) store.WriteInt("CompLevel", 2);
  state.Variant = store.ReadInt("Variant");
  state.CompLevel = store.ReadInt("CompLevel");

  if (store.ReadFlag("Music")) state.SoundOff = 1;
  if (store.ReadFlag("Rating")) state.HideRating = 1;
  if (store.ReadFlag("Speed")) state.KeepSpeed = 1;

  store.CloseKey();
  store.OpenGameStore(false);
  return screen;
}

void ReloadCompLevel(GameStore& store, GameState& state) {
  store.OpenGameStore(false);
  store.OpenKey(kUserToolsKey, false);
  state.CompLevel = store.ReadInt("CompLevel");
  store.OpenGameStore(false);
}

}  // namespace kap
