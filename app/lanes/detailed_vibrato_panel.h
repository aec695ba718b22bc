#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/base_panel.h"
#include "app/lanes/acoustic_feature_panel.h"
#include "app/wrapper/singer_parameter_interfaces.h"

// The vibrato of a singer track as two curves in one lane: the amplitude band (0 to 400 cents) above the
// frequency band (2 to 10 Hz). It shows the generated vibrato, fetched in the background, the user's edits and
// where the user removed the vibrato, and turns each gesture into one change of both curves. Message thread only.
class DetailedVibratoPanel : public BasePanel, public juce::Timer {
 public:
  static constexpr std::size_t kAmplitudeKind = 9;
  static constexpr std::size_t kFrequencyKind = 10;
  static constexpr int kClipboardId = 8;

  // A gesture on one band. Its commit writes both curves at once: wherever the edited curve gets a user value the
  // other gets one too, taken from the user's, the generated or the neighbouring values.
  class ChangeBuffer : public AcousticFeaturePanel::ChangeBuffer {
   public:
    ChangeBuffer(std::size_t kind, IFrameParameter& frameParameter, IGlobalParameter& globalParameter, juce::Time time,
                 juce::Point<double> point, std::vector<double> userCopy, bool connect);
    ~ChangeBuffer() override;

    // Writes the run and its companion on the other curve as one change.
    void ChangeParameter();

    IGlobalParameter& global_parameter_;
  };

  DetailedVibratoPanel(IFrameParameter& frameParameter, IGlobalParameter& globalParameter, const Score& score,
                       bool editable, double horizontalScale, const ControlPanelStatus& controlStatus,
                       MainPanelStatus& mainStatus);
  ~DetailedVibratoPanel() override;

  void mouseMove(const juce::MouseEvent& e) override;
  void mouseEnter(const juce::MouseEvent& e) override;
  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void lookAndFeelChanged() override;
  void enablementChanged() override;
  juce::MouseCursor getMouseCursor() override;
  void paint(juce::Graphics& g) override;
  void paintOverChildren(juce::Graphics& g) override;
  void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;

  juce::Point<double> GetScoreBasedPosition(juce::Point<float> position, bool quantize) const override;

  void timerCallback() override;

  void CutData(Clipboard& clipboard) override;
  void CopyData(Clipboard& clipboard) override;
  void PasteData(Clipboard& clipboard, double seconds) override;
  void DeleteData() override;
  void SelectAllData() override;

  // Stops fetching and forgets every fetched generated value.
  void ClearParameter();

  // The band under a whole-pixel position: 0 amplitude, 1 frequency, -1 neither.
  int RowAt(juce::Point<int> position) const;
  // The mapping of one band's values to the lane's pixels.
  CurveLaneView BandView(int row) const;
  // Whether the drawn value of the row lies within 20 px of `position`; its generated and user values.
  bool IsMouseOverOnValue(const juce::Point<float>& position, double& generated, double& edited, int row) const;
  juce::String ConvertToTooltipText(double generated, double edited, int row) const;
  juce::String ConvertToTooltipText(double value, int row) const;
  // Shows the value under the pointer while drawing.
  void UpdateValueLabel(const juce::MouseEvent& e, const std::vector<double>& values, int start, int row);
  // One drawing or erasing step of the band `row`.
  void UpdateDraggingLine(const juce::MouseEvent& e, int row);
  // Commits the current gesture and starts a new one on `kind` at `point` (tick, value).
  void ResetChangeBuffer(const juce::Time& time, const juce::Point<double>& point, std::size_t kind);

  const std::vector<double>& amplitude_cache() const { return amplitude_cache_; }
  const std::vector<double>& frequency_cache() const { return frequency_cache_; }
  const ChangeBuffer* change_buffer() const { return change_buffer_.get(); }
  const juce::Label& value_label() const { return value_label_; }
  juce::Range<int> selected_range() const { return selected_range_; }
  void set_selected_range(juce::Range<int> range) { selected_range_ = range; }

 private:
  using Mode = AcousticFeaturePanel::Mode;

  std::vector<double>& CacheOf(int row) { return row == 0 ? amplitude_cache_ : frequency_cache_; }
  const std::vector<double>& CacheOf(int row) const { return row == 0 ? amplitude_cache_ : frequency_cache_; }
  // Half the lane's height: the top of the frequency band.
  int Middle() const { return getHeight() / 2; }
  bool IsUsable() const;
  Mode CurrentMode() const;
  bool IsConnectMode() const;
  bool HasSelectedRange() const;
  bool NeedsFetch() const;
  void PaintBand(juce::Graphics& g, int row);
  void ShiftSelectedValues(const juce::MouseEvent& e, int row);

  std::vector<double> amplitude_cache_;
  std::vector<double> frequency_cache_;
  IFrameParameter& frame_parameter_;
  IGlobalParameter& global_parameter_;
  bool is_alt_down_ = false;
  bool is_command_down_ = false;
  bool is_command_pressed_ = false;
  bool is_over_value_ = false;
  // Between a press on the lane and its release.
  bool is_button_held_ = false;
  std::unique_ptr<ChangeBuffer> change_buffer_;
  juce::Label value_label_;
  int display_mode_ = 1;
  std::unique_ptr<juce::Drawable> amplitude_icon_;
  std::unique_ptr<juce::Drawable> frequency_icon_;
};
