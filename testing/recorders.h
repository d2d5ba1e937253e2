/*
 * Test doubles that record instead of acting. Sounds and message boxes are appended to public
 * vectors in call order. The display-mode fake records every size tested or applied and answers
 * with whatever result the test set beforehand.
 */
#pragma once

#include <string>
#include <vector>

#include "core/seams/dialogs.h"
#include "core/seams/sound.h"
#include "persistence/display_mode.h"

namespace kap::testing {

// Remembers every sound in order; voices are marked.
class RecordingSound : public SoundOutput {
 public:
  struct Played {
    std::string file;
    bool voice;
  };
  void PlayEffect(std::string_view file) override { played.push_back({std::string(file), false}); }
  void PlayVoice(std::string_view file) override { played.push_back({std::string(file), true}); }
  std::vector<Played> played;
};

// Remembers every box instead of showing it.
class RecordingDialogs : public Dialogs {
 public:
  struct Box {
    std::string caption;
    std::string text;
    BoxIcon icon;
    bool error;
  };
  void MessageBox(std::string_view caption, std::string_view text, BoxIcon icon) override {
    boxes.push_back({std::string(caption), std::string(text), icon, false});
  }
  void ErrorBox(std::string_view text) override {
    // An error box has no caption; the error flag tells it apart from a message box that was given
    // the error icon.
    boxes.push_back({"", std::string(text), BoxIcon::Error, true});
  }
  std::vector<Box> boxes;
};

// A desktop of a given size whose mode changes succeed or fail as told.
class FakeDisplayMode : public DisplayModeService {
 public:
  explicit FakeDisplayMode(ScreenSize desktop) : desktop_(desktop) {}
  // Always the size given at construction, whatever modes were applied.
  ScreenSize DesktopSize() override { return desktop_; }
  // The last two arguments are ignored; only the width and height are recorded.
  bool TestMode(int width, int height, int, int) override {
    tested.push_back({width, height});
    return test_result;
  }
  bool ApplyMode(int width, int height, int, int) override {
    applied.push_back({width, height});
    return apply_result;
  }
  bool test_result = true;
  bool apply_result = true;
  std::vector<ScreenSize> tested;
  std::vector<ScreenSize> applied;

 private:
  ScreenSize desktop_;
};

}  // namespace kap::testing
