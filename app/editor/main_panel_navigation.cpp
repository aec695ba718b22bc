/*
 * Moves and zooms the visible part of the score and keeps it in step with playback. The two scroll
 * bars hold the current view; drags, wheel, pinch and playback change a bar or a zoom value with a
 * notification, and UpdateDisplayRange then works out the visible length from the zoom and stores
 * the result in main_panel_status_. Drags on the symbol panel pan or zoom directly, while other
 * drags only set speeds, which a timer turns into movement until they are zero again.
 */
#include <algorithm>
#include <cmath>

#include "app/editor/main_panel.h"
#include "app/lanes/vibrato_block.h"
#include "app/symbols/mark_label.h"

namespace {

constexpr double kHorizontalZoomInterval = 0.1;
constexpr double kVerticalZoomInterval = 0.001;
constexpr float kEdgeMargin = 25.0f;
// Turns pixels past the edge margin into movement per timer tick: 30 pixels at a step size of 50
// give 30 * 50 / 375 = 4.
constexpr double kSpeedDivisor = 375.0;
constexpr int kAutoScrollPeriodMs = 100;
constexpr double kTinyDelta = 2.220446e-16;
// This left strip of the symbol panel does not count as a place from which a drag can auto-scroll.
constexpr int kHeaderWidth = 78;

// A zoom value exactly on its bar's interval: the bar's snapping leaves rounding residue (5.000000000000001) that
// would cut a tick off the visible length.
double OnInterval(double value, double interval) { return std::round(value / interval) * interval; }

}  // namespace

// Recomputes one bar's limits and view from its zoom value, keeping the centre of the view where
// it was. The bar is written without notifications, because scrollBarMoved calls this method and
// would otherwise call it again.
void MainPanel::UpdateDisplayRange(bool horizontal) {
  juce::ScrollBar& bar = horizontal ? horizontal_scroll_ : vertical_scroll_;
  juce::Range<double> total = bar.getRangeLimit();
  const juce::Range<double> visible = bar.getCurrentRange();
  // When the view touches the end, the range grows by at least 3840 ticks, so horizontal scrolling
  // can go on past the old end.
  if (horizontal && total.getEnd() == visible.getEnd())
    total.setEnd(std::max(total.getStart(), total.getEnd() + std::max(visible.getLength(), 3840.0)));

  double length = 0.0;
  if (horizontal) {
    // Visible ticks grow with the width and shrink with the zoom: a 1920 pixel wide background at
    // zoom 1 shows kTotalGranule ticks, at zoom 4 a quarter of them.
    length = background_.getWidth() * kTotalGranule / 1920.0 / OnInterval(horizontal_zoom_.getValue(), kHorizontalZoomInterval);
    // A view longer than the song grows the range, so that the song can be placed anywhere in it.
    if (length > total.getLength()) total.setEnd(total.getEnd() + length);
  } else {
    // The vertical range never grows: a view longer than it shows all of it.
    length = OnInterval(vertical_zoom_.getValue(), kVerticalZoomInterval) * background_.getHeight() *
             total.getLength() / 1080.0;
  }
  bar.setRangeLimits(total, juce::dontSendNotification);
  // Half of the change in length goes to each side. A view from 1000 to 3000 that shrinks to 1000
  // ticks starts at 1500 and ends at 2500; constrainRange then shifts it back inside the limits if
  // needed.
  const double start = visible.getStart() + (visible.getLength() - length) / 2.0;
  const juce::Range<double> shown = total.constrainRange({start, start + length});
  bar.setCurrentRange(shown, juce::dontSendNotification);
  // One step is 5 % of the view, and AutoScrollDrag builds its speed on it, so auto-scrolling
  // slows down as the view zooms in.
  bar.setSingleStepSize(shown.getLength() * 0.05);

  if (horizontal) {
    const juce::Range<double> now = bar.getCurrentRange();
    main_panel_status_.display_start_ = static_cast<int>(now.getStart());
    main_panel_status_.display_end_ = std::max(static_cast<int>(now.getEnd()), static_cast<int>(now.getStart()));
  } else {
    main_panel_status_.vertical_view_lo_ = bar.getCurrentRange().getStart();
    main_panel_status_.vertical_view_hi_ = bar.getCurrentRange().getEnd();
  }

  note_editor_.UpdatePositionAndSizeOfNote();
  if (vibrato_lane_.edit_mode() == 0) vibrato_lane_.simple_panel().UpdatePosition();
  symbol_panel_.UpdateDisplayRange();
  repaint();
}

