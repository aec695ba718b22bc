#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/acoustic_feature_panel_setting.h"
#include "app/editor_foundation/base_panel.h"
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
  // The cursor of a mode: the tool's cursor, for the selection tools the shift cursor over a selected value.
  static juce::MouseCursor CursorOf(Mode mode, bool overValue, const CustomMouseCursor& cursors,
                                    const juce::MouseCursor& otherwise);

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
  bool HasSelectedRange() const;
};

// The tooltip of a curve value over its generated one in a display mode (0 none, 1 value, 2 difference and
// value, 3 difference), shown through the setting's conversion and unit.
juce::String CurveTooltipText(const AcousticFeaturePanelSetting& setting, double generated, double edited,
                              double offset, int displayMode);

// The three curves a lane paints over the visible coarse ticks from `first`: the generated one (in the connect
// display the one in force), the user's with the gesture in progress over it, and the generated one where the
// user removed the curve.
struct CurveLanePaths {
  std::vector<double> main;
  std::vector<double> edited;
  std::vector<double> removed;
};
CurveLanePaths SplitCurvesForPainting(const std::vector<double>& cache, const std::vector<double>& edited, int first,
                                      const AcousticFeaturePanel::ChangeBuffer* buffer, bool connectDisplay,
                                      bool enabled);
// Strokes the curves in the lanes' colours; while enabled fills below the main one from `fillTop` down to the
// view's bottom line.
void PaintCurveLanePaths(juce::Graphics& g, const CurveLaneView& view, int first, const CurveLanePaths& paths,
                         juce::Colour colour, bool enabled, bool connectDisplay, float fillTop);

// The user's values of a selection moved by `delta`: removed ones stay removed, ticks without a user value move
// from their generated value in `cache` (from coarse tick `first`), or stay without one when it is unknown.
std::vector<double> ShiftedValues(const std::vector<double>& user, const std::vector<double>& cache, int first,
                                  double delta);

// Whether a cache holds an unfetched entry in [first, end).
bool HasUnfetched(const std::vector<double>& cache, int first, int end);

// Reads the unfetched generated values of `kind` in [first, end) into the cache, up to the first empty answer.
void FillGeneratedCache(IFrameParameter& frameParameter, std::size_t kind, std::vector<double>& cache, int first,
                        int end);

// A stroke from (left, leftValue) to (right, rightValue) in coarse ticks cut to the data's ticks [0, size),
// keeping its slope; false when nothing of it is left.
bool ClipStrokeToData(int& left, double& leftValue, int& right, double& rightValue, int size);

// The n + 1 values of a straight stroke from `from` to `to`; n > 0.
std::vector<double> LinearStroke(int n, double from, double to);
