/*
 * Keeps a lane's picture in step with its track and with the timeline's view. The setters store a
 * value and repaint, and painting reads those stored values without asking the track control. A
 * press asks the control to select the track but leaves the panel's own flag alone;
 * UpdateTrackEvent copies it back from there.
 */
#include "standalone/arrangement/track_event_panel.h"

#include <algorithm>

namespace {

constexpr int kSelectedColourId = 17;
constexpr int kOutlineColourId = 21;
constexpr int kHighlightColourId = 25;

}  // namespace

TrackEventPanel::TrackEventPanel(int trackIndex, ITrackControl& trackControl, bool trackSelected, double startTime,
                                 double timeScaleRate)
    : track_index_(trackIndex),
      track_control_(trackControl),
      is_track_selected_(trackSelected),
      start_time_(startTime),
      time_scale_rate_(timeScaleRate) {}

void TrackEventPanel::SetStartTime(double seconds) {
  start_time_ = seconds;
  repaint();
}

void TrackEventPanel::SetTimeScaleRate(double pixelsPerSecond) {
  time_scale_rate_ = pixelsPerSecond;
  repaint();
}

void TrackEventPanel::UpdateTrackEvent() {
  ITrackControl::TrackInfo info;
  // If the track can't be read, the last known flag stays.
  if (track_control_.GetTrackInfo(track_index_, info)) is_track_selected_ = info.selected;
  repaint();
}

void TrackEventPanel::mouseDown(const juce::MouseEvent& e) { SelectTrackForPress(e); }

bool TrackEventPanel::SelectTrackForPress(const juce::MouseEvent& e) {
  if (e.mods.isPopupMenu() && is_track_selected_) return false;
  track_control_.SetSelected(track_index_, true);
  return true;
}

void TrackEventPanel::PaintLaneBackground(juce::Graphics& g) {
  const int w = getWidth();
  const int h = getHeight();
  if (is_track_selected_) {
    g.setColour(getLookAndFeel().findColour(kSelectedColourId).withAlpha(static_cast<juce::uint8>(0x80)));
    // The shading leaves the top and bottom pixel rows to the outline: a lane 60 high is filled
    // from row 1 to 58. The limit at 0 covers lanes under 2 pixels.
    g.fillRect(0, 1, w, std::max(h - 2, 0));
  }
  g.setColour(getLookAndFeel().findColour(kOutlineColourId));
  g.drawRect(0, 0, w, h, 1);
}

void TrackEventPanel::PaintFileDragOutline(juce::Graphics& g) {
  g.setColour(getLookAndFeel().findColour(kHighlightColourId));
  g.drawRect(0, 0, getWidth(), getHeight(), 3);
}
