/*
 * Lays out the arrangement view and keeps the track headers on the left and the lanes on the right
 * at one row height and one vertical offset. The zoom slider and the scroll bar hold these two
 * values; their listener callbacks push each change into both halves, so the rest of the code
 * moves the view by setting the controls. Wheel and drag events from nested children arrive
 * through mouse listeners and are converted to panel coordinates before being tested against its
 * zones. Drags only set a speed, which a timer applies until it is zero. The scroll range depends
 * on track count, zoom and panel height, so a change in one of them must end in
 * UpdateVerticalScrollRange.
 */
#include "standalone/arrangement/track_panel.h"

#include <algorithm>
#include <cmath>

#include "app/document/host_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/config.h"

namespace {

// The zoom runs against the row height: the minimum gives the tallest rows and the maximum the
// lowest. The same limits bound the slider and the values accepted from a project.
constexpr double kMinimumZoom = -0.1;
constexpr double kMaximumZoom = 0.8;
constexpr double kDefaultZoom = 0.5;
constexpr double kDefaultPixelsPerSecond = 100.0;
// Painting, layout, scroll range and drag zones share these sizes, and mouseWheelMove repeats 30
// and 14 as literals, so they have to change together.
constexpr int kTitleRowHeight = 30;
constexpr int kBottomRowHeight = 14;
constexpr int kRightColumnWidth = 14;
// Pixels the view scrolls per unit of wheel movement.
constexpr double kWheelScrollPixels = 256.0;
// Width of the edge zones where a drag scrolls the view.
constexpr double kAutoScrollEdge = 25.0;

// The threshold is the machine epsilon of a double, so practically any nonzero delta counts, in
// either direction.
bool IsSideways(float delta) { return std::abs(delta) > 2.220446e-16; }

// Zoom values in the project file: doubles only, and only finite ones, since a NaN passes every range check.
bool IsFiniteDouble(const juce::var& value) {
  return value.isDouble() && std::isfinite(static_cast<double>(value));
}

bool IsZoomInRange(double value) { return kMinimumZoom <= value && value <= kMaximumZoom; }

}  // namespace

// The default zoom of 0.5 gives 110 - 50 = 60 pixels. LoadStateInformation holds the inverse of
// this formula for stored pixel heights, so a change here must be made there too.
double TrackPanel::RowHeightForZoom(double zoom) {
  // Whole pixels: the zoom steps of 0.1 are 10 pixels apart.
  return std::round(110.0 - 100.0 * zoom);
}

TrackPanel::TrackPanel(ITrackControl& trackControl, IPlayControl& playControl, VoiceCatalogue& catalogue,
                       SpeakerDataDownloadManager& manager, juce::ApplicationCommandManager& commandManager,
                       MessageBoxes& boxes)
    : track_control_(trackControl) {
  // Both areas must exist before SetLaneHeight and the child list below, which dereference them.
  track_list_area_ = std::make_unique<TrackListArea>(trackControl, catalogue, manager, boxes);
  event_display_area_ = std::make_unique<EventDisplayArea>(trackControl, playControl, commandManager, boxes);

  vertical_scroll_bar_.setAutoHide(false);
  vertical_scale_bar_.setSliderStyle(juce::Slider::LinearVertical);
  vertical_scale_bar_.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
  // The range comes before the value because a slider clamps its value to the range in force.
  vertical_scale_bar_.setRange(kMinimumZoom, kMaximumZoom, 0.1);
  vertical_scale_bar_.setValue(kDefaultZoom, juce::dontSendNotification);
  // Places 0.5 at the middle of the slider's travel, although the arithmetic middle of -0.1 to 0.8
  // is 0.35.
  vertical_scale_bar_.setSkewFactorFromMidPoint(kDefaultZoom);
  vertical_scale_bar_.setDoubleClickReturnValue(true, kDefaultZoom, juce::ModifierKeys::altModifier);
  vertical_zoom_in_button_.setCommandToTrigger(&commandManager, kZoomInVerticalCommand, true);
  vertical_zoom_out_button_.setCommandToTrigger(&commandManager, kZoomOutVerticalCommand, true);

  // The slider was set without notification and has no listener yet, so the first row height is
  // pushed by hand.
  SetLaneHeight(RowHeightForZoom(kDefaultZoom));

  for (juce::Component* child : std::initializer_list<juce::Component*>{
           &vertical_scroll_bar_, &vertical_scale_bar_, &vertical_zoom_in_button_, &vertical_zoom_out_button_,
           track_list_area_.get(), event_display_area_.get(), &divider_})
    addAndMakeVisible(child);

  // Minimum, maximum and preferred size for each item; negative numbers are fractions of the
  // total. The list takes a quarter within 200 to 500 pixels, the divider a fixed 3, the timeline
  // the remaining three quarters. Index 1 must stay the divider, as its resizer bar is built with
  // that index.
  layout_.setItemLayout(0, 200, 500, -0.25);
  layout_.setItemLayout(1, 3, 3, 3);
  layout_.setItemLayout(2, 150, -0.99, -0.75);
  vertical_scroll_bar_.addListener(this);
  vertical_scale_bar_.addListener(this);
  // The flag true also delivers events from nested children, which is how drags and wheel moves
  // over headers and lanes reach this panel.
  track_list_area_->addMouseListener(this, true);
  event_display_area_->addMouseListener(this, true);

  ReadWheelDirections();
  setVisible(true);
}

