#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/score.h"
#include "app/editor_foundation/clipped_field.h"
#include "app/editor_foundation/custom_mouse_cursor.h"
#include "app/editor_foundation/main_panel_status.h"
#include "app/editor_foundation/play_position_broadcaster.h"
#include "app/symbols/sub_musical_symbol_panel.h"

// The strip above the piano roll: a measure ruler over the tempo, time-signature, key and dynamics lanes of one
// singer track, with a column of lane headers on the left. Keeps one lane holding a selection and reports it,
// routes the edit commands to a lane, moves the play position on clicks, shows the edit tool's cursor and warns
// when a typed tempo leaves the voice's recommended range. Message thread only.
class MusicalSymbolPanel : public juce::Component,
                           public juce::ChangeBroadcaster,
                           public juce::ChangeListener,
                           public ClippedField,
                           public MainPanelStatus::CollectiveSelectedRangeListener,
                           public PlayPositionBroadcaster,
                           public CustomMouseCursor {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // Copies of one lane's selected marks and their indices; both empty when nothing is selected.
    virtual void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) = 0;
  };

  // The button that switches between following the host's tempo and editing it here.
  class TempoSyncButton : public juce::ToggleButton {
   public:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
  };

  // One step of the panel's drawing, in panel coordinates; tests read the list.
  struct DrawOp {
    enum class Kind { kFill, kOutline, kText, kDot };
    Kind kind;
    int colourId;
    juce::Rectangle<float> area;
    juce::String text;
    float fontHeight = 15.0f;
    bool bold = false;
    juce::Justification justification = juce::Justification::centredLeft;
  };

  // What a tool does under the pointer.
  enum class CursorKind { kNormal, kPen, kEraser, kOwn };
  static CursorKind CursorFor(int tool, bool command);

  static constexpr int SWITCH_TEMPO_SYNC_COMMAND = 51;

  MusicalSymbolPanel(IMusicalMark& marks, bool editable, const Score& score, double seconds,
                     const MainPanelStatus& mainPanelStatus, const ControlPanelStatus& controlStatus,
                     juce::ApplicationCommandManager& commandManager, int headerWidth, int laneHeight,
                     int rulerHeight, bool showsTempoSyncButton, bool tempoSyncOn);
  ~MusicalSymbolPanel() override;

  void UpdateLayout();
  void UpdateTooltip();
  // Sets the lanes' editability, the tempo lane's only while the song does not follow the host's tempo, and
  // keeps it to re-apply when the host tempo state changes.
  void SetEditable(bool editable);
  // The host tempo state, changed in place: whether the host supplies a tempo, and whether the song follows it.
  void SetHostTempoAvailable(bool available);
  void SetFollowsHostTempo(bool follows);
  bool HasHostTempo() const { return shows_tempo_sync_button_; }
  bool FollowsHostTempo() const { return tempo_sync_on_; }
  // The song's tempo comes from the host and is not edited here.
  bool IsHostTempoLocked() const { return shows_tempo_sync_button_ && tempo_sync_on_; }
  bool StoredEditable() const { return editable_; }
  void ClearSelectedState();
  bool IsMarkSelected() const;
  // Takes the visible range of the main panel's status and places the marks in it.
  void UpdateDisplayRange();

  void AddListener(Listener* listener) { listeners_.add(listener); }
  void RemoveListener(Listener* listener) { listeners_.remove(listener); }

  SubMusicalSymbolPanel& GetTempoLane() { return tempo_lane_; }
  SubMusicalSymbolPanel& GetBeatLane() { return beat_lane_; }
  SubMusicalSymbolPanel& GetKeyLane() { return key_lane_; }
  SubMusicalSymbolPanel& GetDynamicsLane() { return dynamics_lane_; }
  TempoSyncButton& GetTempoSyncButton() { return tempo_sync_button_; }
  // Whether the lanes take edits; the tempo lane may be locked besides.
  bool IsEditable() const { return beat_lane_.IsEditable(); }

  // The background, ruler, grid and header column.
  std::vector<DrawOp> PaintGrid() const;
  // The line at the clock a click at x would locate to; empty when it falls outside the lane area.
  std::vector<DrawOp> HoverLine(int x) const;

  void mouseMove(const juce::MouseEvent& e) override;
  void mouseEnter(const juce::MouseEvent& e) override;
  void mouseExit(const juce::MouseEvent& e) override;
  void mouseDown(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void lookAndFeelChanged() override;
  juce::MouseCursor getMouseCursor() override;
  void paint(juce::Graphics& g) override;
  void paintOverChildren(juce::Graphics& g) override;
  void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
  void resized() override;
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  void DeleteData() override;
  void CutData(Clipboard& clipboard) override;
  void CopyData(Clipboard& clipboard) override;
  void PasteData(Clipboard& clipboard, double seconds) override;
  void SelectAllData() override;
  void CollectiveSelectedRangeChanged(const juce::Range<int>& range) override;

  // Recommended tempo range of the track's voice in quarter notes per minute; equal bounds: no range.
  int recommendedTempoMin = 0;
  int recommendedTempoMax = 0;

 private:
  std::array<SubMusicalSymbolPanel*, 4> Lanes() const;
  // The first lane holding a selection; null when none does.
  SubMusicalSymbolPanel* SelectedLane() const;
  // Whether positions map to clocks: the lane area has a width and the range a length.
  bool HasGeometry() const;
  // The clock a click at panel x locates to, on the grid.
  int LocatedClock(float x) const;
  void TellListeners(const std::vector<juce::ValueTree>& marks, const std::vector<int>& indices);
  void CheckTempoRange(const std::vector<juce::ValueTree>& marks);
  static void Draw(juce::Graphics& g, const juce::Component& colours, const std::vector<DrawOp>& ops);

  IMusicalMark& marks_;
  const Score& score_;
  const MainPanelStatus& main_panel_status_;
  const ControlPanelStatus& control_status_;
  juce::ApplicationCommandManager& command_manager_;
  // The lanes' visible range, refreshed from main_panel_status_.
  juce::Range<int> display_range_;
  SubMusicalSymbolPanel tempo_lane_;
  SubMusicalSymbolPanel beat_lane_;
  SubMusicalSymbolPanel key_lane_;
  SubMusicalSymbolPanel dynamics_lane_;
  TempoSyncButton tempo_sync_button_;
  bool shows_tempo_sync_button_;
  bool tempo_sync_on_;
  // The editability last given, re-applied when the host tempo state changes.
  bool editable_;
  bool command_held_ = false;
  bool command_held_on_press_ = false;
  int header_width_;
  int lane_height_;
  int ruler_height_;
  juce::ListenerList<Listener> listeners_;
};
