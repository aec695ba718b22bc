#pragma once

// The contents of the two WAV export dialogs: the mixdown into one file and one file per track. Each collects
// the format, the time range and where to write; the main component reads the controls once the dialog has
// ended with 1. Message thread only.

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"

// `file`, or when its extension is not exactly ".wav", the file beside it with ".wav" appended to its name.
juce::File WithWavExtension(const juce::File& file);

class WavExportSettingComponent : public juce::Component {
 public:
  // `loopRange` in seconds: an empty one leaves only "Entire Project". Choosers and the replace question go
  // to `boxes`, which must outlive the component.
  WavExportSettingComponent(juce::Range<double> loopRange, MessageBoxes& boxes);
  ~WavExportSettingComponent() override;

  void paint(juce::Graphics& g) override;
  void resized() override;

  // Asks for the file to write, starting at the path shown; a file picked becomes the path (with ".wav"
  // appended unless it ends so), its folder the chooser's next start, and ends the replace question.
  void ShowChooser();
  // Ends the enclosing dialog with `result`; with 1, first asks before an existing file named by the path is
  // replaced, unless a file was picked through the chooser.
  void Exit(int result);

  // Item ids are the values the export takes: bits per sample, rate in hertz, channels.
  juce::ComboBox bit_depth_box_{juce::String()};
  juce::ComboBox sample_rate_box_{juce::String()};
  juce::ComboBox channel_box_{juce::String()};
  juce::Label bit_depth_label_;
  juce::Label sample_rate_label_;
  juce::Label channel_label_;
  juce::ToggleButton between_loop_button_;
  juce::ToggleButton entire_project_button_;
  std::unique_ptr<juce::Button> browse_button_;
  std::unique_ptr<juce::Label> file_path_label_;
  std::unique_ptr<juce::FileChooser> chooser_;  // the one open or last opened
  bool need_to_confirm_overwrite_ = true;
  juce::TextButton ok_button_;
  juce::TextButton cancel_button_;
  juce::Range<double> loop_range_;

 private:
  MessageBoxes& boxes_;
};

class WavPerTrackExportSettingComponent : public juce::Component {
 public:
  // `trackNames` in track order, one toggle each, the first ticked. Choosers go to `boxes`, which must outlive
  // the component.
  WavPerTrackExportSettingComponent(juce::Range<double> loopRange, const std::vector<juce::String>& trackNames,
                                    MessageBoxes& boxes);
  ~WavPerTrackExportSettingComponent() override;

  void paint(juce::Graphics& g) override;
  void resized() override;

  // Asks for the folder to write into, starting at the path shown; a folder picked becomes the path and the
  // chooser's next start.
  void ShowChooser();

  std::vector<std::unique_ptr<juce::ToggleButton>> track_buttons_;
  juce::ComboBox bit_depth_box_{juce::String()};
  juce::ComboBox sample_rate_box_{juce::String()};
  juce::ComboBox channel_box_{juce::String()};
  juce::Label bit_depth_label_;
  juce::Label sample_rate_label_;
  juce::Label channel_label_;
  juce::ToggleButton between_loop_button_;
  juce::ToggleButton entire_project_button_;
  std::unique_ptr<juce::Button> browse_button_;
  std::unique_ptr<juce::Label> file_path_label_;
  std::unique_ptr<juce::FileChooser> chooser_;  // the one open or last opened
  std::unique_ptr<juce::ToggleButton> export_timing_data_button_;
  juce::TextButton ok_button_;
  juce::TextButton cancel_button_;
  juce::Range<double> loop_range_;

 private:
  MessageBoxes& boxes_;
};
