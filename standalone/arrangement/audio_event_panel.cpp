/*
 * Builds a component for each event of a track and keeps it aligned with the time axis. Scrolling,
 * zooming, resizing and track updates all end in UpdateEventBounds, which reads offsets and
 * lengths afresh from the track control. The panel listens to the mouse on its event components,
 * so one set of handlers serves presses on events and on the bare lane, and EventOf tells them
 * apart. Selection lives in the components and feeds both deletion and the drag description.
 */
#include "standalone/arrangement/audio_event_panel.h"

#include <algorithm>

#include "standalone/arrangement/audio_file_import.h"
#include "standalone/arrangement/import_file_types.h"

AudioEventPanel::AudioEventPanel(int trackIndex, ITrackControl& trackControl, bool trackSelected, double startTime,
                                 double timeScaleRate, juce::ApplicationCommandManager& commandManager,
                                 MessageBoxes& boxes)
    : TrackEventPanel(trackIndex, trackControl, trackSelected, startTime, timeScaleRate),
      FileDragHighlight(static_cast<juce::Component&>(*this)),
      command_manager_(commandManager),
      boxes_(boxes) {
  // The events are counted only here; UpdateTrackEvent moves existing components but makes none
  // for events added later.
  const int events = track_control_.GetNumEvents(track_index_);
  for (int i = 0; i < events; ++i) {
    auto content = std::make_unique<AudioEventContent>(track_index_, i, track_control_, start_time_, time_scale_rate_);
    addAndMakeVisible(*content);
    // Presses on an event arrive here with eventComponent set to that event and coordinates
    // relative to it, not to the lane.
    content->addMouseListener(this, true);
    audio_event_contents_.push_back(std::move(content));
  }
}

AudioEventPanel::~AudioEventPanel() {
  for (const auto& content : audio_event_contents_) content->removeMouseListener(this);
}

void AudioEventPanel::SetStartTime(double seconds) {
  start_time_ = seconds;
  // The children get the new start before the bounds move, because their paint combines it with
  // their x to find the time span.
  for (const auto& content : audio_event_contents_) content->SetStartTime(seconds);
  UpdateEventBounds();
  repaint();
}

void AudioEventPanel::SetTimeScaleRate(double pixelsPerSecond) {
  time_scale_rate_ = pixelsPerSecond;
  for (const auto& content : audio_event_contents_) content->SetTimeScaleRate(pixelsPerSecond);
  UpdateEventBounds();
  repaint();
}

void AudioEventPanel::UpdateTrackEvent() {
  ITrackControl::TrackInfo info;
  if (track_control_.GetTrackInfo(track_index_, info)) is_track_selected_ = info.selected;
  if (!is_track_selected_)
    for (const auto& content : audio_event_contents_) content->SetSelected(false);
  UpdateEventBounds();
  repaint();
}

bool AudioEventPanel::IsEventSelected() const {
  return std::any_of(audio_event_contents_.begin(), audio_event_contents_.end(),
                     [](const auto& content) { return content->IsSelected(); });
}

void AudioEventPanel::DeleteSelectedEvent() {
  // The indices are gathered first and handed over in one call, so removing one event cannot shift
  // the index of another still to be read.
  std::vector<int> indices;
  for (const auto& content : audio_event_contents_)
    if (content->IsSelected()) indices.push_back(content->GetEventIndex());
  track_control_.RemoveEvents(track_index_, indices);
}

juce::var AudioEventPanel::DragDescriptionFor(const juce::MouseEvent& e) const {
  if (EventOf(e.eventComponent) == nullptr) return {};
  // The press is relative to the event component, so it is converted to lane coordinates first. At
  // 100 pixels per second and start 2, a press at lane x 150 is 3.5 seconds; on track 1 with event
  // 0 selected the description is [3.5, 1, 0].
  const juce::MouseEvent local = e.getEventRelativeTo(const_cast<AudioEventPanel*>(this));
  juce::Array<juce::var> description;
  description.add(local.getMouseDownPosition().x / time_scale_rate_ + start_time_);
  description.add(track_index_);
  for (const auto& content : audio_event_contents_)
    if (content->IsSelected()) description.add(content->GetEventIndex());
  // Time and track alone make two entries, so fewer than three means no event is selected.
  if (description.size() < 3) return {};
  return description;
}

juce::PopupMenu AudioEventPanel::CreatePopupMenu(bool onEvent) {
  juce::PopupMenu menu;
  // A command item is carried out by the command manager, which is why mouseUp's callback handles
  // the import item alone.
  if (onEvent) menu.addCommandItem(&command_manager_, kDeleteCommand, TRANS("Delete"));
  menu.addItem(kImportAudioFileItem, TRANS("Import Audio File"));
  return menu;
}