// Unregisters while the areas and controls still exist, since the members are destroyed only after
// this body has run.
TrackPanel::~TrackPanel() {
  stopTimer();
  track_list_area_->removeMouseListener(this);
  event_display_area_->removeMouseListener(this);
  vertical_scroll_bar_.removeListener(this);
  vertical_scale_bar_.removeListener(this);
}

void TrackPanel::UpdateTrackInfo(bool rebuild) {
  TrackListArea::TrackListContent& content = track_list_area_->GetContent();
  // The flag is passed inverted here, while UpdateTrackEvent takes it as it is.
  content.InitializeTrackInfoPanel(!rebuild);
  content.LayOutHeaders();
  event_display_area_->UpdateTrackEvent(rebuild);
  UpdateVerticalScrollRange();
}

// With a panel 444 pixels high, 400 are visible. Ten tracks at zoom 0.5 need 600, so the start can
// go from 0 to 200. Three tracks need only 180; the limit then equals the visible height and there
// is nothing to scroll. The maximum with 0 covers a panel that has no size yet.
void TrackPanel::UpdateVerticalScrollRange() {
  const double visible = std::max(getHeight() - kTitleRowHeight - kBottomRowHeight, 0);
  const double rows = track_control_.GetNumTracks() * RowHeightForZoom(vertical_scale_bar_.getValue());
  // The limits go first because the scroll bar constrains its current range to them.
  vertical_scroll_bar_.setRangeLimits(0.0, std::max(visible, rows), juce::dontSendNotification);
  vertical_scroll_bar_.setCurrentRange(vertical_scroll_bar_.getCurrentRangeStart(), visible,
                                       juce::sendNotificationAsync);
}

// The values change at once, but the listeners hear of it later from the message loop.
// sliderValueChanged reads the slider at that time, so a load right after the reset ends with the
// loaded zoom. The grid mode is left alone.
void TrackPanel::ResetPanelState() {
  vertical_scale_bar_.setValue(kDefaultZoom, juce::sendNotificationAsync);
  vertical_scroll_bar_.setCurrentRangeStart(0.0, juce::sendNotificationAsync);
  event_display_area_->GetScaleBar().setValue(kDefaultPixelsPerSecond, juce::sendNotificationAsync);
  event_display_area_->GetScrollBar().setCurrentRangeStart(0.0, juce::sendNotificationAsync);
}

void TrackPanel::LoadStateInformation(juce::ValueTree tree) {
  // Resetting before the checks means that a missing or foreign element leaves the default view
  // instead of that of the previous project.
  ResetPanelState();
  if (!tree.isValid() || !tree.hasType(TAG_GUI_STATUS)) return;

  const juce::var scaleX = tree.getProperty(ATTRIBUTE_SCALE_X);
  const juce::var scaleY = tree.getProperty(ATTRIBUTE_SCALE_Y);
  // The two scales are taken together or not at all: if one is missing or stored as an integer,
  // both keep their defaults.
  if (IsFiniteDouble(scaleX) && IsFiniteDouble(scaleY)) {
    event_display_area_->GetScaleBar().setValue(scaleX, juce::sendNotificationAsync);
    const double stored = scaleY;
    // The two formats can't be confused, because a zoom is at most 0.8 while row heights convert
    // to a valid zoom only from 30 to 120.
    if (IsZoomInRange(stored)) {
      vertical_scale_bar_.setValue(stored, juce::sendNotificationAsync);
    } else {
      // Older versions stored the row height in pixels.
      const double zoom = (stored - 110.0) / -100.0;
      // A stored 60 becomes (60 - 110) / -100 = 0.5. A stored 200 would become -0.9, which is
      // refused, so the default from the reset stays.
      if (IsZoomInRange(zoom)) vertical_scale_bar_.setValue(zoom, juce::sendNotificationAsync);
    }
  }
  const juce::var gridMode = tree.getProperty(ATTRIBUTE_GRID_MODE);
  // A value of another type, or none, keeps the current grid mode.
  if (gridMode.isInt()) {
    event_display_area_->SetGridMode(gridMode);
    event_display_area_->repaint();
  }
}

