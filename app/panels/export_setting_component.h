#pragma once

// The plug-in's WAV export settings: where to write (typed or chosen in a save dialog), whether a phoneme timing
// label file goes beside it, and the bit depth. It exports nothing itself: the owner's callbacks receive the
// choice or the cancel. Message thread only.

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"

class ExportSettingComponent : public juce::Component {
 public:
  static constexpr int WIDTH = 400;
  static constexpr int HEIGHT = 255;
  static constexpr const char* DEFAULT_EXPORT_WAV_NAME = "export.wav";

  // `hasLocation` adds the path field, browse button and timing option; `hasFormat` the bit-depth box.
  ExportSettingComponent(const juce::String& confirmText, bool hasLocation, bool hasFormat);
  ~ExportSettingComponent() override;

  // Opens the save dialog; a chosen file becomes the path and its folder the remembered chooser folder.
  void ShowChooser();
  // 1 confirms (asking first when the typed or proposed file exists); anything else cancels.
  void Exit(int result);

  // Where the save dialog and the replace question go; JUCE's unless replaced.
  void SetMessageBoxes(MessageBoxes& boxes) { message_boxes_ = &boxes; }

  void paint(juce::Graphics& g) override;
  void resized() override;

  // The path, the timing flag and the bit depth (16, 24 or 32).
  std::function<void(const juce::String&, bool, int)> result_callback_;
  std::function<void()> close_callback_;

  juce::Button* GetBrowseButton() const { return browse_button_.get(); }
  juce::Label* GetPathField() const { return path_field_.get(); }
  juce::ToggleButton* GetTimingOption() const { return timing_option_.get(); }
  juce::ComboBox* GetBitDepthBox() const { return bit_depth_box_.get(); }
  juce::TextButton& GetConfirmButton() { return confirm_button_; }
  juce::TextButton& GetCancelButton() { return cancel_button_; }

 private:
  void Confirm();
  void Close();
  juce::String Path() const;
  bool Timing() const;
  int BitDepth() const;

  std::unique_ptr<juce::Button> browse_button_;
  std::unique_ptr<juce::Label> path_field_;
  std::unique_ptr<juce::FileChooser> file_chooser_;
  bool asks_before_overwrite_ = true;
  std::unique_ptr<juce::ToggleButton> timing_option_;
  std::unique_ptr<juce::ComboBox> bit_depth_box_;
  std::unique_ptr<juce::Label> bit_depth_caption_;
  juce::TextButton confirm_button_;
  juce::TextButton cancel_button_;
  JuceMessageBoxes juce_message_boxes_;
  MessageBoxes* message_boxes_ = &juce_message_boxes_;

  JUCE_DECLARE_WEAK_REFERENCEABLE(ExportSettingComponent)
};