// Even a plain move passes through UpdateDisplayRange, which extends the range at its end and
// refreshes the stored display limits.
void MainPanel::scrollBarMoved(juce::ScrollBar* bar, double) {
  if (bar == &horizontal_scroll_) UpdateDisplayRange(true);
  if (bar == &vertical_scroll_) UpdateDisplayRange(false);
}

// Clamps the move to the bar's limits and stays silent when the view is already there, which
// avoids a needless refresh on each timer tick.
void MainPanel::ShiftBar(juce::ScrollBar& bar, double delta) {
  if (delta == 0.0) return;
  const juce::Range<double> visible = bar.getCurrentRange();
  const juce::Range<double> moved = bar.getRangeLimit().constrainRange(visible + delta);
  if (moved != visible) bar.setCurrentRange(moved, juce::sendNotificationSync);
}

void MainPanel::MoveDisplayArea(double ticks, double vertical) {
  ShiftBar(horizontal_scroll_, ticks);
  ShiftBar(vertical_scroll_, vertical);
}

bool MainPanel::OnSymbolPanel(const juce::Component* component) const {
  return component == &symbol_panel_ || symbol_panel_.isParentOf(component);
}

void MainPanel::mouseDown(const juce::MouseEvent& e) {
  drag_anchor_.reset();
  drag_axis_locked_ = false;
  drag_vertical_ = false;
  // Only a press on the symbol panel outside a mark label sets an anchor, and without one
  // RulerDrag does nothing.
  if (OnSymbolPanel(e.eventComponent) && dynamic_cast<MarkLabel*>(e.eventComponent) == nullptr)
    drag_anchor_ = e.getEventRelativeTo(this).position;
}

void MainPanel::mouseDrag(const juce::MouseEvent& e) {
  if (!e.mouseWasDraggedSinceMouseDown()) return;
  // A drag that starts on a vibrato block neither pans nor auto-scrolls.
  if (dynamic_cast<VibratoBlock*>(e.eventComponent) != nullptr) return;
  if (OnSymbolPanel(e.eventComponent) && dynamic_cast<MarkLabel*>(e.eventComponent) == nullptr)
    RulerDrag(e);
  else
    AutoScrollDrag(e);
}

void MainPanel::RulerDrag(const juce::MouseEvent& e) {
  if (!drag_anchor_.has_value()) return;
  const juce::Point<float> point = e.getEventRelativeTo(this).position;
  const juce::Point<float> d = point - *drag_anchor_;
  // The first drag event decides between zooming and panning, and the choice holds until the
  // button is released, so a wavering hand cannot switch between them.
  if (!drag_axis_locked_) {
    drag_vertical_ = std::abs(d.y) > std::abs(d.x);
    drag_axis_locked_ = true;
  }
  if (drag_vertical_) {
    // Dragging down by 10 pixels adds 10 * 0.1 = 1 to the zoom.
    horizontal_zoom_.setValue(horizontal_zoom_.getValue() + d.y * kHorizontalZoomInterval,
                              juce::sendNotificationSync);
  } else if (symbol_panel_.getWidth() > 0) {
    const double range = main_panel_status_.display_end_ - main_panel_status_.display_start_;
    // The minus sign makes the score follow the pointer: 30 pixels to the right on a 600 pixel
    // wide panel showing 19200 ticks move the view back by 960.
    const double ticks = -std::round(d.x * range / symbol_panel_.getWidth());
    horizontal_scroll_.setCurrentRangeStart(horizontal_scroll_.getCurrentRangeStart() + ticks,
                                            juce::sendNotificationSync);
  }
  // Each event measures from the previous one, so movement is not counted twice.
  drag_anchor_ = point;
}

