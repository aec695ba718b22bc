/*
 * Draws one audio event by asking the track control for the waveform of the time span its bounds
 * cover, then writes the file name on top. The owner sets the bounds, start time and scale, and
 * must repaint after changing the last two, since their setters do not. Painting also starts the
 * timer that polls an unfinished waveform, and the timer callback stops it.
 */
#include "standalone/arrangement/audio_event_content.h"

#include <algorithm>

namespace {

constexpr int kEventColourId = 0;
constexpr int kSelectedEventColourId = 25;
constexpr int kWaveformPollMs = 100;

}  // namespace

AudioEventContent::AudioEventContent(int trackIndex, int eventIndex, ITrackControl& trackControl, double startTime,
                                     double timeScaleRate)
    : track_index_(trackIndex),
      event_index_(eventIndex),
      track_control_(trackControl),
      start_time_(startTime),
      time_scale_rate_(timeScaleRate) {}

AudioEventContent::~AudioEventContent() { stopTimer(); }

void AudioEventContent::SetSelected(bool selected) {
  if (is_selected_ == selected) return;
  is_selected_ = selected;
  repaint();
}

void AudioEventContent::paint(juce::Graphics& g) {
  const int w = getWidth();
  const int h = getHeight();
  const double x = getX();
  const juce::Colour base = getLookAndFeel().findColour(is_selected_ ? kSelectedEventColourId : kEventColourId);
  g.fillAll(base.withAlpha(static_cast<juce::uint8>(0x33)));
  g.setColour(base);
  // The bounds become seconds: at x 50, width 200, 100 pixels per second and start 2, the span is
  // 2.5 to 4.5.
  track_control_.DrawTrackEvent(track_index_, g, {0, 0, w, h}, start_time_ + x / time_scale_rate_,
                                start_time_ + (x + w) / time_scale_rate_, event_index_);
  g.setColour(findColour(juce::Label::textColourId));
  ITrackControl::EventInfo info;
  if (track_control_.GetEventInfo(track_index_, event_index_, info))
    g.drawText(juce::File::createFileWithoutCheckingPath(info.path).getFileName(), 3, 0, std::max(w - 3, 0), h,
               juce::Justification::topLeft, false);
  if (!track_control_.IsWaveformFullyLoaded(track_index_, event_index_)) startTimer(kWaveformPollMs);
}

void AudioEventContent::timerCallback() {
  // The repaint after the timer stops is still needed, as it shows the finished waveform.
  if (track_control_.IsWaveformFullyLoaded(track_index_, event_index_)) stopTimer();
  repaint();
}
