#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The dialog content shown before notes are taken from a MIDI file: the file's tracks with their note counts
// and ranges to choose from, the quantisation and whether tempo and time signatures come along. The dialog
// ends with 1 ("Import") or 0 ("Cancel"); the caller then reads the public controls. Message thread only.
class MidiImportSettingComponent : public juce::Component {
 public:
  MidiImportSettingComponent(const juce::MidiFile& file, bool multipleTracks, bool offerTempoOption);

  static void InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                                      juce::Component* content, juce::Component* centreAround);

  // 0-based indices of the chosen tracks, in file order.
  std::vector<int> GetSelectedTrackIndices() const;

  void paint(juce::Graphics& g) override;
  void resized() override;

  // Called by "Import" and by "Cancel" before the dialog ends.
  std::function<void()> on_import;
  std::function<void()> on_cancel;

  std::vector<std::unique_ptr<juce::ToggleButton>> track_toggles;
  juce::ToggleButton auto_quantize_toggle;
  juce::ComboBox quantize_box{"Quantize"};
  juce::ToggleButton tempo_option_toggle;
  juce::TextButton import_button;
  juce::TextButton cancel_button;

 private:
  const juce::MidiFile file_;
  const bool multiple_tracks_;
  const bool option_offered_;
};

// "Track1(2note(s), C3 - G4)": the translated "Track", the 1-based number, and the count and range of the
// track's sounding notes, named with the middle-C setting `middleC` (0: note 60 is C4).
juce::String MidiTrackSummary(const juce::MidiMessageSequence& track, int number, int middleC);
