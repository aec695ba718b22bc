/*
 * Gives the editing lanes one horizontal mapping between ticks and pixels, taken from the shared
 * display range, so lanes of equal width stay aligned. GetScoreBasedPosition goes from pixel to
 * tick with optional snapping, TickToX goes back, and PaintSelectedRange uses the latter to draw
 * the selection. The display range is read afresh on each call and not cached.
 */
#include "app/editor_foundation/base_panel.h"

#include <algorithm>
#include <cmath>

// The score and both status objects are held by reference and must outlive the lane.
BasePanel::BasePanel(const Score& score, bool editable, double playPositionSeconds,
                     const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus)
    : ClippedField(playPositionSeconds),
      score_(score),
      control_panel_status_(controlStatus),
      main_panel_status_(mainStatus),
      editable_(editable) {}

void BasePanel::SetEditable(bool editable) { editable_ = editable; }

void BasePanel::ClearSelectedState() {
  // Equal ends make the range empty, so PaintSelectedRange returns before it draws anything.
  selected_range_ = {-1, -1};
  repaint();
}

bool BasePanel::ShouldBeQuantize(const juce::MouseEvent& e) const { return !e.mods.isAltDown(); }

juce::Point<double> BasePanel::GetScoreBasedPosition(juce::Point<float> p, bool quantize) const {
  const int start = main_panel_status_.display_start_;
  const int span = main_panel_status_.display_end_ - start;
  const int width = getWidth();
  // Before the first layout the view or the lane has no extent; the view start is the only sound answer.
  if (span <= 0 || width <= 0) return {static_cast<double>(start), 0.0};
  // Keeps a drag beyond the lane's edge inside the view: with ticks 0 to 1920 over 960 pixels, x =
  // 1000 gives 1920.
  const double x = std::clamp(static_cast<double>(p.x), 0.0, static_cast<double>(width));
  double tick = start + x * span / width;
  if (quantize) {
    const int length = control_panel_status_.quantization_.ticks;
    // A length of 0 would divide by zero below; a unit of 1 rounds to whole ticks instead.
    const double unit = length == 0 ? 1.0 : static_cast<double>(length);
    // With a unit of 120, tick 170 goes to 120 and tick 190 to 240. The result can lie up to half
    // a unit outside the view.
    tick = std::trunc(unit * std::round(tick / unit));
  }
  return {tick, 0.0};
}

double BasePanel::GetIntervalY() const { return 0.0; }

bool BasePanel::TickToX(double tick, double& x) const {
  const int start = main_panel_status_.display_start_;
  const int span = main_panel_status_.display_end_ - start;
  if (span <= 0 || getWidth() <= 0) return false;
  // Not clamped: a tick outside the view gives an x outside the lane, which callers have to clip.
  x = (tick - start) * getWidth() / span;
  return true;
}

void BasePanel::PaintSelectedRange(juce::Graphics& g, int height, int) {
  double start = 0.0;
  double end = 0.0;
  if (!TickToX(selected_range_.getStart(), start) || !TickToX(selected_range_.getEnd(), end)) return;
  const float width = static_cast<float>(getWidth());
  const float x1 = static_cast<float>(start);
  const float x2 = static_cast<float>(end);
  const float left = std::max(x1, 0.0f);
  const float right = std::min(x2, width);
  if (right <= left) return;
  const float h = static_cast<float>(height);
  g.setColour(juce::Colours::darkgrey.withAlpha(static_cast<juce::uint8>(0x80)));
  g.fillRect(left - 0.5f, 0.0f, right - left, h);
  g.setColour(juce::Colours::black);
  if (x1 > 0.0f && x1 < width) g.fillRect(x1 - 0.5f, 0.0f, 1.0f, h);
  if (x2 > 0.0f && x2 < width) g.fillRect(x2 - 0.5f, 0.0f, 1.0f, h);
}
