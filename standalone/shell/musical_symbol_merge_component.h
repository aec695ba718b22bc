#pragma once

// The dialog that asks which of several singer tracks gives the project its tempo, time-signature and key
// marks: the tracks as radio buttons on the left, a horizontally scrolling preview of the chosen track's
// measures and marks on the right. It ends with the 1-based position of the chosen track, or 0 for Cancel or
// no choice. Message thread only.

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class Score;

// Whether two songs carry the same tempo, time-signature and key marks.
bool HaveSameMusicalSymbols(const Score& a, const Score& b);

// The drawing of one song's measure grid and marks; the song is not owned.
class MusicalSymbolViewportContent : public juce::Component {
 public:
  explicit MusicalSymbolViewportContent(const Score& score) : score_(score) {}
  void paint(juce::Graphics& g) override;

 private:
  const Score& score_;
};

class MusicalSymbolMergeComponent : public juce::Component {
 public:
  // The row captions and the scrolling preview of the selected song.
  class MusicalSymbolContent : public juce::Component {
   public:
    MusicalSymbolContent();
    void paint(juce::Graphics& g) override;
    void resized() override;
    // Shows a fresh drawing of the selected song, or nothing without one.
    void Update();

    const Score* selected_score = nullptr;  // one of the dialog's songs, or none
    juce::Viewport viewport;
  };

  // `names` and `scores` are parallel: each candidate track's name and song. The dialog keeps the songs.
  MusicalSymbolMergeComponent(const std::vector<juce::String>& names, std::vector<std::unique_ptr<Score>> scores);

  // Fills `options` for this dialog: they own `content`, carry `title`, centre on `centreAround`, and make a
  // fixed window that Escape does not close.
  static void InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                                      juce::Component* content, juce::Component* centreAround);

  // The 1-based position of the first radio button that is on; 0 when none is.
  int GetChosenPosition() const;

  void paint(juce::Graphics& g) override;
  void resized() override;

  juce::TextButton ok_button;
  juce::TextButton cancel_button;
  MusicalSymbolContent preview;
  std::vector<std::unique_ptr<juce::ToggleButton>> radio_buttons;

 private:
  int PreviewHeight() const;

  std::vector<std::unique_ptr<Score>> scores_;
};
