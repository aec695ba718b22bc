#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/score.h"
#include "app/editor_foundation/clipped_field.h"
#include "app/editor_foundation/collective_selection_panel.h"
#include "app/editor_foundation/custom_mouse_cursor.h"
#include "app/editor_foundation/main_panel_status.h"
#include "app/wrapper/control_panel_status.h"

// The base of every editing lane: the shared time axis, quantisation, tool cursors and edit commands. Concrete
// lanes implement the edit commands. Message thread only.
class BasePanel : public juce::Component,
                  public juce::SettableTooltipClient,
                  public juce::ChangeBroadcaster,
                  public ClippedField,
                  public CustomMouseCursor,
                  public CollectiveSelectionPanel::RangeSelector {
 public:
  BasePanel(const Score& score, bool editable, double playPositionSeconds, const ControlPanelStatus& controlStatus,
            MainPanelStatus& mainStatus);

  virtual void SetEditable(bool editable);
  bool IsEditable() const { return editable_; }
  // Drops the lane's own selected range.
  virtual void ClearSelectedState();
  // Positions snap to the grid unless Option (alt) is held.
  virtual bool ShouldBeQuantize(const juce::MouseEvent& e) const;
  // (tick under p.x, 0); lanes with a value axis fill the second coordinate.
  virtual juce::Point<double> GetScoreBasedPosition(juce::Point<float> p, bool quantize) const;
  // Pixels per value unit; 0 for a lane without a value axis.
  virtual double GetIntervalY() const;

  // Shades the lane's own selected range over `height` and marks its ends that lie inside the lane.
  void PaintSelectedRange(juce::Graphics& g, int height, int unused);

  // The x of tick t on the current display range; false when the range or the lane has no extent.
  bool TickToX(double tick, double& x) const;

 protected:
  const Score& score_;
  const ControlPanelStatus& control_panel_status_;
  MainPanelStatus& main_panel_status_;
  juce::Point<double> last_press_position_{0.0, 0.0};
  juce::Range<int> selected_range_{-1, -1};
  bool editable_;
};
