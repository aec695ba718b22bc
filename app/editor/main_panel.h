#pragma once

#include <optional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/abstract_panel_controller.h"
#include "app/editor_foundation/clipboard.h"
#include "app/editor_foundation/collective_selection_panel.h"
#include "app/editor_foundation/main_panel_status.h"
#include "app/editor/note_label_sequence.h"
#include "app/editor/other_track_notes_panel.h"
#include "app/editor/piano_keys.h"
#include "app/editor/piano_roll_background.h"
#include "app/editor/scale_bar.h"
#include "app/lanes/acoustic_feature_panel.h"
#include "app/lanes/duration_panel.h"
#include "app/lanes/log_f0_with_vibrato_panel.h"
#include "app/lanes/vibrato_panel.h"
#include "app/symbols/musical_symbol_panel.h"
#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"

// Moves the first vowel of every note that overlaps `range` (ticks) onto the note's start in the timing vector
// `elapsed` (five values per phoneme of `phonemes`), pushing neighbouring values to keep them 5 ms apart.
// `language` is the voice language (0 Japanese, 1 English, 2 Chinese, 3 Korean); others have no vowels.
// Returns whether anything moved.
bool CorrectVowelTiming(const Score& score, const std::vector<std::string>& phonemes, juce::Range<int> range,
                        int language, std::vector<double>& elapsed);

// The editing surface of one singer track: the symbol lanes and ruler on top, the piano keys on the left, the
// piano roll with the note lane and the six adjustment lanes in the middle, the bulk-selection layer and the play
// line over them, and scroll and zoom bars along the bottom and the right edge. Keeps the shared view state in
// step with the bars, chooses which lanes show for the control panel's choice, routes edit commands to the lane in
// charge and follows the play position. Message thread only.
class MainPanel : public juce::Component,
                  public juce::ComponentListener,
                  public juce::ChangeListener,
                  public juce::ScrollBar::Listener,
                  public ControlPanelStatus::DisplayPanelListener,
                  public juce::ApplicationCommandManagerListener,
                  public juce::Timer {
 public:
  // `hasMusicalContext`: the host supplies a tempo; `tempoSyncEnabled`: the song's tempo follows it. Both true
  // lock the tempo to the host: the tempo lane is read-only and bulk edits keep the tempo marks. The standalone
  // gives both false. The effect's editor (`effect`) never records, so the host's transport never locks it.
  MainPanel(Singer& singer, const PluginStatus& pluginStatus, ControlPanelStatus& controlStatus,
            juce::ApplicationCommandManager& commandManager, AbstractPanelController& panelController,
            juce::SharedResourcePointer<Clipboard>& clipboard, juce::MidiKeyboardState& keyboardState,
            bool hasMusicalContext, bool tempoSyncEnabled, bool effect = false);
  ~MainPanel() override;

  void UpdateLayout();
  void UpdateDisplayState();
  void UpdateDisplayRange(bool horizontal);
  void UpdateInfoPanelStatus(bool force);
  void MoveDisplayArea(double ticks, double vertical);
  // Makes the song editable or read-only (while MIDI is captured from the host): the lanes, the notes and their
  // lyrics, the piano keys and the bulk-selection layer; read-only drops the note and mark selection. Either way
  // the bulk range is cleared.
  void ChangePluginMode(bool editable);
  // The host tempo state, changed in place without rebuilding the panel.
  void SetHasMusicalContext(bool hasMusicalContext);
  void SetTempoSyncEnabled(bool tempoSyncEnabled);
  bool HasMusicalContext() const { return symbol_panel_.HasHostTempo(); }
  bool TempoSyncEnabled() const { return symbol_panel_.FollowsHostTempo(); }
  void UpdateEditToolStatus(unsigned long tool);
  void StoreSelectedState();
  void ClearCollectiveSelectedRange();

  // The lane that edit commands go to for main adjust panel m; null for a number that names none.
  BasePanel* LaneInCharge() const;
  // The menu a pop-up click on the lanes opens.
  juce::PopupMenu CreateLanePopupMenu();
  // Applies the vowel timing correction to the range last selected in the timing lane, as one undoable step.
  void CorrectVowelTimingOfSelection();

  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
  void mouseMagnify(const juce::MouseEvent& e, float scaleFactor) override;
  void lookAndFeelChanged() override;
  void paint(juce::Graphics& g) override;
  void resized() override;
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
  void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
  void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
  void applicationCommandListChanged() override {}
  void timerCallback() override;
  void MainOrSubPanelChanged(const ControlPanelStatus& status) override;

  // 122880 ticks, 32 measures of 4/4: the granule of the horizontal total range.
  static constexpr double kTotalGranule = 122880.0;

  Singer& singer_;
  juce::ApplicationCommandManager& command_manager_;
  AbstractPanelController& panel_controller_;
  const PluginStatus& plugin_status_;
  ControlPanelStatus& control_panel_status_;
  const bool effect_;
  MainPanelStatus main_panel_status_;
  // The process's map of every track's notes, the one the singer publishes into.
  juce::SharedResourcePointer<AllTrackNotesMap> all_track_notes_map_;
  MusicalSymbolPanel symbol_panel_;
  PianoKeys piano_keys_;
  PianoRollBackground background_;
  NoteLabelSequence note_editor_;
  OtherTrackNotesPanel other_notes_;
  DurationPanel timing_lane_;
  AcousticFeaturePanel c0_lane_;
  AcousticFeaturePanel log_f0_lane_;
  VibratoPanel vibrato_lane_;
  AcousticFeaturePanel alpha_lane_;
  AcousticFeaturePanel husky_lane_;
  LogF0WithVibratoPanel overlay_;
  CollectiveSelectionPanel bulk_panel_;
  PlayPositionPanel play_line_;
  juce::ScrollBar horizontal_scroll_{false};
  juce::ScrollBar vertical_scroll_{true};
  ScaleBar horizontal_zoom_;
  ScaleBar vertical_zoom_;
  ScaleBarButton zoom_in_horizontal_{true};
  ScaleBarButton zoom_out_horizontal_{false};
  ScaleBarButton zoom_in_vertical_{true};
  ScaleBarButton zoom_out_vertical_{false};
  bool need_auto_scroll_ = true;
  int auto_scroll_mode_ = 0;
  bool wheel_directions_[3] = {false, false, false};
  juce::SharedResourcePointer<Clipboard>& clipboard_;
  double horizontal_speed_ = 0.0;
  double vertical_speed_ = 0.0;
  std::optional<juce::Point<float>> drag_anchor_;
  bool drag_vertical_ = false;
  bool drag_axis_locked_ = false;

 private:
  // The six adjustment lanes, in the order timing, C0, log F0, vibrato, alpha, huskiness.
  std::vector<BasePanel*> AdjustmentLanes();
  bool IsEditable() const;
  double PlayTime() const;
  int PlayState() const;
  int VisibleMarkLaneCount() const;
  bool OnSymbolPanel(const juce::Component* component) const;
  // Moves a bar's visible start, kept inside its total range; listeners hear of a change at once.
  static void ShiftBar(juce::ScrollBar& bar, double delta);
  void RecomputeHorizontalLimits();
  void ReadSettings();
  void AutoScrollDrag(const juce::MouseEvent& e);
  void RulerDrag(const juce::MouseEvent& e);
  void RunCommand(int id);
  // Bulk edits of the note editor and the bulk-selection layer keep the tempo marks while the host owns them.
  void ApplyHostTempoLock();
};