void AudioEventPanel::mouseDown(const juce::MouseEvent& e) {
  if (!SelectTrackForPress(e)) return;
  AudioEventContent* pressed = EventOf(e.eventComponent);
  if (pressed == nullptr) return;
  // With a modifier a press only adds and never deselects. A plain press leaves just the pressed
  // event selected, so dragging several takes a modifier on the press.
  const bool adding = e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isCommandDown();
  pressed->SetSelected(true);
  if (!adding)
    for (const auto& content : audio_event_contents_)
      if (content.get() != pressed) content->SetSelected(false);
}

void AudioEventPanel::mouseDrag(const juce::MouseEvent& e) {
  if (!e.mouseWasDraggedSinceMouseDown() || EventOf(e.eventComponent) == nullptr) return;
  auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
  // mouseDrag keeps coming while the mouse moves, so a drag already under way must not be started
  // again.
  if (container == nullptr || container->isDragAndDropActive()) return;
  const juce::var description = DragDescriptionFor(e);
  if (description.isVoid()) return;
  // Given no image, JUCE would drag a snapshot of the component; a transparent pixel keeps the
  // drag image invisible.
  juce::Image pixel(juce::Image::ARGB, 1, 1, true);
  container->startDragging(description, e.eventComponent, juce::ScaledImage(pixel), false);
}

void AudioEventPanel::mouseUp(const juce::MouseEvent& e) {
  if (!e.mods.isPopupMenu()) return;
  const int clickX = e.getEventRelativeTo(this).getMouseDownPosition().x;
  boxes_.ShowMenu(CreatePopupMenu(EventOf(e.eventComponent) != nullptr),
                  [lane = juce::Component::SafePointer<AudioEventPanel>(this), clickX](int chosen) {
                    // The menu answers later, when the lane may have been deleted; the SafePointer
                    // is null by then.
                    if (lane != nullptr && chosen == kImportAudioFileItem) lane->ImportAudioFileAt(clickX);
                  });
}

void AudioEventPanel::ImportAudioFileAt(int clickX) {
  // The chooser is kept in a member because it must outlive this call while its dialog is open.
  file_chooser_ = boxes_.ChooseFileToOpen(
      TRANS("Import Audio File"), ImportFileTypes::BasicAudioPatterns(),
      [lane = juce::Component::SafePointer<AudioEventPanel>(this), clickX](const juce::File& file) {
        if (lane == nullptr || !file.existsAsFile()) return;
        AudioFileImport::AddEvent(lane->track_control_, lane->boxes_, lane->track_index_, file,
                                  clickX / lane->time_scale_rate_ + lane->start_time_);
      });
}

void AudioEventPanel::paint(juce::Graphics& g) {
  PaintLaneBackground(g);
  if (IsFileDraggingOver()) PaintFileDragOutline(g);
}

void AudioEventPanel::resized() { UpdateEventBounds(); }

bool AudioEventPanel::isInterestedInFileDrag(const juce::StringArray& files) {
  // Only the first file decides, and filesDropped likewise imports only that one.
  return !files.isEmpty() && ImportFileTypes::IsBasicAudioFile(juce::File::createFileWithoutCheckingPath(files[0]));
}

void AudioEventPanel::filesDropped(const juce::StringArray& files, int x, int) {
  SetFileDragging(false);
  if (files.isEmpty()) return;
  const juce::File file = juce::File::createFileWithoutCheckingPath(files[0]);
  if (file.existsAsFile())
    AudioFileImport::AddEvent(track_control_, boxes_, track_index_, file, x / time_scale_rate_ + start_time_);
}

void AudioEventPanel::UpdateEventBounds() {
  const int laneWidth = getWidth();
  const int laneHeight = getHeight();
  for (const auto& content : audio_event_contents_) {
    ITrackControl::EventInfo info;
    // An event that cannot be read is placed from default values, not from anything a failed call
    // left behind.
    if (!track_control_.GetEventInfo(track_index_, content->GetEventIndex(), info)) info = {};
    const int x = static_cast<int>((info.offset - start_time_) * time_scale_rate_);
    // A negative x shortens the width by the part hidden on the left. With offset 1, length 5,
    // start 2 and 100 pixels per second, x is -100 and w is 400, so the event starts at 0 with its
    // remaining 400 pixels. An event wholly past the left edge gets a negative w, which becomes
    // width 0.
    const int w = static_cast<int>(time_scale_rate_ * info.length) + std::min(x, 0);
    content->setBounds(std::max(x, 0), 0, std::max(std::min(w, laneWidth), 0), laneHeight);
  }
}

// A press on the bare lane has the panel itself as its component, so it matches no event and gives
// null.
AudioEventContent* AudioEventPanel::EventOf(juce::Component* c) const {
  for (const auto& content : audio_event_contents_)
    if (content.get() == c) return content.get();
  return nullptr;
}
