#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/base_panel.h"
#include "app/lanes/acoustic_feature_panel.h"
#include "app/lanes/vibrato_block.h"
#include "app/wrapper/singer_parameter_interfaces.h"

// The simple view of a singer track's vibrato: the pitch with vibrato, drawn in the pitch lane's coordinates where
// the track has vibrato, with one block per vibrato region. Blocks are selected, erased, copied and reshaped; a new
// vibrato is drawn as a line beside the pitch, its distance from the pitch giving the depth. Message thread only.
class SimplifiedVibratoPanel : public BasePanel,
                               public juce::Timer,
                               public MainPanelStatus::CollectiveSelectedRangeListener {
 public:
  static constexpr int kClipboardId = 9;

  // The drawing in progress: pitch values per coarse tick, committed as a vibrato when destroyed.
  class ChangeBuffer {
   public:
    ChangeBuffer(IFrameParameter& frameParameter, juce::Point<double> lastPosition);
    virtual ~ChangeBuffer();
    ChangeBuffer(const ChangeBuffer&) = delete;
    ChangeBuffer& operator=(const ChangeBuffer&) = delete;

    // Puts `segment` from coarse tick `first` over the drawing, growing it as needed.
    void Merge(int first, const std::vector<double>& segment);

    int start_ = 0;
    std::vector<double> values_;
    bool is_started_ = false;
    IFrameParameter& frame_parameter_;
    juce::Point<double> last_position_;
  };

  SimplifiedVibratoPanel(IFrameParameter& frameParameter, const Score& score, bool editable, double horizontalScale,
                         const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus, double minLogF0,
                         double maxLogF0);
  ~SimplifiedVibratoPanel() override;

  void mouseMove(const juce::MouseEvent& e) override;
  void mouseEnter(const juce::MouseEvent& e) override;
  void mouseExit(const juce::MouseEvent& e) override;
  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void enablementChanged() override;
  juce::MouseCursor getMouseCursor() override;
  void paint(juce::Graphics& g) override;
  void paintOverChildren(juce::Graphics& g) override;
  void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
  void resized() override;

  void ClearSelectedState() override;
  juce::Point<double> GetScoreBasedPosition(juce::Point<float> position, bool quantize) const override;
  double GetIntervalY() const override;

  void timerCallback() override;

  void CutData(Clipboard& clipboard) override;
  void CopyData(Clipboard& clipboard) override;
  void PasteData(Clipboard& clipboard, double seconds) override;
  void DeleteData() override;
  void SelectAllData() override;

  void CollectiveSelectedRangeChanged(const juce::Range<int>& range) override;

  // Drops every block and every fetched generated value.
  void ClearParameter();
  // Makes blocks for the vibrato regions found in view (once nothing is left to fetch) and lays out all blocks.
  void UpdatePosition();
  // Whether a tick has vibrato: amplitude, frequency and pitch present, from the user's amplitude and frequency and
  // the generated values.
  static bool HasVibrato(double userAmplitude, double userFrequency, double generatedAmplitude,
                         double generatedFrequency, double pitch);

  void UpdateSelectedVibratoBlockWithMouseDrag(const juce::MouseEvent& e);
  void EraseVibratoBlock(const VibratoBlock& block);
  void UpdateDraggingLine(const juce::MouseEvent& e);

  // The mapping of pitch values to the view's pixels.
  CurveLaneView GetView() const;
  const std::vector<std::unique_ptr<VibratoBlock>>& vibrato_blocks() const { return vibrato_blocks_; }
  const std::vector<double>& pitch_cache() const { return pitch_cache_; }
  const ChangeBuffer* change_buffer() const { return change_buffer_.get(); }

 private:
  using Mode = AcousticFeaturePanel::Mode;

  bool IsUsable() const;
  Mode PressMode() const;
  int SelectedCount() const;
  // The tick span [lo, hi) of the selected blocks.
  std::pair<int, int> SelectedSpan() const;
  void DeselectAll();
  void SelectOnPress(const juce::MouseEvent& e, VibratoBlock* block);
  void FindRegions();
  void LayOutBlocks();

  IFrameParameter& frame_parameter_;
  std::vector<std::unique_ptr<VibratoBlock>> vibrato_blocks_;
  bool is_command_pressed_ = false;
  bool is_command_down_ = false;
  std::unique_ptr<juce::Point<double>> drag_start_;
  std::unique_ptr<ChangeBuffer> change_buffer_;
  std::vector<double> amplitude_cache_;
  std::vector<double> frequency_cache_;
  std::vector<double> pitch_cache_;
  double min_log_f0_;
  double max_log_f0_;
  // Between a press on the view or one of its blocks and the release; the pointer in the view meanwhile.
  bool is_button_held_ = false;
  juce::Point<float> pointer_;
};
