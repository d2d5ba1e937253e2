/*
 * Names the wave file for each game occasion as a path under the program folder, in the form a
 * sound output expects. The engine passes these constants to its sound calls; StartFinalPhase, for
 * one, plays kFinalPhaseVoice through Voice.
 */
#pragma once

namespace kap::sounds {

// Wave files under the program folder, by occasion.
inline constexpr const char* kClick = "sound/snd16.wav";
// The step sounds come in two files, kStep1 and kStep2.
inline constexpr const char* kStep1 = "sound/snd12.wav";
inline constexpr const char* kStep2 = "sound/snd10.wav";
inline constexpr const char* kCharge = "sound/snd15.wav";
inline constexpr const char* kBonus = "sound/snd13.wav";
inline constexpr const char* kSurprise = "sound/snd7.wav";
inline constexpr const char* kMafia = "sound/snd11.wav";
inline constexpr const char* kStrongbox = "sound/snd2.wav";
inline constexpr const char* kBought = "sound/snd18.wav";
inline constexpr const char* kBranch = "sound/snd19.wav";
inline constexpr const char* kSold = "sound/snd23.wav";
inline constexpr const char* kRefused = "sound/oblom!.wav";
inline constexpr const char* kTimeBought = "sound/snd22.wav";
// The names ending in Voice are voice files, while the others are effects.
inline constexpr const char* kFinalPhaseVoice = "sound/voice5.wav";
inline constexpr const char* kPlayer1LosesVoice = "sound/voice3.wav";
inline constexpr const char* kPlayer2LosesVoice = "sound/voice4.wav";
inline constexpr const char* kSaved = "sound/sav.wav";
inline constexpr const char* kBackToIntro = "sound/snd21.wav";

}  // namespace kap::sounds
