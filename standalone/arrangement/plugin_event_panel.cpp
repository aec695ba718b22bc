/*
 * Replaces the song of the lane's track with the contents of a dropped or chosen file. An import
 * runs in stages: LoadFile() picks a loader by extension, the loader reads the file and opens a
 * dialog or question, and the completion hands the result to track_control_. The lane can be
 * deleted between these stages, so the completions carry a safe pointer and stop when it is null.
 * What a later stage needs travels inside the callback or, for QPX, stays in
 * synthesis_data_manager_.
 */
#include "standalone/arrangement/plugin_event_panel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/editor_foundation/status_bar_container.h"
#include "app/services/config.h"
#include "datalib/dw_singer_data.h"
#include "standalone/arrangement/import_file_types.h"
#include "app/editor/song_file_reading.h"

namespace {

constexpr int kNoteColourId = 0;

}  // namespace

// TrackEventPanel is the first base, so the component already exists when FileDragHighlight stores
// its reference to it.
PluginEventPanel::PluginEventPanel(int trackIndex, ITrackControl& trackControl, bool trackSelected, double startTime,
                                   double timeScaleRate, MessageBoxes& boxes)
    : TrackEventPanel(trackIndex, trackControl, trackSelected, startTime, timeScaleRate),
      FileDragHighlight(static_cast<juce::Component&>(*this)),
      boxes_(boxes) {}

PluginEventPanel::~PluginEventPanel() {
  if (dialog_window_ != nullptr) dialog_window_->exitModalState(0);
}

juce::PopupMenu PluginEventPanel::CreatePopupMenu() const {
  juce::PopupMenu menu;
  menu.addItem(kLoadFileItem, TRANS("Load File"));
  return menu;
}

void PluginEventPanel::LoadFile(const juce::File& file) {
  switch (ImportFileTypes::KindOf(file)) {
    case ImportFileTypes::Kind::kQPX:
      LoadQPX(file.getFullPathName());
      break;
    case ImportFileTypes::Kind::kMidi:
      LoadMidi(file.getFullPathName());
      break;
    case ImportFileTypes::Kind::kMusicXml:
      LoadXml(file.getFullPathName());
      break;
    case ImportFileTypes::Kind::kDwsprj:
      LoadDwsprj(file.getFullPathName());
      break;
    case ImportFileTypes::Kind::kOther:
      break;
  }
}

void PluginEventPanel::LoadQPX(const juce::String& path) {
  // The old dialog lists the old project: it goes before the project does.
  qpx_import_dialog_.reset();
  // The new manager is stored before the read. If the read fails, no dialog is made and
  // GetQPXImportDialog() returns null until a later load succeeds.
  synthesis_data_manager_ = std::make_unique<dwsynthesisdata::DWSynthesisDataManager>();
  if (const juce::String error = SongFileReading::ReadQPX(path, *synthesis_data_manager_); error.isNotEmpty()) {
    ReportError(error);
    return;
  }
  qpx_import_dialog_ = std::make_unique<QPXImportSettingComponent>(*synthesis_data_manager_, true);
  juce::DialogWindow::LaunchOptions options;
  QPXImportSettingComponent::InitializeLaunchOptions(options, TRANS("QPX Import Setting"), qpx_import_dialog_.get(),
                                                     getTopLevelComponent());
  LaunchDialog(options, [](PluginEventPanel& lane, int result) { lane.FinishQPX(result); });
}

void PluginEventPanel::FinishQPX(int result) {
  if (synthesis_data_manager_ == nullptr || qpx_import_dialog_ == nullptr) return;
  // An empty choice ends the import silently, with the track unchanged and no error in the status
  // bar.
  const std::optional<std::size_t> index = SongFileReading::ChosenSongTrack(result, *synthesis_data_manager_);
  if (!index) return;
  dwsynthesisdata::DWSingerData data;
  if (synthesis_data_manager_->GetParameter(*index, data) != 0) {
    ReportError(TRANS("Failed to Load QPX."));
    return;
  }
  // The toggle's meaning is inverted here: switched on, it gives keepMarks false and the file's
  // marks replace the current ones.
  const bool keepMarks = !qpx_import_dialog_->option_toggle.getToggleState();
  if (!track_control_.LoadQPX(track_index_, data, keepMarks)) ReportError("Failed to Load QPX.");
}

