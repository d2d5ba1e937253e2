#include "assets/gen/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kap::assets {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

enum class Wave { Sine, Square, Saw, Triangle };

double Osc(Wave w, double phase) {
  const double x = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPi * x);
    case Wave::Square:
      return x < 0.5 ? 0.6 : -0.6;
    case Wave::Saw:
      return 0.6 * (2 * x - 1);
    case Wave::Triangle:
      return 4 * std::fabs(x - 0.5) - 1;
  }
  return 0;
}

// Attack and exponential decay; the tail is faded so no sound ends in a click.
double Envelope(double t, double dur, double attack, double decay) {
  if (t < 0 || t >= dur) return 0;
  const double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  const double d = std::exp(-t / decay);
  const double tail = std::min(1.0, (dur - t) / 0.01);
  return a * d * tail;
}

class Synth {
 public:
  explicit Synth(double seconds) : s_(static_cast<size_t>(seconds * kSampleRate), 0.0f) {}

  // A tone gliding from f0 to f1 (exponentially), optional vibrato.
  void Tone(double start, double dur, double f0, double f1, Wave w, double amp, double attack,
            double decay, double vibrato = 0) {
    double phase = 0;
    const size_t first = static_cast<size_t>(start * kSampleRate);
    for (size_t i = first; i < s_.size(); ++i) {
      const double t = double(i - first) / kSampleRate;
      if (t >= dur) break;
      double f = f0 * std::pow(f1 / f0, t / dur);
      if (vibrato > 0) f *= 1 + vibrato * std::sin(kTwoPi * 6 * t);
      phase += f / kSampleRate;
      s_[i] += static_cast<float>(amp * Envelope(t, dur, attack, decay) * Osc(w, phase));
    }
  }

  // Noise through a one-pole low-pass whose corner moves from c0 to c1 (0..1).
  void Noise(double start, double dur, double amp, double c0, double c1, double attack,
             double decay) {
    double y = 0;
    const size_t first = static_cast<size_t>(start * kSampleRate);
    for (size_t i = first; i < s_.size(); ++i) {
      const double t = double(i - first) / kSampleRate;
      if (t >= dur) break;
      const double c = c0 + (c1 - c0) * t / dur;
      y += c * (dist_(rng_) - y);
      s_[i] += static_cast<float>(amp * Envelope(t, dur, attack, decay) * y);
    }
  }

  // A struck metal: a few inharmonic partials with their own decays.
  void Bell(double start, double f, double amp, double decay) {
    const double ratios[] = {1.0, 2.76, 5.4, 8.93};
    for (int i = 0; i < 4; ++i)
      Tone(start, decay * 4, f * ratios[i], f * ratios[i], Wave::Sine, amp / (i + 1), 0.002,
           decay / (1 + i * 0.7));
  }

  // The buffer, its last 10 ms faded out so that a sound cut short still
  // ends without a click.
  Samples Take() {
    const size_t fade = std::min(s_.size(), static_cast<size_t>(kSampleRate / 100));
    for (size_t i = 0; i < fade; ++i) s_[s_.size() - 1 - i] *= static_cast<float>(double(i) / fade);
    return std::move(s_);
  }

 private:
  Samples s_;
  std::mt19937 rng_{20261212};
  std::uniform_real_distribution<double> dist_{-1.0, 1.0};
};