void MainPanel::AutoScrollDrag(const juce::MouseEvent& e) {
  // Speeds are worked out afresh for each event, so bringing the pointer back from the edge ends
  // the scrolling.
  horizontal_speed_ = 0.0;
  vertical_speed_ = 0.0;
  const juce::MouseEvent local = e.getEventRelativeTo(this);
  const juce::Rectangle<float> lanes = background_.getBounds().toFloat();
  const juce::Rectangle<float> marks = symbol_panel_.getBounds().withTrimmedLeft(kHeaderWidth).toFloat();
  const juce::Point<float> p = local.position;
  const juce::Point<float> q = local.mouseDownPosition;
  const bool fromLanes = lanes.contains(q);
  if (fromLanes || marks.contains(q)) {
    const double step = horizontal_scroll_.getSingleStepSize();
    // Besides being near the edge, the pointer must have moved towards it since the press;
    // otherwise a drag begun inside the margin would scroll at once. The left branch gives a
    // negative speed.
    if (p.x > lanes.getRight() - kEdgeMargin && p.x > q.x)
      horizontal_speed_ = (p.x - (lanes.getRight() - kEdgeMargin)) * step / kSpeedDivisor;
    else if (p.x < lanes.getX() + kEdgeMargin && p.x < q.x)
      horizontal_speed_ = (p.x - (lanes.getX() + kEdgeMargin)) * step / kSpeedDivisor;
  }
  const int m = control_panel_status_.main_panel_;
  // Vertical scrolling is limited to the note editor (-1) and the log F0 lane (8).
  if (fromLanes && (m == -1 || m == 8)) {
    const double step = vertical_scroll_.getSingleStepSize();
    if (p.y > lanes.getBottom() - kEdgeMargin && p.y > q.y)
      vertical_speed_ = (p.y - (lanes.getBottom() - kEdgeMargin)) * step / kSpeedDivisor;
    else if (p.y < lanes.getY() + kEdgeMargin && p.y < q.y)
      vertical_speed_ = (p.y - (lanes.getY() + kEdgeMargin)) * step / kSpeedDivisor;
  }
  // Starting a running timer again resets its countdown, so steady dragging could hold back the
  // callback.
  if (!isTimerRunning()) startTimer(kAutoScrollPeriodMs);
}

void MainPanel::timerCallback() {
  if (horizontal_speed_ == 0.0 && vertical_speed_ == 0.0) {
    stopTimer();
    return;
  }
  MoveDisplayArea(horizontal_speed_, vertical_speed_);
}

// Without the command modifier the wheel scrolls, with it the wheel zooms. Shift, or a pointer
// over the symbol panel or the horizontal bar, turns a vertical wheel movement into a horizontal
// action.
void MainPanel::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
  const juce::MouseEvent local = e.getEventRelativeTo(this);
  if (!getLocalBounds().toFloat().contains(local.position)) return;
  if (horizontal_zoom_.getBounds().toFloat().contains(local.position) ||
      vertical_zoom_.getBounds().toFloat().contains(local.position))
    return;
  const double dx = wheel.deltaX;
  const double dy = wheel.deltaY;
  const bool tinyX = std::abs(dx) <= kTinyDelta;
  const bool tinyY = std::abs(dy) <= kTinyDelta;
  const bool hArea = symbol_panel_.getBounds().toFloat().contains(local.position) ||
                     horizontal_scroll_.getBounds().toFloat().contains(local.position);
  const bool shift = e.mods.isShiftDown();
  // The first direction setting reverses only vertical wheel movement used for horizontal
  // scrolling; a true horizontal delta keeps its sign.
  const double sigma = wheel_directions_[0] ? -1.0 : 1.0;
  const auto scrollH = [this](double ticks) {
    horizontal_scroll_.setCurrentRangeStart(horizontal_scroll_.getCurrentRangeStart() + ticks,
                                            juce::sendNotificationSync);
  };
  const auto scrollV = [this](double amount) {
    vertical_scroll_.setCurrentRangeStart(vertical_scroll_.getCurrentRangeStart() + amount,
                                          juce::sendNotificationSync);
  };

  if (!e.mods.isCommandDown()) {
    if (!tinyX && !tinyY && hArea) {
      // Only the stronger axis counts here, so a slanted gesture is not added up: deltas of 0.1
      // and 0.3 scroll by -960 * 0.3 = -288 ticks when the direction is not reversed.
      scrollH(-960.0 * (std::abs(dy) < std::abs(dx) ? dx : sigma * dy));
    } else if (!tinyX && !tinyY) {
      scrollH(-960.0 * dx);
      scrollV(-0.01 * dy);
    } else if (!tinyX) {
      scrollH(-960.0 * dx);
    } else if (shift || hArea) {
      scrollH(-960.0 * sigma * dy);
    } else {
      scrollV(-0.01 * dy);
    }
    return;
  }
  // The zoom controls handle the wheel themselves, so they get a copy whose sign can be flipped
  // without touching the original event.
  juce::MouseWheelDetails forwarded = wheel;
  if (!tinyX) {
    horizontal_zoom_.mouseWheelMove(e.getEventRelativeTo(&horizontal_zoom_), forwarded);
  } else if (shift || hArea) {
    if (wheel_directions_[1]) forwarded.deltaY = -forwarded.deltaY;
    horizontal_zoom_.mouseWheelMove(e.getEventRelativeTo(&horizontal_zoom_), forwarded);
  } else {
    // The test is the inverse of the horizontal one because the vertical value runs the other way:
    // a larger one shows more of the range.
    if (!wheel_directions_[2]) forwarded.deltaY = -forwarded.deltaY;
    vertical_zoom_.mouseWheelMove(e.getEventRelativeTo(&vertical_zoom_), forwarded);
  }
}

