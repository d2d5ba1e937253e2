/*
 * Loads the start-up preferences from the "UserTools" key of the game store, fills in missing
 * flags and defaults, records the desktop size, and may switch the display to 1024x768. The store
 * works on whichever key is open, so the order matters: open the game store, open the sub key,
 * read and write there, then close it and reopen the game key. ReloadCompLevel repeats that open,
 * read and reopen sequence for a single value.
 */
#include "persistence/settings.h"

namespace kap {

Settings LoadSettings(GameStore& store, DisplayModeService& display_mode) {
  Settings settings;
  store.OpenGameStore(false);
  if (!store.KeyExists(kUserToolsKey)) {
    // A missing key is created with all six flags set to false.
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
  settings.ScreenWidth = desktop.width;
  settings.ScreenHeight = desktop.height;
  // The desktop size is written as "wd" and "hd" on every start, before any mode switch.
  store.WriteInt("wd", desktop.width);
  store.WriteInt("hd", desktop.height);

  // "Screen" is false unless it was set earlier, so a newly created key always takes over the
  // display.
  if (!store.ReadFlag("Screen")) {
    settings.DisplayChanged = 1;
    // Only a desktop that matches in neither dimension is switched.
    if (desktop.width != 1024 && desktop.height != 768) {
      // For example, 1280x1024 is switched, while 1280x768 is left alone because its height
      // already matches.
      SetDisplayMode(display_mode, 1024, 768);
    }
    settings.TakeOverWindow = true;
  }

  // Defaults of 2 are written only when a value is absent, so stored choices survive.
  if (!store.HasValue("Variant")) store.WriteInt("Variant", 2);
  if (!store.HasValue("CompLevel")) store.WriteInt("CompLevel", 2);
  settings.Variant = store.ReadInt("Variant");
  settings.CompLevel = store.ReadInt("CompLevel");

  // All six flags exist by now, so these reads always find a value.
  if (store.ReadFlag("Music")) settings.SoundOff = 1;
  if (store.ReadFlag("Rating")) settings.HideRating = 1;
  if (store.ReadFlag("Speed")) settings.KeepSpeed = 1;

  store.CloseKey();
  // Returns the store to the game key, as the header promises callers.
  store.OpenGameStore(false);
  return settings;
}

int ReloadCompLevel(GameStore& store) {
  store.OpenGameStore(false);
  store.OpenKey(kUserToolsKey, false);
  const int level = store.ReadInt("CompLevel");
  store.OpenGameStore(false);
  return level;
}

}  // namespace kap