double Note(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Samples Click() {  // a click on an action: a short wooden knock
  Synth s(0.09);
  s.Noise(0, 0.03, 0.8, 0.6, 0.2, 0.0005, 0.008);
  s.Tone(0, 0.08, 1300, 900, Wave::Sine, 0.7, 0.001, 0.015);
  return s.Take();
}

Samples Step(double f) {  // one cell step of a token
  Synth s(0.07);
  s.Tone(0, 0.07, f, f * 0.8, Wave::Triangle, 0.8, 0.001, 0.018);
  s.Noise(0, 0.015, 0.25, 0.5, 0.3, 0.0005, 0.004);
  return s.Take();
}

Samples Charge() {  // rent paid: a till's bell over the drawer's rattle
  Synth s(0.6);
  s.Noise(0, 0.12, 0.5, 0.35, 0.1, 0.002, 0.04);
  s.Bell(0.06, Note(84), 0.5, 0.12);
  s.Bell(0.14, Note(88), 0.5, 0.15);
  return s.Take();
}

Samples Bonus() {  // money received: a bright rising arpeggio
  Synth s(0.6);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    s.Tone(i * 0.08, 0.3, Note(notes[i]), Note(notes[i]), Wave::Square, 0.35, 0.005, 0.1);
  s.Tone(0.32, 0.28, Note(88), Note(88), Wave::Sine, 0.4, 0.005, 0.12);
  return s.Take();
}

Samples Surprise() {  // a questioning upward whoop
  Synth s(0.55);
  s.Tone(0, 0.5, 300, 1200, Wave::Triangle, 0.8, 0.02, 0.35, 0.03);
  s.Tone(0.05, 0.45, 450, 1800, Wave::Sine, 0.3, 0.02, 0.3, 0.03);
  return s.Take();
}

Samples Mafia() {  // a low, menacing minor chord with a tremolo
  Synth s(0.9);
  for (int n : {40, 43, 46})
    s.Tone(0, 0.9, Note(n), Note(n) * 0.97, Wave::Saw, 0.35, 0.03, 0.5, 0.01);
  s.Noise(0, 0.2, 0.3, 0.08, 0.02, 0.01, 0.08);
  return s.Take();
}

Samples StrongboxSound() {  // a heavy door shutting: clank and a lock's click
  Synth s(0.6);
  s.Noise(0, 0.08, 0.7, 0.3, 0.05, 0.001, 0.03);
  s.Bell(0, 180, 0.6, 0.1);
  s.Tone(0.3, 0.04, 2500, 2000, Wave::Square, 0.3, 0.0005, 0.01);
  s.Noise(0.3, 0.03, 0.4, 0.7, 0.5, 0.0005, 0.006);
  return s.Take();
}

Samples Bought() {  // a purchase: two coins
  Synth s(0.4);
  s.Bell(0, Note(91), 0.45, 0.06);
  s.Bell(0.09, Note(96), 0.45, 0.08);
  return s.Take();
}

Samples BranchSound() {  // building: three hammer knocks
  Synth s(0.5);
  for (int i = 0; i < 3; ++i) {
    s.Noise(i * 0.13, 0.05, 0.6, 0.25, 0.08, 0.0005, 0.015);
    s.Tone(i * 0.13, 0.07, 220 + i * 30, 160, Wave::Sine, 0.6, 0.0005, 0.02);
  }
  return s.Take();
}

Samples Sold() {  // selling: a falling two-tone
  Synth s(0.4);
  s.Tone(0, 0.17, Note(81), Note(81), Wave::Triangle, 0.6, 0.005, 0.1);
  s.Tone(0.15, 0.24, Note(76), Note(74), Wave::Triangle, 0.6, 0.005, 0.12);
  return s.Take();
}

Samples Refused() {  // not allowed: a low buzzer falling away
  Synth s(0.45);
  s.Tone(0, 0.2, 160, 150, Wave::Square, 0.5, 0.005, 0.4);
  s.Tone(0.22, 0.22, 150, 110, Wave::Square, 0.5, 0.005, 0.2);
  return s.Take();
}

Samples TimeBought() {  // tick-tock and a small bell
  Synth s(0.7);
  s.Tone(0, 0.04, 2000, 1800, Wave::Sine, 0.5, 0.0005, 0.008);
  s.Tone(0.18, 0.04, 1500, 1300, Wave::Sine, 0.5, 0.0005, 0.008);
  s.Bell(0.36, Note(86), 0.4, 0.12);
  return s.Take();
}

Samples Saved() {  // done: a gentle rising pair
  Synth s(0.4);
  s.Tone(0, 0.18, Note(76), Note(76), Wave::Sine, 0.6, 0.005, 0.1);
  s.Tone(0.12, 0.26, Note(83), Note(83), Wave::Sine, 0.6, 0.005, 0.12);
  return s.Take();
}

Samples Loaded() {  // back to the board or intro: a falling chime
  Synth s(0.7);
  const int notes[] = {84, 79, 76, 72};
  for (int i = 0; i < 4; ++i)
    s.Tone(i * 0.1, 0.3, Note(notes[i]), Note(notes[i]), Wave::Sine, 0.5, 0.004, 0.12);
  return s.Take();
}

Samples CardDrawn() {  // a card slid off the deck
  Synth s(0.2);
  s.Noise(0, 0.18, 0.9, 0.05, 0.5, 0.02, 0.08);
  return s.Take();
}

Samples Oops() {  // a lost hand: three sagging notes
  Synth s(1.1);
  const int notes[] = {55, 54, 53};
  for (int i = 0; i < 3; ++i)
    s.Tone(i * 0.22, 0.22, Note(notes[i]), Note(notes[i]), Wave::Saw, 0.45, 0.01, 0.3, 0.01);
  s.Tone(0.66, 0.45, Note(52), Note(50), Wave::Saw, 0.45, 0.01, 0.4, 0.025);
  return s.Take();
}

Samples Fanfare() {  // a won hand: a short brass call
  Synth s(1.0);
  const struct {
    double at, dur;
    int note;
  } call[] = {{0, 0.12, 67}, {0.13, 0.12, 72}, {0.26, 0.12, 76}, {0.39, 0.55, 79}};
  for (const auto& c : call) {
    s.Tone(c.at, c.dur, Note(c.note), Note(c.note), Wave::Saw, 0.35, 0.02, 0.5,
           c.dur > 0.3 ? 0.008 : 0);
    s.Tone(c.at, c.dur, Note(c.note - 12), Note(c.note - 12), Wave::Square, 0.15, 0.02, 0.5);
  }
  return s.Take();
}

}  // namespace

std::vector<Effect> AllEffects() {
  return {
      // Clicks and steps come often, many in a row: they sit below the rest.
      {"snd16.wav", "a click on an action; before every throw", Click(), 0.7},
      {"snd12.wav", "a step of player 1's token", Step(880), 0.6},
      {"snd10.wav", "a step of player 2's token", Step(620), 0.6},
      {"snd15.wav", "rent paid to the opponent", Charge()},
      {"snd13.wav", "START, a bank, a double on the lottery", Bonus()},
      {"snd7.wav", "a surprise cell", Surprise()},
      {"snd11.wav", "the mafia cell", Mafia()},
      {"snd2.wav", "the strongbox cell", StrongboxSound()},
      {"snd18.wav", "a firm bought; a shop opened", Bought()},
      {"snd19.wav", "a branch built", BranchSound()},
      {"snd23.wav", "a firm or a monopoly sold", Sold()},
      {"oblom!.wav", "an action refused", Refused()},
      {"snd22.wav", "time bought in the final phase", TimeBought()},
      {"sav.wav", "a game saved", Saved()},
      {"snd21.wav", "a game loaded; back to the intro", Loaded()},
      {"snd8.wav", "card room: a card drawn", CardDrawn()},
      {"oops!.wav", "card room: the hand is lost", Oops()},
      {"snd20.wav", "card room: the hand is won", Fanfare()},
  };
}

}  // namespace kap::assets