// Both scales are written as doubles, the only type LoadStateInformation accepts, and the vertical
// one as a zoom value rather than a height. The null argument keeps the writes out of any undo
// history.
juce::ValueTree TrackPanel::CreateStateInformation() const {
  juce::ValueTree tree(TAG_GUI_STATUS);
  tree.setProperty(ATTRIBUTE_SCALE_X, event_display_area_->GetScaleBar().getValue(), nullptr);
  tree.setProperty(ATTRIBUTE_SCALE_Y, vertical_scale_bar_.getValue(), nullptr);
  tree.setProperty(ATTRIBUTE_GRID_MODE, event_display_area_->GetGridMode(), nullptr);
  return tree;
}

void TrackPanel::paint(juce::Graphics& g) {
  const int w = getWidth();
  const int h = getHeight();
  g.setColour(getLookAndFeel().findColour(16));
  g.fillRect(0, h - std::min(h, kBottomRowHeight), w, std::min(h, kBottomRowHeight));
  // The column stops above the bottom strip so the two fills don't overlap. The minimum calls keep
  // both inside a panel smaller than 14 pixels.
  g.fillRect(w - std::min(w, kRightColumnWidth), 0, std::min(w, kRightColumnWidth), h - std::min(h, kBottomRowHeight));
}

// The controls are stacked upwards and the scroll bar gets what is left. At a height of 600,
// bottom is 570: the plus button starts at 572, the slider covers 472 to 572, the minus button 458
// to 472, and the scroll bar 30 to 458.
void TrackPanel::resized() {
  const int w = getWidth();
  const int h = getHeight();
  const int columnWidth = std::min(w, kRightColumnWidth);
  const int left = w - columnWidth;
  const int bottom = std::max(h - kTitleRowHeight, kBottomRowHeight);
  // Height left in the right column, taken from the bottom up: plus button, zoom slider, minus button.
  int rest = bottom - kBottomRowHeight;
  // Below a height of 134 the zoom controls disappear and the scroll bar gets the whole column
  // between title and bottom row.
  if (rest < 90) {
    vertical_scale_bar_.setVisible(false);
    vertical_zoom_in_button_.setVisible(false);
    vertical_zoom_out_button_.setVisible(false);
  } else {
    vertical_zoom_in_button_.setBounds(left, bottom + 2, columnWidth, kBottomRowHeight);
    vertical_zoom_in_button_.setVisible(true);
    // From 134 to 185 only the buttons fit, and 30 serves as the mark for hiding the slider. From
    // 186 on it gets a sixth of the height, reaching the cap of 140 at 840.
    const int zoomHeight = h < 186 ? 30 : std::min(h / 6, 140);
    rest = bottom - 2 * kBottomRowHeight;
    if (zoomHeight < 31) {
      vertical_scale_bar_.setVisible(false);
    } else {
      const int sliderHeight = std::min(rest, zoomHeight);
      vertical_scale_bar_.setBounds(left, kTitleRowHeight + rest - sliderHeight, columnWidth, sliderHeight);
      vertical_scale_bar_.setVisible(true);
      rest -= sliderHeight;
    }
    const int buttonHeight = std::min(rest, kBottomRowHeight);
    vertical_zoom_out_button_.setBounds(left, kTitleRowHeight + rest - buttonHeight, columnWidth, buttonHeight);
    vertical_zoom_out_button_.setVisible(true);
    rest -= buttonHeight;
  }
  vertical_scroll_bar_.setBounds(left, kTitleRowHeight, columnWidth, rest);

  // The order must match the item indexes given to the layout in the constructor. The width
  // excludes the right column.
  juce::Component* items[] = {track_list_area_.get(), &divider_, event_display_area_.get()};
  layout_.layOutComponents(items, 3, 0, 0, left, h, false, true);
  UpdateVerticalScrollRange();
}

