/*
 * Keeps one lane per track and handles what is dropped on them. The lane list is indexed by track
 * number, which ties together building, stacking and finding the lane under the pointer. While
 * events are dragged, the latest drag details are kept and drive a preview painted over the lanes;
 * the preview and the final drop both use SnappedShift and TrackIndexAt, so the events land where
 * they were shown. Dropped files are sorted by kind and passed to the enclosing importer or to the
 * audio import.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/document/host_tags.h"
#include "standalone/arrangement/audio_event_content.h"
#include "standalone/arrangement/audio_file_import.h"
#include "standalone/arrangement/audio_event_panel.h"
#include "standalone/arrangement/event_display_area.h"
#include "standalone/arrangement/file_import_target.h"
#include "standalone/arrangement/import_file_types.h"
#include "standalone/arrangement/plugin_event_panel.h"

namespace {

constexpr int kGridColourId = 20;
constexpr int kOutlineColourId = 21;
constexpr int kHighlightColourId = 25;

// The seconds step dragged events snap to at `rate` pixels per second; 0 when zoomed in too far to snap.
double SecondsSnapStep(double rate) {
  // The step grows as pixels per second get scarcer: at rate 100 it is 0.1 s, or 10 pixels, and at
  // rate 10 it is 1 s, also 10 pixels. From 200 on there is no snapping.
  if (rate < 2.0) return 6.0;
  if (rate < 15.0) return 1.0;
  if (rate < 50.0) return 0.5;
  if (rate < 200.0) return 0.1;
  return 0.0;
}

}  // namespace

using Content = EventDisplayArea::EventDisplayContent;

Content::EventDisplayContent(ITrackControl& trackControl, juce::ApplicationCommandManager& commandManager,
                             MessageBoxes& boxes, int* gridMode)
    : FileDragHighlight(static_cast<juce::Component&>(*this)),
      track_control_(trackControl),
      command_manager_(commandManager),
      boxes_(boxes),
      grid_mode_(gridMode) {}

Content::~EventDisplayContent() {
  current_drag_.reset();
  track_event_panels_.clear();
}

void Content::InitializeTrackEventPanel(bool updateOnly) {
  if (updateOnly) {
    for (const auto& lane : track_event_panels_)
      if (lane != nullptr) lane->UpdateTrackEvent();
    return;
  }
  // Lanes are detached before the list deletes them. The new ones take the current start time and
  // rate, but stay out of the component tree until LayOutLanes adds them.
  for (const auto& lane : track_event_panels_)
    if (lane != nullptr) removeChildComponent(lane.get());
  track_event_panels_.clear();
  const int tracks = track_control_.GetNumTracks();
  track_event_panels_.resize(static_cast<std::size_t>(std::max(tracks, 0)));
  for (int i = 0; i < tracks; ++i) {
    ITrackControl::TrackInfo info;
    // A track that can't be read leaves a null slot, so later lanes keep their track's index; code
    // that walks the list has to test for null.
    if (!track_control_.GetTrackInfo(i, info)) continue;
    if (info.type == ITrackControl::AUDIO)
      track_event_panels_[static_cast<std::size_t>(i)] = std::make_unique<AudioEventPanel>(
          i, track_control_, info.selected, start_time_, time_scale_rate_, command_manager_, boxes_);
    else
      track_event_panels_[static_cast<std::size_t>(i)] =
          std::make_unique<PluginEventPanel>(i, track_control_, info.selected, start_time_, time_scale_rate_, boxes_);
  }
}

void Content::DeleteSelectedEvent() {
  for (const auto& lane : track_event_panels_)
    if (lane != nullptr && lane->IsEventSelected()) lane->DeleteSelectedEvent();
}

void Content::LayOutLanes() {
  const int height = static_cast<int>(lane_height_);
  // With lanes 50 pixels high and an offset of 20, lane 0 starts at -20 and lane 1 at 30.
  int y = -static_cast<int>(vertical_offset_);
  for (const auto& lane : track_event_panels_) {
    if (lane != nullptr) {
      addAndMakeVisible(*lane);
      lane->setBounds(0, y, getWidth(), height);
    }
    // An empty slot still takes up its height, which keeps the lanes below it in line with
    // TrackIndexAt.
    y += height;
  }
}

void Content::SetStartTime(double seconds) {
  start_time_ = seconds;
  for (const auto& lane : track_event_panels_)
    if (lane != nullptr) lane->SetStartTime(seconds);
  repaint();
}

void Content::SetTimeScaleRate(double pixelsPerSecond) {
  time_scale_rate_ = pixelsPerSecond;
  for (const auto& lane : track_event_panels_)
    if (lane != nullptr) lane->SetTimeScaleRate(pixelsPerSecond);
  repaint();
}

bool Content::IsValidDescription(const juce::var& description) {
  return description.isArray() && description.size() >= 3;
}

double Content::SnappedShift(const juce::var& description, double x) const {
  const int sourceTrack = description[1];
  const int firstEvent = description[2];
  // The grab time is a time on the timeline, so this is the pointer's time minus the time at which
  // the drag began.
  double shift = x / time_scale_rate_ + start_time_ - static_cast<double>(description[0]);
  ITrackControl::EventInfo first;
  if (!track_control_.GetEventInfo(sourceTrack, firstEvent, first)) return shift;
  const double newStart = first.offset + shift;
  // In bars mode the track control's result is added as a correction to the shift, not used as a
  // position.
  if (*grid_mode_ != TimeAxisComponent::kSecondsMode)
    return shift + track_control_.GetSnappedTimeOffset(newStart, time_scale_rate_);
  const double step = SecondsSnapStep(time_scale_rate_);
  if (step <= 0.0) return shift;
  // At rate 100 and start 0, a drag from 3 s to x = 437 gives a shift of 1.37. A first event at 2
  // s would start at 3.37, which rounds to 3.4, so the shift becomes 1.4. The other events move by
  // the same amount and keep their spacing.
  return shift + std::round(newStart / step) * step - newStart;
}

// With an offset of 20 and lanes 50 high, y = 130 gives 150 / 50 = track 3. The result is not
// checked against the number of tracks, so callers must allow for an index past the last one.
int Content::TrackIndexAt(double y) const { return static_cast<int>((y + vertical_offset_) / lane_height_); }

void Content::paint(juce::Graphics& g) {
  const int w = getWidth();
  const int h = getHeight();
  g.setColour(getLookAndFeel().findColour(kOutlineColourId));
  g.drawRect(0, 0, w, h, 1);
  if (IsFileDraggingOver())
    g.fillAll(getLookAndFeel().findColour(kHighlightColourId).withAlpha(static_cast<juce::uint8>(0x33)));
  g.setColour(getLookAndFeel().findColour(kGridColourId));
  const double end = start_time_ + w / time_scale_rate_;
  if (*grid_mode_ != TimeAxisComponent::kSecondsMode) {
    track_control_.DrawMeasureGridOnContentArea(g, juce::Rectangle<int>(0, 0, w, h).toFloat(), start_time_, end);
    return;
  }
  const double interval = TimeAxisComponent::GridInterval(time_scale_rate_);
  // Starts at the grid line at or before the left edge: an interval of 2 s and a start of 7 s give
  // i = 3, a line at 6 s. Multiplying a counter keeps rounding errors from adding up across the
  // width. The interval must be positive for the loop to end.
  for (double i = std::floor(start_time_ / interval);; i += 1.0) {
    const double t = i * interval;
    if (t >= end) break;
    g.fillRect(static_cast<int>((t - start_time_) * time_scale_rate_), 0, 1, h);
  }
}

void Content::paintOverChildren(juce::Graphics& g) {
  // isInterestedInDragSource looks only at the source component, so the description's shape is
  // checked here and again on the drop.
  if (current_drag_.has_value() && IsValidDescription(current_drag_->description)) PaintDragPreview(g, *current_drag_);
}

void Content::PaintDragPreview(juce::Graphics& g, const SourceDetails& drag) {
  const juce::var& description = drag.description;
  const int sourceTrack = description[1];
  const double shift = SnappedShift(description, drag.localPosition.x);
  const double dx = time_scale_rate_ * shift;
  const double laneTop = TrackIndexAt(drag.localPosition.y) * lane_height_ - vertical_offset_;
  const juce::Colour highlight = getLookAndFeel().findColour(kHighlightColourId);
  const double contentWidth = getWidth();
  // Event indices begin at element 2, after the grab time and the source track.
  for (int i = 2; i < description.size(); ++i) {
    const int eventIndex = description[i];
    ITrackControl::EventInfo info;
    track_control_.GetEventInfo(sourceTrack, eventIndex, info);
    double x = (info.offset - start_time_) * time_scale_rate_ + dx;
    double w = time_scale_rate_ * info.length;
    double spanStart = info.offset;
    double spanEnd = info.offset + info.length;
    if (x < 0.0) {
      w = std::max(x + w, 0.0);
      x = 0.0;
      // The span is in the event's present, unshifted times, because nothing has moved yet. An
      // event at 2 s, 10 s long, shifted by 1 with the start at 5 and rate 100, has x = -200; it
      // is cut to 800 pixels and its span to 4 to 12 s.
      spanStart = start_time_ - shift;
    }
    if (x + w > contentWidth) {
      x = std::min(contentWidth, x);
      w = contentWidth - x;
      // In the same example a content 600 pixels wide cuts the end to 6 + 5 - 1 = 10 s, so 6 s
      // fill 600 pixels and the drawing keeps its scale.
      spanEnd = contentWidth / time_scale_rate_ + start_time_ - shift;
    }
    const juce::Rectangle<double> box(x, laneTop, w, lane_height_);
    g.setColour(highlight.withAlpha(static_cast<juce::uint8>(0x1A)));
    g.fillRect(box.toFloat());
    g.setColour(highlight.withAlpha(static_cast<juce::uint8>(0x99)));
    track_control_.DrawTrackEvent(sourceTrack, g, box.toNearestInt(), spanStart, spanEnd, eventIndex);
    g.setColour(findColour(juce::Label::textColourId).withAlpha(static_cast<juce::uint8>(0x99)));
    g.drawText(juce::File::createFileWithoutCheckingPath(info.path).getFileName(),
               box.withTrimmedLeft(std::min(3.0, box.getWidth())).toFloat(), juce::Justification::topLeft, false);
  }
}

void Content::resized() { LayOutLanes(); }

bool Content::isInterestedInDragSource(const SourceDetails& details) {
  return dynamic_cast<AudioEventContent*>(details.sourceComponent.get()) != nullptr;
}

void Content::itemDragEnter(const SourceDetails& details) {
  current_drag_ = details;
  repaint();
}

void Content::itemDragMove(const SourceDetails& details) {
  current_drag_ = details;
  repaint();
}

void Content::itemDragExit(const SourceDetails&) {
  current_drag_.reset();
  repaint();
}

void Content::itemDropped(const SourceDetails& details) {
  // Cleared before the checks, so the preview also goes away when the drop is refused.
  current_drag_.reset();
  repaint();
  const juce::var& description = details.description;
  if (!IsValidDescription(description)) return;
  const int target = TrackIndexAt(details.localPosition.y);
  ITrackControl::TrackInfo info;
  // Only an audio track takes the events; it may be the source track itself, which then moves them
  // in time alone.
  if (!track_control_.GetTrackInfo(target, info) || info.type != ITrackControl::AUDIO) return;
  std::vector<int> events;
  for (int i = 2; i < description.size(); ++i) events.push_back(description[i]);
  track_control_.MoveEvents(description[1], events, target, SnappedShift(description, details.localPosition.x));
}

bool Content::isInterestedInFileDrag(const juce::StringArray& files) {
  if (files.isEmpty()) return false;
  // The first file alone decides, and it is also the only one filesDropped imports.
  const juce::File file = juce::File::createFileWithoutCheckingPath(files[0]);
  return ImportFileTypes::IsBasicAudioFile(file) || ImportFileTypes::KindOf(file) != ImportFileTypes::Kind::kOther;
}

void Content::filesDropped(const juce::StringArray& files, int, int) {
  // Comes before the early returns so that the highlight goes off whatever was dropped.
  SetFileDragging(false);
  if (files.isEmpty()) return;
  const juce::File file = juce::File::createFileWithoutCheckingPath(files[0]);
  if (!file.existsAsFile()) return;
  const juce::String path = file.getFullPathName();
  // Null when no ancestor is an importer; the project, score and track data kinds are then
  // ignored, while audio import goes on without one.
  FileImportTarget* importer = findParentComponentOfClass<FileImportTarget>();
  switch (ImportFileTypes::KindOf(file)) {
    case ImportFileTypes::Kind::kQPX:
      if (importer != nullptr) importer->ImportQPX(path);
      break;
    case ImportFileTypes::Kind::kMidi:
      if (importer != nullptr) importer->ImportMIDI(path);
      break;
    case ImportFileTypes::Kind::kMusicXml:
      if (importer != nullptr) importer->ImportMusicXML(path);
      break;
    case ImportFileTypes::Kind::kDwsprj:
      if (importer != nullptr) importer->ImportDwsprj(path);
      break;
    case ImportFileTypes::Kind::kOther:
      AudioFileImport::AddTrack(track_control_, boxes_, file);
      break;
  }
}