// Spreading the fingers zooms in on either axis. At a scale factor of 1.2 the horizontal value
// rises by 2, while over the piano keys the vertical one falls by 0.02.
void MainPanel::mouseMagnify(const juce::MouseEvent& e, float scaleFactor) {
  const juce::Point<float> p = e.getEventRelativeTo(this).position;
  if (piano_keys_.getBounds().toFloat().contains(p))
    vertical_zoom_.setValue(vertical_zoom_.getValue() + (1.0 - scaleFactor) * kVerticalZoomInterval * 100.0,
                            juce::sendNotificationSync);
  else
    horizontal_zoom_.setValue(horizontal_zoom_.getValue() + (1.0 - scaleFactor) * kHorizontalZoomInterval * -100.0,
                              juce::sendNotificationSync);
}

// Brings the view and the play line to the current play position. Outside playback, or with
// following switched off, the view moves only when force is set.
void MainPanel::UpdateInfoPanelStatus(bool force) {
  // The singer keeps no tempo of its own for host recording, so the score's tempo serves every play state.
  const double seconds = PlayTime();
  const int tick = singer_.GetScore().tempo_track_->SecondsToTicks(seconds);
  const int state = PlayState();
  const juce::Range<double> visible = horizontal_scroll_.getCurrentRange();
  const auto pageRule = [&] {
    // Turns the page 20 ticks before the edge: with 0 to 3840 visible, tick 3821 makes the view
    // start at 3821.
    if (tick > visible.getEnd() - 20 || tick < visible.getStart())
      horizontal_scroll_.setCurrentRange(horizontal_scroll_.getRangeLimit().constrainRange(visible.movedToStartAt(tick)),
                                         juce::sendNotificationSync);
  };
  if (need_auto_scroll_ && (state == PluginStatus::HOST_PLAYING || state == PluginStatus::EDITOR_PLAYING)) {
    if (auto_scroll_mode_ != 0) {
      // Keeps the play position in the middle of the view, except near the song's start, where the
      // view cannot begin before 0.
      const double start = std::max(tick - visible.getLength() / 2.0, 0.0);
      const juce::Range<double> moved = horizontal_scroll_.getRangeLimit().constrainRange(visible.movedToStartAt(start));
      if (moved != visible) horizontal_scroll_.setCurrentRange(moved, juce::sendNotificationSync);
    } else {
      pageRule();
    }
  } else if (force) {
    pageRule();
  }

  for (ClippedField* field : std::initializer_list<ClippedField*>{
           &symbol_panel_, &note_editor_, &timing_lane_, &c0_lane_, &log_f0_lane_, &alpha_lane_, &husky_lane_,
           &vibrato_lane_, &overlay_, &bulk_panel_})
    field->play_position_seconds_ = seconds;
  // Compared in ticks, so updates that fall within the same tick do not repaint the line.
  if (play_line_.play_position_ != tick) {
    play_line_.play_position_ = tick;
    play_line_.repaint();
  }
}
