#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/score.h"
#include "app/editor/main_panel_status.h"
#include "app/wrapper/control_panel_status.h"

// The transparent layer over the lanes that shows the bulk range, a tick range over every parameter of the
// track, and turns the lanes' presses and drags with the Bulk Selection Tool into that range, snapped to the
// grid and to note boundaries. Message thread only.
class CollectiveSelectionPanel : public juce::Component, public MainPanelStatus::CollectiveSelectedRangeListener {
 public:
  // Mixed into every lane; forwards the lane's presses and drags to the panel once the main panel has set it.
  class RangeSelector {
   public:
    void UpdateCollectiveSelectedRangeWithMouseDown(const juce::MouseEvent& e);
    void UpdateCollectiveSelectedRangeWithMouseDrag(const juce::MouseEvent& e);

    CollectiveSelectionPanel* collective_selection_panel_ = nullptr;
  };

  CollectiveSelectionPanel(const Score& score, const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
                           bool editable);

  // The tick under p.x snapped to the grid (when `quantise`) and to the nearest boundary of the notes around it.
  double GetScoreBasedPosition(juce::Point<float> p, bool quantise) const;

  void CollectiveSelectedRangeChanged(const juce::Range<int>& range) override;
  void paint(juce::Graphics& g) override;

  // False while the host records.
  bool editable_;

 private:
  static constexpr int kBulkSelectionTool = 1;

  void PressAt(const juce::MouseEvent& e);
  void DragTo(const juce::MouseEvent& e);
  // Whether a press or drag may change the range at all.
  bool Accepts(const juce::MouseEvent& e) const;
  int SnappedTick(const juce::MouseEvent& e);
  // The x of a tick; false while the view or the panel has no extent.
  bool TickToX(int tick, double& x) const;

  const Score& score_;
  const ControlPanelStatus& control_panel_status_;
  MainPanelStatus& main_panel_status_;
  // The range fixed by the last plain press; shift-presses and drags extend from it.
  juce::Range<int> anchor_{0, 0};
  // Set by a press with the command key: the band stays hidden until the next press without it.
  bool hidden_by_command_press_ = false;
};