void PluginEventPanel::LoadMidi(const juce::String& path) {
  SongFileReading::MidiSong song;
  if (const juce::String error = SongFileReading::ReadMidi(path, song); error.isNotEmpty()) {
    ReportError(error);
    return;
  }
  midi_import_dialog_ = std::make_unique<MidiImportSettingComponent>(song.file, false, true);
  juce::DialogWindow::LaunchOptions options;
  MidiImportSettingComponent::InitializeLaunchOptions(options, TRANS("MIDI Import Setting"), midi_import_dialog_.get(),
                                                      getTopLevelComponent());
  // The completion keeps its own copies of what it loads.
  LaunchDialog(options, [song](PluginEventPanel& lane, int result) { lane.FinishMidi(result, song); });
}

void PluginEventPanel::FinishMidi(int result, const SongFileReading::MidiSong& song) {
  // Only result 1 goes on to load; any other result, such as the 0 the destructor sends, leaves
  // the track as it is.
  if (result != 1 || midi_import_dialog_ == nullptr) return;
  // The chosen track is an index into song.file, so this must be the same song the dialog was
  // built from.
  const std::optional<SongFileReading::MidiChoice> choice =
      SongFileReading::TakeMidiChoice(*midi_import_dialog_, song.file);
  if (!choice) return;
  const Config& config = Config::GetInstance();
  if (!track_control_.LoadMidi(track_index_, song.file.getTrack(choice->track), song.tempo, song.time_signatures,
                               song.file.getTimeFormat(), choice->grid, choice->keep_marks,
                               config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric()))
    ReportError("Failed to Load MIDI.");
}

void PluginEventPanel::LoadXml(const juce::String& path) {
  // The parts read here serve only to reject a bad file before asking and to name the parts left
  // out; the track itself is given the path.
  std::vector<MusicXmlParts::Part> parts;
  if (const juce::String reason = MusicXmlParts::Read(path, parts); reason.isNotEmpty()) {
    ReportError(reason);
    return;
  }
  // The track holds the first part; the user learns which parts stayed out.
  AskKeepMarks(TRANS("Load MusicXML"), [path, left = SongFileReading::PartsLeftOut(parts)](PluginEventPanel& lane,
                                                                                          bool keepMarks) {
    const Config& config = Config::GetInstance();
    if (!lane.track_control_.LoadXml(lane.track_index_, path.toStdString(), keepMarks,
                                     config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric())) {
      lane.ReportError(TRANS("Failed to Load MusicXML."));
    } else if (left.isNotEmpty()) {
      // Reached only after a successful load, so the user gets either the error or this warning,
      // not both.
      StatusBarContainer::Send(lane, StatusBar::MESSAGE_WARNING, left);
    }
  });
}

void PluginEventPanel::LoadDwsprj(const juce::String& path) {
  juce::ValueTree state;
  if (const juce::String reason = SongFileReading::ReadTrackData(path, state); reason.isNotEmpty()) {
    ReportError(reason);
    return;
  }
  // Capturing the ValueTree shares its reference-counted data instead of duplicating it, and keeps
  // it alive until the question is answered.
  AskKeepMarks(TRANS("Load dwsprj"), [state](PluginEventPanel& lane, bool keepMarks) {
    bool replaced = false;
    if (lane.track_control_.LoadDwsprj(lane.track_index_, state, keepMarks, replaced) && replaced)
      lane.boxes_.ShowInformation("Arvelle", TRANS("The following tracks are assigned different voice libraries "
                                                   "because the voice libraries do not exist in the current "
                                                   "environment."));
  });
}

