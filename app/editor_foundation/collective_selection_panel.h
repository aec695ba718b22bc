#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/score.h"
#include "app/editor_foundation/clipped_field.h"
#include "app/editor_foundation/main_panel_status.h"
#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/dw_singer_wrapper.h"

// The transparent layer over the lanes that shows the bulk range, a tick range over every parameter of the
// track, and turns the lanes' presses and drags with the Bulk Selection Tool into that range, snapped to the
// grid and to note boundaries. Its cut, copy, paste, delete and select-all act on everything of the track inside
// that range through the track's wrapper. Message thread only.
class CollectiveSelectionPanel : public juce::Component,
                                 public ClippedField,
                                 public MainPanelStatus::CollectiveSelectedRangeListener {
 public:
  // Mixed into every lane; forwards the lane's presses and drags to the panel once the main panel has set it.
  class RangeSelector {
   public:
    void UpdateCollectiveSelectedRangeWithMouseDown(const juce::MouseEvent& e);
    void UpdateCollectiveSelectedRangeWithMouseDrag(const juce::MouseEvent& e);

    CollectiveSelectionPanel* collective_selection_panel_ = nullptr;
  };

  // The clipboard source id of a bulk clip.
  static constexpr int CLIP_SOURCE_ID = 21;

  CollectiveSelectionPanel(DWSingerWrapper& wrapper, const Score& score, const ControlPanelStatus& controlStatus,
                           MainPanelStatus& mainStatus, bool editable);

  // A clip of the bulk range goes to the clipboard only when the range held something.
  void CutData(Clipboard& clipboard) override;
  void CopyData(Clipboard& clipboard) override;
  // Writes a bulk clip so that its range starts at `seconds`; the bulk range stays.
  void PasteData(Clipboard& clipboard, double seconds) override;
  // Empties the bulk range in every parameter of the track; the range stays.
  void DeleteData() override;
  // Selects from the start to the song's end; (0, 0) when the end is unknown.
  void SelectAllData() override;

  // The tick under p.x snapped to the grid (when `quantise`) and to the nearest boundary of the notes around it.
  double GetScoreBasedPosition(juce::Point<float> p, bool quantise) const;

  void CollectiveSelectedRangeChanged(const juce::Range<int>& range) override;
  void paint(juce::Graphics& g) override;

  // False while the host records.
  bool editable_;
  // Whether bulk deletes and pastes leave the tempo marks of the range alone: the host owns the tempo.
  bool keep_tempo_ = false;

 private:
  static constexpr int kBulkSelectionTool = 1;

  void PressAt(const juce::MouseEvent& e);
  void DragTo(const juce::MouseEvent& e);
  // Whether a press or drag may change the range at all.
  bool Accepts(const juce::MouseEvent& e) const;
  int SnappedTick(const juce::MouseEvent& e);
  // The x of a tick; false while the view or the panel has no extent.
  bool TickToX(int tick, double& x) const;

  DWSingerWrapper& wrapper_;
  const Score& score_;
  const ControlPanelStatus& control_panel_status_;
  MainPanelStatus& main_panel_status_;
  // The range fixed by the last plain press; shift-presses and drags extend from it.
  juce::Range<int> anchor_{0, 0};
  // Set by a press with the command key: the band stays hidden until the next press without it.
  bool hidden_by_command_press_ = false;
};
