/*
 * Keeps an on/off flag over one owned MusicTrack: only changes act; on rewinds a finished track
 * and plays; off or hiding to the tray pauses; CheckEnd switches off once a playing track has
 * ended.
 */
#include "shell/sound/music.h"

namespace kap::sound {

MusicSwitch::MusicSwitch(std::unique_ptr<MusicTrack> track) : track_(std::move(track)) {}

MusicSwitch::~MusicSwitch() = default;

bool MusicSwitch::Set(bool on) {
  if (on == on_) return false;
  on_ = on;
  if (on) {
    if (track_->AtEnd()) track_->Rewind();
    track_->Play();
  } else {
    track_->PauseOrResume();
  }
  return true;
}

void MusicSwitch::HideToTray() {
  if (on_) track_->PauseOrResume();
}

void MusicSwitch::RestoreFromTray() {
  if (!on_) return;
  if (track_->AtEnd()) track_->Rewind();
  track_->Play();
}

bool MusicSwitch::CheckEnd() {
  if (!on_ || !track_->AtEnd()) return false;
  Set(false);
  return true;
}

}  // namespace kap::sound
