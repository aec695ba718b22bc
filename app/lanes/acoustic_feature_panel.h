#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/acoustic_feature_panel_setting.h"
#include "app/editor/base_panel.h"
#include "app/lanes/curve_lane_geometry.h"
#include "app/wrapper/singer_parameter_interfaces.h"

// The lane on which one curve of a singer track (C0, pitch, alpha or huskiness) is shown and drawn freehand.
// It shows the engine's generated curve, fetched in the background while synthesis fills it, under the user's
// edits, and turns each gesture into one undoable change of the user's curve. Message thread only.
class AcousticFeaturePanel : public BasePanel, public juce::Timer {
 public:
  // What a tool does on the lane; Command swaps the roles.
  enum class Mode { kSelection, kBulkSelection, kPen, kLine, kEraser, kNone };
  static Mode EffectiveMode(int tool, bool command);

  // The values of one gesture, spliced coarse tick by coarse tick into one run, committed when destroyed.
  class ChangeBuffer {
   public:
    ChangeBuffer(std::size_t kind, IFrameParameter& frameParameter, juce::Time time, juce::Point<double> point,
                 std::vector<double> userCopy, bool connect);
    // Commits the run when it holds a change.
    virtual ~ChangeBuffer();
    ChangeBuffer(const ChangeBuffer&) = delete;
    ChangeBuffer& operator=(const ChangeBuffer&) = delete;

    // Splices `values` from coarse tick `start` into the run; later values win. A run reaching past the user
    // curve copied at the press is ignored.
    void Change(int start, std::vector<double> values, const juce::Point<double>& point);
    // Keeps the stroke only from where it first crosses the old curve (and up to a second crossing).
    void AdjustConnection();

    std::size_t kind_;
    int start_ = -1;
    std::vector<double> values_;
    bool is_changed_ = false;
    bool is_connect_;
    IFrameParameter* frame_parameter_;
    juce::Time time_;
    juce::Point<double> last_point_;
    std::vector<double> user_copy_;
    bool is_forward_ = true;
  };

  AcousticFeaturePanel(IFrameParameter& frameParameter, const Score& score, bool editable, double horizontalScale,
                       const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
                       AcousticFeaturePanelSetting setting, std::function<double()> offsetFunction);
  ~AcousticFeaturePanel() override;

  void mouseMove(const juce::MouseEvent& e) override;
  void mouseEnter(const juce::MouseEvent& e) override;
  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void lookAndFeelChanged() override;
  void enablementChanged() override;
  juce::MouseCursor getMouseCursor() override;
  void paint(juce::Graphics& g) override;
  void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;

  juce::Point<double> GetScoreBasedPosition(juce::Point<float> position, bool quantize) const override;
  double GetIntervalY() const override;

  void timerCallback() override;

  void CutData(Clipboard& clipboard) override;
  void CopyData(Clipboard& clipboard) override;
  void PasteData(Clipboard& clipboard, double seconds) override;
  void DeleteData() override;
  void SelectAllData() override;

  // Forgets every fetched generated value and re-reads the display offset.
  void ClearParameter();

  // The lane's current mapping between ticks, values and pixels.
  CurveLaneView GetView() const;
  // Whether the drawn value lies within 20 px of `position`; its generated and user values.
  bool IsMouseOverOnValue(const juce::Point<float>& position, double& generated, double& edited) const;
  juce::String ConvertToTooltipText(double generated, double edited) const;
  juce::String ConvertToTooltipText(double value) const;
  // Shows the value under the pointer while drawing.
  void UpdateValueLabel(const juce::MouseEvent& e, const std::vector<double>& values, int start);
  // Commits the current gesture and starts a new one at `point` (tick, value).
  void ResetChangeBuffer(const juce::Time& time, const juce::Point<double>& point);

  const std::vector<double>& generated_cache() const { return generated_cache_; }
  const ChangeBuffer* change_buffer() const { return change_buffer_.get(); }
  const juce::Label& value_label() const { return value_label_; }
  juce::Range<int> selected_range() const { return selected_range_; }
  void set_selected_range(juce::Range<int> range) { selected_range_ = range; }

 protected:
  // The mode of the current tool under the Command state that applies now: the press's while a button is held.
  Mode CurrentMode() const;
  // Alt with the pen or the line tool: strokes join the existing curve.
  bool IsConnectMode() const;
  bool IsUsable() const;

  std::vector<double> generated_cache_;
  IFrameParameter& frame_parameter_;
  bool is_alt_down_ = false;
  bool is_command_down_ = false;
  bool is_command_pressed_ = false;
  bool is_over_value_ = false;
  // Between a press on the lane and its release.
  bool is_button_held_ = false;
  AcousticFeaturePanelSetting setting_;
  std::unique_ptr<ChangeBuffer> change_buffer_;
  juce::Label value_label_;
  juce::Colour curve_colour_;
  int display_mode_ = 1;
  std::function<double()> offset_function_;
  double offset_ = 0.0;

 private:
  void ShiftSelectedValues(const juce::MouseEvent& e);
  void DrawStep(const juce::MouseEvent& e, Mode mode);
  // Reads the unfetched generated values of [first, end) up to the first empty answer.
  void FillGeneratedCache(int first, int end);
  bool HasUnfetched(int first, int end) const;
  bool HasSelectedRange() const;
};