// The question asks about loading the file's marks while `load` receives the opposite, whether to
// keep the current ones: Yes passes false, No passes true, and Cancel drops the import without
// calling `load`.
void PluginEventPanel::AskKeepMarks(const juce::String& title, std::function<void(PluginEventPanel&, bool)> load) {
  boxes_.AskYesNoCancel(
      title, TRANS("Load tempo, time signature, and key signature?"), this,
      [lane = juce::Component::SafePointer<PluginEventPanel>(this), load = std::move(load)](int answer) {
        if (lane == nullptr || answer == MessageBoxes::kCancel) return;
        load(*lane, answer == MessageBoxes::kNo);
      });
}

void PluginEventPanel::LaunchDialog(juce::DialogWindow::LaunchOptions& options,
                                    std::function<void(PluginEventPanel&, int)> finished) {
  dialog_window_ = boxes_.LaunchDialog(
      options, [lane = juce::Component::SafePointer<PluginEventPanel>(this), finished = std::move(finished)](int r) {
        if (lane == nullptr) return;
        // Cleared before `finished` runs, so the lane no longer refers to the dismissed window and
        // `finished` finds the state of a lane without an open dialog.
        lane->dialog_window_ = nullptr;
        finished(*lane, r);
      });
}

void PluginEventPanel::mouseUp(const juce::MouseEvent& e) {
  if (!e.mods.isPopupMenu()) return;
  boxes_.ShowMenu(CreatePopupMenu(), [lane = juce::Component::SafePointer<PluginEventPanel>(this)](int chosen) {
    if (lane == nullptr || chosen != kLoadFileItem) return;
    // The chooser works asynchronously, so the member keeps it alive until the user has picked a
    // file. The lane is checked again in the inner callback because it can vanish while the
    // chooser is open. An empty File fails existsAsFile() and loads nothing.
    lane->file_chooser_ = lane->boxes_.ChooseFileToOpen(TRANS("Load File"), ImportFileTypes::ChooserPatterns(),
                                                        [lane](const juce::File& file) {
                                                          if (lane != nullptr && file.existsAsFile())
                                                            lane->LoadFile(file);
                                                        });
  });
}

void PluginEventPanel::paint(juce::Graphics& g) {
  const int w = getWidth();
  const int h = getHeight();
  PaintLaneBackground(g);
  g.setColour(getLookAndFeel().findColour(kNoteColourId));
  // time_scale_rate_ is in pixels per second: 800 pixels at a rate of 100 starting at 2.0 s draw
  // the events from 2.0 to 10.0 s. The notes keep 2 pixels free above and below, and the height
  // stays at 0 for lanes under 4 pixels.
  track_control_.DrawTrackEvent(track_index_, g, {0, 2, w, std::max(h - 4, 0)}, start_time_,
                                start_time_ + w / time_scale_rate_, -1);
  if (IsFileDraggingOver()) PaintFileDragOutline(g);
}

// Only the first file decides, matching filesDropped(), which loads only that one: "a.mid"
// followed by "b.txt" is accepted, the reverse order is not.
bool PluginEventPanel::isInterestedInFileDrag(const juce::StringArray& files) {
  return !files.isEmpty() &&
         ImportFileTypes::KindOf(juce::File::createFileWithoutCheckingPath(files[0])) != ImportFileTypes::Kind::kOther;
}

void PluginEventPanel::filesDropped(const juce::StringArray& files, int, int) {
  // JUCE sends no fileDragExit() after a drop, so without this line the outline would stay on the
  // lane.
  SetFileDragging(false);
  if (files.isEmpty()) return;
  const juce::File file = juce::File::createFileWithoutCheckingPath(files[0]);
  if (file.existsAsFile()) LoadFile(file);
}

void PluginEventPanel::ReportError(const juce::String& text) {
  StatusBarContainer::Send(*this, StatusBar::MESSAGE_ERROR, text);
}
