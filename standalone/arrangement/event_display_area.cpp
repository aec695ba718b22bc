/*
 * Turns scroll and zoom input into one start time and one rate, and hands both to the ruler and
 * the lanes so that they stay aligned. Changes of width, zoom or track length meet in
 * UpdateScrollBar, which sets the scroll range; the bar then reports asynchronously to
 * scrollBarMoved, which passes the new start on. The zoom slider reports to sliderValueChanged,
 * which passes the rate on before it recomputes the range. The grid mode is shared by pointer, so
 * changing it needs only a repaint.
 */
#include "standalone/arrangement/event_display_area.h"

#include <algorithm>
#include <cmath>

#include "app/lanes/command_tooltip.h"
#include "app/services/config.h"

namespace {

constexpr int kBackgroundColourId = 16;
constexpr int kBottomRowHeight = 14;
constexpr int kRulerHeight = 30;
constexpr int kZoomButtonWidth = 14;
constexpr int kNarrowZoomWidth = 30;
constexpr int kWideAreaWidth = 186;
constexpr int kMaximumZoomWidth = 140;
constexpr double kDefaultRate = 100.0;

}  // namespace

EventDisplayArea::EventDisplayArea(ITrackControl& trackControl, IPlayControl& playControl,
                                   juce::ApplicationCommandManager& commandManager, MessageBoxes& boxes)
    : track_control_(trackControl),
      play_control_(playControl),
      content_(std::make_unique<EventDisplayContent>(trackControl, commandManager, boxes, &grid_mode_)),
      time_axis_(playControl, trackControl, &grid_mode_, boxes) {
  scroll_bar_.setAutoHide(false);
  scroll_bar_.setSingleStepSize(0.01);
  scroll_bar_.addListener(this);

  scale_bar_.setSliderStyle(juce::Slider::LinearHorizontal);
  scale_bar_.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
  scale_bar_.setRange(1.0, 10000.0);
  // Puts 100 pixels per second at mid-travel: the left half covers 1 to 100, the right half 100 to
  // 10000.
  scale_bar_.setSkewFactorFromMidPoint(kDefaultRate);
  scale_bar_.setDoubleClickReturnValue(true, kDefaultRate);
  scale_bar_.setValue(kDefaultRate, juce::dontSendNotification);
  scale_bar_.addListener(this);

  const std::pair<ScaleBarButton*, std::pair<juce::CommandID, const char*>> buttons[] = {
      {&zoom_in_button_, {kZoomInCommand, "Zoom In Horizontal on Timeline"}},
      {&zoom_out_button_, {kZoomOutCommand, "Zoom Out Horizontal on Timeline"}}};
  for (const auto& [button, command] : buttons) {
    button->setCommandToTrigger(&commandManager, command.first, true);
    button->setTooltip(CommandTooltip(commandManager, TRANS(command.second), command.first));
  }

  content_->InitializeTrackEventPanel(false);
  for (juce::Component* child :
       {static_cast<juce::Component*>(&scroll_bar_), static_cast<juce::Component*>(&scale_bar_),
        static_cast<juce::Component*>(&zoom_in_button_), static_cast<juce::Component*>(&zoom_out_button_),
        static_cast<juce::Component*>(&time_axis_), static_cast<juce::Component*>(content_.get())})
    addAndMakeVisible(child);
  lookAndFeelChanged();
}

EventDisplayArea::~EventDisplayArea() {
  stopTimer();
  scroll_bar_.removeListener(this);
  scale_bar_.removeListener(this);
}

void EventDisplayArea::UpdateTrackEvent(bool rebuild) {
  // The flag turns round here: the content's parameter asks for an update only. New lanes become
  // child components in LayOutLanes, so that call has to follow.
  content_->InitializeTrackEventPanel(!rebuild);
  content_->LayOutLanes();
  content_->repaint();
  if (grid_mode_ != TimeAxisComponent::kSecondsMode && !rebuild) time_axis_.repaint();
  UpdateScrollBar();
}

void EventDisplayArea::UpdateScrollBar() {
  // Starting from the present limit keeps the range from shrinking, including what scrollBarMoved
  // has added to it.
  double total = std::max(scroll_bar_.getMaximumRangeLimit(), kMinimumScrollLength);
  for (int i = 0; i < track_control_.GetNumTracks(); ++i) total = std::max(total, track_control_.GetTrackTime(i));
  // Read before the limits change, because setRangeLimits may itself move the current range.
  const juce::Range<double> old = scroll_bar_.getCurrentRange();
  scroll_bar_.setRangeLimits(0.0, std::max(total, 0.0), juce::sendNotificationAsync);
  const double visible = getWidth() / scale_bar_.getValue();
  // With 10 to 18 s showing in 800 pixels at rate 100, zooming to 200 leaves 4 s visible, so the
  // start becomes 10 + (8 - 4) / 2 = 12 and the centre stays at 14.
  const double start = old.getStart() + (old.getLength() - visible) / 2.0;
  const juce::Range<double> limits(scroll_bar_.getMinimumRangeLimit(), scroll_bar_.getMaximumRangeLimit());
  scroll_bar_.setCurrentRange(limits.constrainRange({start, start + visible}), juce::sendNotificationAsync);
}

