#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The content of the dialog that sets a singer track's tuning pitch, the frequency of the concert A from 430 to
// 450 Hz. The track keeps it as a log-F0 shift, ln(pitch / 440). Change hands the slider's value to `on_change_`
// and closes the enclosing dialog with result 1; Cancel calls `on_cancel_` and closes it with result 0.
class TuningPitchContent : public juce::Component {
 public:
  static constexpr double LOWEST_PITCH = 430.0;
  static constexpr double HIGHEST_PITCH = 450.0;
  static constexpr double NEUTRAL_PITCH = 440.0;

  // A horizontal slider with a mark at the neutral pitch, the middle of its track.
  class TuningPitchSlider : public juce::Slider {
   public:
    void paint(juce::Graphics& g) override;
  };

  explicit TuningPitchContent(double pitch);

  // The pitch shown for a stored shift: 440 e^shift, rounded half away from zero to one decimal.
  static double PitchOfShift(double shift);
  // The shift stored for a chosen pitch.
  static double ShiftOfPitch(double pitch);

  double GetPitch() const { return slider_.getValue(); }
  TuningPitchSlider& GetSlider() { return slider_; }
  juce::Label& GetCaption() { return caption_; }
  juce::TextButton& GetChangeButton() { return change_button_; }
  juce::TextButton& GetCancelButton() { return cancel_button_; }

  void resized() override;

  std::function<void(double)> on_change_;
  std::function<void()> on_cancel_;

 private:
  void Close(int result);

  juce::Label caption_;
  TuningPitchSlider slider_;
  juce::TextButton change_button_;
  juce::TextButton cancel_button_;
};
