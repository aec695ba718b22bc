#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/base_panel.h"
#include "app/wrapper/singer_parameter_interfaces.h"

// The lane on which the timing of a track's phonemes is shown and edited: five state ends per phoneme, the
// engine's (generated) next to the user's (edited). A phoneme boundary drags both neighbouring phonemes' states
// along; a state boundary moves alone; the eraser puts boundaries back to the engine's timing. Each gesture or
// edit command is one undoable "Change Timing". Message thread only.
class DurationPanel : public BasePanel {
 public:
  // What a tool does on this lane; Command swaps the roles.
  enum class Role { kMove, kErase, kSelection, kBulkSelection, kNone };
  static Role ToolRole(int tool, bool command);

  // One boundary move: a working copy of the timing, committed as one change when destroyed.
  class ChangeBuffer {
   public:
    ChangeBuffer(IDurationParameter& durationParameter, bool isPhoneme, std::size_t boundaryIndex, juce::Time time,
                 std::vector<double> times);
    // Writes the moved span when a move was accepted and the span lies within the timing.
    ~ChangeBuffer();
    ChangeBuffer(const ChangeBuffer&) = delete;
    ChangeBuffer& operator=(const ChangeBuffer&) = delete;

    IDurationParameter* duration_parameter_;
    bool is_phoneme_;
    std::size_t boundary_index_;
    juce::Time time_;
    // First index written: the boundary's phoneme's first state for a phoneme move, else the boundary.
    int start_;
    bool is_valid_;
    bool is_changed_ = false;
    std::vector<double> values_;
    std::vector<double> times_;
  };

  DurationPanel(IDurationParameter& durationParameter, const Score& score, bool editable, double horizontalScale,
                const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus);
  ~DurationPanel() override;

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

  void DeleteData() override;
  void CutData(Clipboard& clipboard) override;
  void CopyData(Clipboard& clipboard) override;
  void PasteData(Clipboard& clipboard, double seconds) override;
  void SelectAllData() override;

  // The time read-out: the edited time, its difference to the generated one, or both.
  juce::String GetTimeLabelString(double generated, double edited) const;
  // One step of the boundary move in progress.
  void UpdateChangeBuffer(const juce::MouseEvent& e);
  // One step of the eraser: marks the moved boundaries swept since the last step, and their colliding neighbours.
  void UpdateRemoveBuffer(const juce::MouseEvent& e);
  // Fetches whichever timing is not held and sizes the tick caches.
  void GetElapsedTimeParameterIfNeeded();
  // Forgets both timings, so that the next use fetches them again.
  void ClearElapsedTimes();

  const ChangeBuffer* change_buffer() const { return change_buffer_.get(); }
  const juce::Label& value_label() const { return value_label_; }
  const juce::Array<int>& reset_indices() const { return reset_indices_; }
  std::size_t hover_index() const { return hover_index_; }
  bool is_near_boundary() const { return is_near_boundary_; }
  bool is_phoneme_grab() const { return is_phoneme_grab_; }
  juce::Range<int> selected_range() const { return selected_range_; }
  void set_selected_range(juce::Range<int> range) { selected_range_ = range; }

 private:
  // False while the lane or its display range has no extent: nothing maps then.
  bool HasExtent() const;
  double TickAt(double x) const;
  float XOfTick(double tick) const;
  int GeneratedTick(std::size_t i);
  int EditedTick(std::size_t i);
  // The tick at which boundary i is drawn: generated while marked for reset, the move's while one runs.
  int DisplayedTick(std::size_t i);
  // Both timings fetched and of one size.
  bool HasConsistentTimes();
  Role CurrentRole() const;
  // First index whose edited time is at least (lower) or beyond (upper) `seconds`.
  std::size_t LowerEdited(double seconds) const;
  std::size_t UpperEdited(double seconds) const;
  // The boundaries of the own selected range: the first and their count; false when none lies at or after it.
  bool SelectedBoundaries(std::size_t& first, std::size_t& count) const;
  double SecondsOfTick(double tick) const;
  void MovePhonemeBoundary(double seconds);
  void MoveStateBoundary(const juce::MouseEvent& e, double seconds);
  void FinishReset(const juce::MouseEvent& e);
  void PaintBoundaries(juce::Graphics& g);
  void PaintLabels(juce::Graphics& g);

  IDurationParameter& duration_parameter_;
  bool is_phoneme_grab_ = false;
  std::size_t hover_index_ = 0;
  std::unique_ptr<ChangeBuffer> change_buffer_;
  bool is_near_boundary_ = false;
  juce::Label value_label_;
  std::optional<double> erase_start_tick_;
  juce::Array<int> reset_indices_;
  int display_mode_ = 1;
  juce::Colour generated_phoneme_colour_;
  juce::Colour generated_state_colour_;
  juce::Colour edited_phoneme_colour_;
  juce::Colour edited_state_colour_;
  bool shows_state_lines_ = false;
  bool is_command_pressed_ = false;
  bool is_command_down_ = false;
  bool is_grab_available_ = false;
  // Between a press on the lane and its release.
  bool is_button_held_ = false;
  std::vector<double> generated_times_;
  std::vector<double> edited_times_;
  std::vector<int> generated_ticks_;
  std::vector<int> edited_ticks_;
};