void EventDisplayArea::mouseWheelMoveDirectly(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
  const juce::Point<int> p = e.getEventRelativeTo(this).getPosition();
  if (scale_bar_.getBounds().contains(p)) return;
  const bool overBar = scroll_bar_.getBounds().contains(p);
  const bool overRuler = p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < std::min(getHeight(), kRulerHeight);
  const bool horizontal = std::abs(wheel.deltaX) > 2.220446e-16;
  const bool shift = e.mods.isShiftDown();
  // With Ctrl or Command held the wheel never scrolls; a plain vertical wheel over the lanes then
  // does nothing.
  if (e.mods.isCtrlDown() || e.mods.isCommandDown()) {
    if (horizontal || overBar || overRuler || shift)
      scale_bar_.mouseWheelMove(e.getEventRelativeTo(&scale_bar_), wheel);
    return;
  }
  const juce::Range<double> current = scroll_bar_.getCurrentRange();
  double start = current.getStart();
  if (horizontal)
    start -= wheel.deltaX;
  else if (overBar || overRuler || shift)
    start -= wheel.deltaY;
  else
    return;
  const juce::Range<double> limits(scroll_bar_.getMinimumRangeLimit(), scroll_bar_.getMaximumRangeLimit());
  // constrainRange shifts the span back inside the limits at its full length, so scrolling stops
  // at either end without changing the zoom.
  const juce::Range<double> moved = limits.constrainRange({start, start + current.getLength()});
  if (moved != current) scroll_bar_.setCurrentRange(moved, juce::sendNotificationAsync);
}

void EventDisplayArea::SetGridMode(int mode) {
  grid_mode_ = mode;
  repaint();
}

void EventDisplayArea::lookAndFeelChanged() {
  // These settings are cached here only, so a changed setting counts from the next look-and-feel
  // notification.
  const Config& config = Config::GetInstance();
  need_auto_scroll_ = config.GetNeedingAutoScroll();
  auto_scroll_mode_ = config.GetAutoScrollMode();
}

void EventDisplayArea::paint(juce::Graphics& g) { g.fillAll(getLookAndFeel().findColour(kBackgroundColourId)); }

void EventDisplayArea::paintOverChildren(juce::Graphics& g) {
  // With the start at 10 s and rate 100, a position of 12.5 s gives x = 250. The line ends 14
  // pixels above the bottom, where the scroll bar's row begins.
  const float x = static_cast<float>((play_position_ - scroll_bar_.getCurrentRangeStart()) * scale_bar_.getValue());
  g.setColour(juce::Colours::white);
  g.fillRect(x - 0.5f, 2.0f, 1.0f, static_cast<float>(getHeight() - 16));
  juce::Path head;
  head.addTriangle(x - 4.5f, 1.0f, x + 4.5f, 1.0f, x, 7.0f);
  g.fillPath(head);
}

void EventDisplayArea::resized() {
  const int w = getWidth();
  const int h = getHeight();
  const int rowHeight = std::min(h, kBottomRowHeight);
  const int y = h - rowHeight;
  // From width 186 on, w / 6 is at least 31, just above the narrow width, so the zoom buttons
  // appear exactly there.
  const int zoomWidth = w >= kWideAreaWidth ? std::min(w / 6, kMaximumZoomWidth) : kNarrowZoomWidth;
  const bool buttons = zoomWidth > kNarrowZoomWidth;
  int right = w;
  // Cuts pieces off the right edge, never more than is left. At width 600 the zoom-in button gets
  // 586 to 600, the slider 486 to 586, the zoom-out button 472 to 486 and the scroll bar the rest.
  const auto take = [&right](int wanted) {
    const int width = std::min(std::max(right, 0), wanted);
    right -= width;
    return juce::Rectangle<int>(right, 0, width, 0);
  };
  zoom_in_button_.setVisible(buttons);
  if (buttons) zoom_in_button_.setBounds(take(kZoomButtonWidth).withY(y).withHeight(rowHeight));
  scale_bar_.setBounds(take(zoomWidth).withY(y).withHeight(rowHeight));
  zoom_out_button_.setVisible(buttons);
  if (buttons) zoom_out_button_.setBounds(take(kZoomButtonWidth).withY(y).withHeight(rowHeight));
  scroll_bar_.setBounds(0, y, std::max(right, 0), rowHeight);
  const int rulerHeight = std::min(y, kRulerHeight);
  time_axis_.setBounds(0, 0, w, rulerHeight);
  content_->setBounds(0, rulerHeight, w, y - rulerHeight);
  UpdateScrollBar();
}

void EventDisplayArea::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) {
  if (bar != &scroll_bar_) return;
  content_->SetStartTime(newRangeStart);
  time_axis_.SetStartTime(newRangeStart);
  time_axis_.UpdateLoopMarkerPosition();
  const juce::Range<double> visible = scroll_bar_.getCurrentRange();
  // Reaching the end adds one visible span, so the user can scroll on: 172 to 180 s at a limit of
  // 180 moves the limit to 188. Neither call notifies, which keeps this callback from triggering
  // itself.
  if (visible.getEnd() >= scroll_bar_.getMaximumRangeLimit()) {
    scroll_bar_.setRangeLimits(scroll_bar_.getMinimumRangeLimit(),
                               scroll_bar_.getMaximumRangeLimit() + visible.getLength(), juce::dontSendNotification);
    scroll_bar_.setCurrentRange(visible, juce::dontSendNotification);
  }
  repaint();
}

void EventDisplayArea::sliderValueChanged(juce::Slider* slider) {
  if (slider != &scale_bar_) return;
  const double rate = scale_bar_.getValue();
  content_->SetTimeScaleRate(rate);
  time_axis_.SetTimeScaleRate(rate);
  time_axis_.UpdateLoopMarkerPosition();
  UpdateScrollBar();
  repaint();
}

void EventDisplayArea::timerCallback() {
  stopTimer();
  repaint();
}