void TrackPanel::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) {
  if (bar != &vertical_scroll_bar_) return;
  // Headers and lanes get the same offset, otherwise rows would no longer line up across the
  // divider.
  track_list_area_->SetTrackInfoPanelOffset(newRangeStart);
  event_display_area_->GetContent().SetVerticalOffset(newRangeStart);
  event_display_area_->UpdateTrackEvent(false);
}

void TrackPanel::sliderValueChanged(juce::Slider* slider) {
  if (slider != &vertical_scale_bar_) return;
  SetLaneHeight(RowHeightForZoom(vertical_scale_bar_.getValue()));
  // Taller or lower rows change the total height, so the scroll limits are recomputed after the
  // new height is in place.
  UpdateVerticalScrollRange();
}

void TrackPanel::SetLaneHeight(double height) {
  track_list_area_->SetTrackInfoPanelHeight(height);
  event_display_area_->GetContent().SetLaneHeight(height);
  event_display_area_->UpdateTrackEvent(false);
}

void TrackPanel::mouseDrag(const juce::MouseEvent& event) {
  if (!event.mouseWasDraggedSinceMouseDown()) return;
  const juce::MouseEvent local = event.getEventRelativeTo(this);
  const double x = local.position.x;
  const double y = local.position.y;
  const double mx = local.mouseDownPosition.x;
  const double my = local.mouseDownPosition.y;
  const juce::Rectangle<int> lanes = event_display_area_->getBounds();
  const double ex = lanes.getX();
  const double ey = lanes.getY();
  const double ew = lanes.getWidth();
  const double eh = lanes.getHeight();

  // Every drag event starts again from zero, so moving back out of an edge zone stops the
  // scrolling.
  auto_scroll_x_ = 0.0;
  auto_scroll_y_ = 0.0;

  // The drag must have started below the ruler and above the bottom row: for an area 600 pixels
  // high, from 30 up to 586.
  const bool beganInLanes = ex <= mx && mx < ex + ew && ey + kTitleRowHeight <= my &&
                            my < ey + std::max(eh - kTitleRowHeight, double{kBottomRowHeight}) + 16;
  if (beganInLanes) {
    // Scrolling also needs the pointer to have moved towards that edge since the press, so a drag
    // that starts inside an edge zone doesn't scroll by itself.
    double edge = 0.0;
    bool scroll = true;
    if (x > ex + ew - kAutoScrollEdge && x > mx)
      edge = ex + ew - kAutoScrollEdge;
    else if (x < ex + kAutoScrollEdge && x < mx)
      edge = ex + kAutoScrollEdge;
    else
      scroll = false;
    if (scroll) {
      const double pixelsPerSecond = event_display_area_->GetScaleBar().getValue();
      // The step is signed and grows with the distance into the zone, without a cap. At 100 pixels
      // per second, 25 pixels in gives 25 * 0.1 / 25 = 0.1 per tick; a larger horizontal zoom
      // gives smaller steps.
      auto_scroll_x_ = (x - edge) * (10.0 / pixelsPerSecond) / kAutoScrollEdge;
    }
  }

  const double bottom = std::max(getHeight() - kTitleRowHeight, kBottomRowHeight);
  const bool beganInRows = 0 <= mx && mx < getWidth() && kTitleRowHeight <= my && my < bottom + 16;
  // Tested apart from the lanes, so a drag in the headers scrolls too and one in a corner scrolls
  // both ways. With a height of 600 the lower zone starts at 561; at y = 586 and zoom 0.5 the
  // speed is 25 * 0.7 / 25 = 0.7, or 70 pixels per tick. The upper edge is 55 rather than 54 so
  // that y = 54 still gives a nonzero speed.
  if (beganInRows) {
    double edge = 0.0;
    bool scroll = true;
    if (y > bottom - 9 && y > my)
      edge = bottom - 9;
    else if (y <= 54 && y < my)
      edge = 55;
    else
      scroll = false;
    // Faster for smaller rows: the zoom's distance above its minimum, plus 0.1.
    if (scroll) auto_scroll_y_ = (y - edge) * (vertical_scale_bar_.getValue() + 0.2) / kAutoScrollEdge;
  }

  // Restarting a running timer would reset its countdown, and steady mouse movement could then
  // keep it from firing. If both speeds are zero, the first tick stops it.
  if (!isTimerRunning()) startTimer(kAutoScrollMs);
}

void TrackPanel::mouseUp(const juce::MouseEvent&) {
  auto_scroll_x_ = 0.0;
  auto_scroll_y_ = 0.0;
}

