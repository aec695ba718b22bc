/*
 * Maps pixels to seconds and back with start_time_ and time_scale_rate_, and builds the ruler's
 * drawing and mouse handling on that mapping. A press sets editing_, drags move loop_start_x_ and
 * loop_end_x_ in pixels, and the release turns them into seconds for the play control. While
 * editing_ is set the markers follow those pixels, otherwise the engine's loop range. Second ticks
 * are drawn here, whereas bars are left to the track control. TimeOf divides by the rate, so the
 * rate must not be zero.
 */
#include "standalone/arrangement/time_axis_component.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/editor_foundation/zelbrook_styles.h"

namespace {

constexpr int kBackgroundColourId = 16;
constexpr int kMarkerWidth = 10;
constexpr int kMarkerHeight = 15;

}  // namespace

TimeAxisComponent::LoopMarker::LoopMarker(bool isStart) : is_start_(isStart) {
  setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void TimeAxisComponent::LoopMarker::paint(juce::Graphics& g) {
  const float w = static_cast<float>(getWidth());
  const float h = static_cast<float>(getHeight());
  g.fillAll(juce::Colours::transparentBlack);
  g.setColour(juce::Colours::grey);
  g.fillRect(0.0f, 0.0f, w, 5.0f);
  juce::Path triangle;
  // The tip sits on the edge that marks the boundary: in a 10 by 15 marker it is at (0, 15) for
  // the start and at (10, 15) for the end.
  triangle.addTriangle(0.0f, 5.0f, w, 5.0f, is_start_ ? 0.0f : w, h);
  g.fillPath(triangle);
}

TimeAxisComponent::TimeAxisComponent(IPlayControl& playControl, ITrackControl& trackControl, int* gridMode,
                                     MessageBoxes& boxes)
    : play_control_(playControl), track_control_(trackControl), boxes_(boxes), grid_mode_(gridMode) {
  for (LoopMarker* marker : {&loop_start_marker_, &loop_end_marker_}) {
    addAndMakeVisible(*marker);
    // Presses on a marker thus reach the ruler's own mouse methods, with eventComponent telling
    // which marker was hit and positions relative to that marker.
    marker->addMouseListener(this, true);
  }
}

TimeAxisComponent::~TimeAxisComponent() {
  loop_start_marker_.removeMouseListener(this);
  loop_end_marker_.removeMouseListener(this);
}

// From 2 px/s upwards the steps keep labels at least 50 pixels apart, the width paint gives each
// label: 5 px/s with 10 s, 50 px/s with 1 s and 500 px/s with 0.1 s all give exactly 50. A rate
// equal to a limit takes the finer step.
double TimeAxisComponent::GridInterval(double rate) {
  if (rate < 2.0) return 60.0;
  if (rate < 5.0) return 30.0;
  if (rate < 15.0) return 10.0;
  if (rate < 50.0) return 5.0;
  if (rate < 200.0) return 1.0;
  if (rate < 500.0) return 0.5;
  return 0.1;
}

juce::String TimeAxisComponent::TickLabel(double seconds, double rate) {
  // Rounding to tenths before splitting lets a carry reach the minutes: 59.96 s becomes 600 tenths
  // and reads "1:00", never "0:60". 75.5 s becomes 755 tenths, so 1 minute, 15 seconds and 5
  // tenths.
  const long long tenths = std::llround(seconds * 10.0);
  const long long minutes = tenths / 600;
  const long long wholeSeconds = tenths / 10 - 60 * minutes;
  const long long tenth = tenths % 10;
  if (rate < 200.0)
    return juce::String::formatted("%d:%02d", static_cast<int>(minutes), static_cast<int>(wholeSeconds));
  return juce::String::formatted("%d:%02d.%01d", static_cast<int>(minutes), static_cast<int>(wholeSeconds),
                                 static_cast<int>(tenth));
}

std::vector<TimeAxisComponent::Tick> TimeAxisComponent::SecondsTicks(double startSeconds, double rate, int width) {
  std::vector<Tick> ticks;
  // A rate of zero or less has no visible time span and would break the division below.
  if (rate <= 0.0) return ticks;
  const double interval = GridInterval(rate);
  const double end = startSeconds + width / rate;
  // Rounding down starts at or before the left edge, so a tick half scrolled out is still drawn.
  // With start 12.5, rate 100 and width 300 the ticks are 12, 13, 14 and 15 s at x -50, 50, 150
  // and 250.
  const double first = std::floor(startSeconds / interval);
  // Each tick's time comes from its own index, so labels far along the ruler carry no summed rounding.
  for (double i = 0.0;; i += 1.0) {
    const double t = (first + i) * interval;
    if (t >= end) break;
    ticks.push_back({t, static_cast<int>((t - startSeconds) * rate), TickLabel(t, rate)});
  }
  return ticks;
}

void TimeAxisComponent::UpdateLoopMarkerPosition() {
  const juce::Range<double> loop = play_control_.GetLoopRange();
  const int startX = editing_ ? loop_start_x_ : XOf(loop.getStart());
  const int endX = editing_ ? loop_end_x_ : XOf(loop.getEnd());
  loop_start_marker_.setBounds(startX, 0, kMarkerWidth, kMarkerHeight);
  // The end marker lies left of its boundary, the start marker right of it. A loop from 2 to 4 s
  // at 100 px/s from time 0 puts them at 200 to 210 and 390 to 400.
  loop_end_marker_.setBounds(endX - kMarkerWidth, 0, kMarkerWidth, kMarkerHeight);
}

juce::PopupMenu TimeAxisComponent::CreateGridMenu() const {
  juce::PopupMenu menu;
  menu.addItem(1, TRANS("Seconds"), true, *grid_mode_ == kSecondsMode);
  menu.addItem(2, TRANS("Bars"), true, *grid_mode_ == kBarsMode);
  return menu;
}

void TimeAxisComponent::mouseDown(const juce::MouseEvent& e) {
  loop_start_x_ = -1;
  loop_end_x_ = -1;
  // A menu press starts no edit; the menu itself opens in mouseUp.
  if (e.mods.isPopupMenu()) return;
  editing_ = true;
  if (e.eventComponent == this) {
    const juce::Point<int> p = e.getMouseDownPosition();
    if (InLoopStrip(p)) {
      const double v = TimeOf(p.x);
      // The old loop is replaced at the press by an empty one at that time, even if no drag
      // follows.
      play_control_.SetLoopRange({v, v});
      loop_start_x_ = p.x;
      loop_end_x_ = p.x;
      UpdateLoopMarkerPosition();
    }
  } else if (e.eventComponent == &loop_start_marker_ || e.eventComponent == &loop_end_marker_) {
    // Both ends are loaded because a drag moves just one of them, and the release writes both.
    const juce::Range<double> loop = play_control_.GetLoopRange();
    loop_start_x_ = XOf(loop.getStart());
    loop_end_x_ = XOf(loop.getEnd());
  }
}

void TimeAxisComponent::mouseDrag(const juce::MouseEvent& e) {
  if (!e.mouseWasDraggedSinceMouseDown() || e.mods.isPopupMenu()) return;
  // Positions arrive relative to the pressed component, so a marker's must be converted to the
  // ruler's.
  const int x = e.getEventRelativeTo(this).getPosition().x;
  if (e.eventComponent == &loop_start_marker_) {
    loop_start_x_ = x;
    UpdateLoopMarkerPosition();
  } else if (e.eventComponent == &loop_end_marker_) {
    loop_end_x_ = x;
    UpdateLoopMarkerPosition();
  } else if (e.eventComponent == this) {
    const juce::Point<int> press = e.getMouseDownPosition();
    if (InLoopStrip(press)) {
      // Ordering the ends allows a drag to the left: a press at 120 dragged to 80 gives 80 to 120.
      loop_start_x_ = std::min(press.x, x);
      loop_end_x_ = std::max(press.x, x);
      UpdateLoopMarkerPosition();
    } else {
      play_control_.SetPlayPosition(TimeOf(x));
    }
  }
  repaint();
}

void TimeAxisComponent::mouseUp(const juce::MouseEvent& e) {
  if (e.mods.isPopupMenu()) {
    editing_ = false;
    boxes_.ShowMenu(CreateGridMenu(), [ruler = juce::Component::SafePointer<TimeAxisComponent>(this)](int chosen) {
      // The choice may come after the ruler is gone, and 0 means the menu was dismissed.
      if (ruler == nullptr || chosen == 0) return;
      *ruler->grid_mode_ = chosen == 1 ? kSecondsMode : kBarsMode;
      // The parent is repainted too, since the grid mode is shared with the timeline.
      if (juce::Component* parent = ruler->getParentComponent()) parent->repaint();
      ruler->repaint();
    });
    return;
  }
  const bool onMarker = e.eventComponent == &loop_start_marker_ || e.eventComponent == &loop_end_marker_;
  const bool loopEdit = e.mouseWasDraggedSinceMouseDown() &&
                        (onMarker || (e.eventComponent == this && InLoopStrip(e.getMouseDownPosition())));
  // Must be cleared before UpdateLoopMarkerPosition below, so that the markers are placed from the
  // range the engine now holds.
  editing_ = false;
  if (loopEdit) {
    // A marker dragged past the other one leaves the ends crossed; swapping them makes a valid
    // range.
    if (loop_start_x_ > loop_end_x_) std::swap(loop_start_x_, loop_end_x_);
    // Times left of zero are cut to 0: x = -50 with start 0 at 100 px/s would be -0.5 s.
    const double start = std::max(start_time_ + loop_start_x_ / time_scale_rate_, 0.0);
    const double end = std::max(start_time_ + loop_end_x_ / time_scale_rate_, 0.0);
    play_control_.SetLoopRange({start, std::max(end, start)});
    play_control_.SetPlayPosition(start);
    UpdateLoopMarkerPosition();
    return;
  }
  const juce::Point<int> press = e.getMouseDownPosition();
  if (press.x >= 0 && press.x < getWidth() && press.y >= 0 && press.y < getHeight())
    play_control_.SetPlayPosition(TimeOf(e.getEventRelativeTo(this).getPosition().x));
}

void TimeAxisComponent::paint(juce::Graphics& g) {
  const int w = getWidth();
  const int h = getHeight();
  g.fillAll(juce::Colours::grey);
  g.setColour(getLookAndFeel().findColour(kBackgroundColourId));
  g.fillRect(0, kLoopStripHeight, w, std::max(h - kLoopStripHeight, 0));
  g.setColour(findColour(juce::Label::textColourId));
  g.setFont(juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 14.0f, juce::Font::plain));
  const double end = start_time_ + w / time_scale_rate_;
  if (*grid_mode_ == kBarsMode) {
    track_control_.DrawMeasureGrid(
        g, juce::Rectangle<int>(0, kLoopStripHeight, w, std::max(h - kLoopStripHeight, 0)).toFloat(), start_time_, end);
    return;
  }
  const double interval = GridInterval(time_scale_rate_);
  for (const Tick& tick : SecondsTicks(start_time_, time_scale_rate_, w)) {
    g.drawText(tick.label, tick.x, kLoopStripHeight, 50, 15, juce::Justification::centredLeft, true);
    g.fillRect(tick.x, h - 8, 1, 8);
    // Nine short marks split the interval into tenths. They also follow a tick left of the edge,
    // which fills the stretch before the first visible label.
    for (int k = 1; k <= 9; ++k) g.fillRect(XOf(tick.time + k * interval / 10.0), h - 4, 1, 4);
  }
}

void TimeAxisComponent::resized() { UpdateLoopMarkerPosition(); }

bool TimeAxisComponent::InLoopStrip(juce::Point<int> p) const {
  // The far edges are excluded, so the strip covers y 0 to 4.
  return p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < std::min(getHeight(), kLoopStripHeight);
}

int TimeAxisComponent::XOf(double seconds) const {
  return static_cast<int>((seconds - start_time_) * time_scale_rate_);
}

// The inverse of XOf, without its cut to whole pixels: x = 250 at 100 px/s from 12.5 s is 15 s.
double TimeAxisComponent::TimeOf(int x) const { return x / time_scale_rate_ + start_time_; }