// The timer keeps scrolling while the pointer rests at an edge and no drag events come. After
// mouseUp it ends itself on the next tick.
void TrackPanel::timerCallback() {
  if (auto_scroll_x_ == 0.0 && auto_scroll_y_ == 0.0) {
    stopTimer();
    return;
  }
  if (auto_scroll_y_ != 0.0)
    vertical_scroll_bar_.setCurrentRangeStart(vertical_scroll_bar_.getCurrentRangeStart() + auto_scroll_y_ * 100.0,
                                              juce::sendNotificationAsync);
  // The horizontal speed is already in the time scroll bar's units, whereas the vertical one above
  // is scaled by 100 to pixels.
  if (auto_scroll_x_ != 0.0) {
    juce::ScrollBar& time = event_display_area_->GetScrollBar();
    time.setCurrentRangeStart(time.getCurrentRangeStart() + auto_scroll_x_, juce::sendNotificationAsync);
  }
}

void TrackPanel::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) {
  // A child without its own wheel handling passes the wheel up to here as well as to this panel as its
  // listener; only one of the two counts.
  if (event.eventComponent == this && event.originalComponent != this) return;
  const juce::Point<float> p = event.getEventRelativeTo(this).position;
  if (vertical_scale_bar_.isVisible() && vertical_scale_bar_.getBounds().toFloat().contains(p)) return;

  const juce::Rectangle<float> lanes = event_display_area_->getBounds().toFloat();
  const bool inLaneColumn = lanes.getX() <= p.x && p.x < lanes.getRight();
  const bool overBottomRow = inLaneColumn && lanes.getBottom() - std::min(lanes.getHeight(), 14.0f) <= p.y &&
                             p.y < lanes.getBottom();
  const bool overRuler = inLaneColumn && lanes.getY() <= p.y && p.y < lanes.getY() + std::min(lanes.getHeight(), 30.0f);
  const bool sideways = IsSideways(wheel.deltaX);
  // The ruler, the bottom row and Shift all turn a vertical wheel into a horizontal action.
  const bool special = overBottomRow || overRuler || event.mods.isShiftDown();

  // A positive delta moves towards the first row: 0.25 scrolls up by 64 pixels.
  const auto scrollRows = [this, &wheel] {
    vertical_scroll_bar_.setCurrentRangeStart(
        vertical_scroll_bar_.getCurrentRangeStart() - kWheelScrollPixels * wheel.deltaY, juce::sendNotificationSync);
  };
  // Works on a copy because the caller's details are constant.
  const auto reversed = [&wheel](bool reverse) {
    juce::MouseWheelDetails copy = wheel;
    if (reverse) copy.deltaY = -copy.deltaY;
    return copy;
  };

  // Without Ctrl the wheel scrolls. A diagonal movement does both: its vertical part moves the
  // rows here, and the event then goes to the timeline. Sideways input is passed on without the
  // configured reversal.
  if (!event.mods.isCtrlDown()) {
    if (sideways) {
      if (IsSideways(wheel.deltaY)) scrollRows();
      event_display_area_->mouseWheelMoveDirectly(event, wheel);
    } else if (special) {
      event_display_area_->mouseWheelMoveDirectly(event, reversed(wheel_direction_[0]));
    } else {
      scrollRows();
    }
    return;
  }
  if (sideways) {
    event_display_area_->mouseWheelMoveDirectly(event, wheel);
  } else if (special) {
    event_display_area_->mouseWheelMoveDirectly(event, reversed(wheel_direction_[1]));
  } else {
    // A smaller zoom value means taller rows, so by default a wheel turned away from the user enlarges them.
    vertical_scale_bar_.mouseWheelMove(event.getEventRelativeTo(&vertical_scale_bar_), reversed(!wheel_direction_[2]));
  }
}

void TrackPanel::mouseMagnify(const juce::MouseEvent&, float scaleFactor) {
  juce::Slider& scale = event_display_area_->GetScaleBar();
  // The factor multiplies pixels per second, so 1.1 takes 100 to 110. Pinching leaves the row
  // height alone.
  scale.setValue(scale.getValue() * scaleFactor, juce::sendNotificationSync);
}

void TrackPanel::ReadWheelDirections() {
  Config::GetInstance().GetMouseWheelDirection(wheel_direction_[0], wheel_direction_[1], wheel_direction_[2]);
}

// The wheel directions are cached, so a changed setting takes effect only when a look-and-feel
// change reaches this panel.
void TrackPanel::lookAndFeelChanged() { ReadWheelDirections(); }
