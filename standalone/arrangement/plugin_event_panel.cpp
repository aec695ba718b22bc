#include "standalone/arrangement/plugin_event_panel.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "app/editor/status_bar_container.h"
#include "app/services/checked_value_tree_reader.h"
#include "app/services/config.h"
#include "datalib/dw_singer_data.h"
#include "standalone/arrangement/import_file_types.h"

namespace {

constexpr int kNoteColourId = 0;
constexpr unsigned long kSongTrackType = 1;
constexpr double kUnquantizedTicks = 40.0;

}  // namespace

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
  synthesis_data_manager_ = std::make_unique<dwsynthesisdata::DWSynthesisDataManager>();
  std::ifstream in(path.toStdString(), std::ios::binary);
  if (!in || synthesis_data_manager_->LoadFromQPX(in) != 0) {
    ReportError(TRANS("Failed to read QPX file."));
    return;
  }
  bool anySong = false;
  for (std::size_t i = 0; i < synthesis_data_manager_->Size(); ++i)
    anySong = anySong || synthesis_data_manager_->GetTrackType(i) == kSongTrackType;
  if (!anySong) {
    ReportError(TRANS("No singer track in QPX file."));
    return;
  }
  qpx_import_dialog_ = std::make_unique<QPXImportSettingComponent>(*synthesis_data_manager_, true);
  juce::DialogWindow::LaunchOptions options;
  QPXImportSettingComponent::InitializeLaunchOptions(options, TRANS("QPX Import Setting"), qpx_import_dialog_.get(),
                                                     getTopLevelComponent());
  LaunchDialog(options, [](PluginEventPanel& lane, int result) { lane.FinishQPX(result); });
}

void PluginEventPanel::FinishQPX(int result) {
  if (result < 1 || synthesis_data_manager_ == nullptr || qpx_import_dialog_ == nullptr) return;
  const std::size_t index = static_cast<std::size_t>(result - 1);
  if (synthesis_data_manager_->Size() <= index || synthesis_data_manager_->GetTrackType(index) != kSongTrackType)
    return;
  dwsynthesisdata::DWSingerData data;
  if (synthesis_data_manager_->GetParameter(index, data) != 0) {
    ReportError(TRANS("Failed to Load QPX."));
    return;
  }
  const bool keepMarks = !qpx_import_dialog_->option_toggle.getToggleState();
  if (!track_control_.LoadQPX(track_index_, data, keepMarks)) ReportError("Failed to Load QPX.");
}

void PluginEventPanel::LoadMidi(const juce::String& path) {
  juce::FileInputStream in{juce::File(path)};
  if (!in.openedOk()) {
    ReportError("Failed to open MIDI file.");
    return;
  }
  juce::MidiFile file;
  int fileType = 0;
  // A file that cannot be parsed is left without tracks, which is reported below.
  file.readFrom(in, true, &fileType);
  if (fileType >= 2) {
    ReportError("Invalid midi file format.");
    return;
  }
  juce::MidiMessageSequence tempo;
  juce::MidiMessageSequence timeSignatures;
  file.findAllTempoEvents(tempo);
  file.findAllTimeSigEvents(timeSignatures);
  if (file.getNumTracks() == 0) {
    ReportError("Invalid midi file format.");
    return;
  }
  midi_import_dialog_ = std::make_unique<MidiImportSettingComponent>(file, false, true);
  juce::DialogWindow::LaunchOptions options;
  MidiImportSettingComponent::InitializeLaunchOptions(options, TRANS("MIDI Import Setting"), midi_import_dialog_.get(),
                                                      getTopLevelComponent());
  // The completion keeps its own copies of what it loads.
  LaunchDialog(options,
               [file, tempo, timeSignatures, format = file.getTimeFormat()](PluginEventPanel& lane, int result) {
                 lane.FinishMidi(result, file, tempo, timeSignatures, format);
               });
}

void PluginEventPanel::FinishMidi(int result, const juce::MidiFile& file, const juce::MidiMessageSequence& tempo,
                                  const juce::MidiMessageSequence& timeSignatures, short timeFormat) {
  if (result != 1 || midi_import_dialog_ == nullptr) return;
  Config& config = Config::GetInstance();
  const bool quantize = midi_import_dialog_->auto_quantize_toggle.getToggleState();
  config.SetNeedingToQuantize(quantize);
  const double quantizeTicks =
      quantize ? static_cast<double>(midi_import_dialog_->quantize_box.getSelectedId()) : kUnquantizedTicks;
  const std::vector<int> selected = midi_import_dialog_->GetSelectedTrackIndices();
  if (selected.empty()) return;
  const int index = std::min(selected.front(), file.getNumTracks() - 1);
  const bool loadTempo = midi_import_dialog_->tempo_option_toggle.getToggleState();
  if (!track_control_.LoadMidi(track_index_, file.getTrack(index), tempo, timeSignatures, timeFormat, quantizeTicks,
                               !loadTempo, config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric()))
    ReportError("Failed to Load MIDI.");
}

void PluginEventPanel::LoadXml(const juce::String& path) {
  AskKeepMarks(TRANS("Load MusicXML"), [path](PluginEventPanel& lane, bool keepMarks) {
    const Config& config = Config::GetInstance();
    lane.track_control_.LoadXml(lane.track_index_, path.toStdString(), keepMarks,
                                config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric());
  });
}

void PluginEventPanel::LoadDwsprj(const juce::String& path) {
  const juce::File file(path);
  if (!file.existsAsFile()) return;
  juce::MemoryBlock bytes;
  // A file that holds no valid tree loads as an empty one.
  const juce::ValueTree state = file.loadFileAsData(bytes) ? ReadCheckedValueTree(bytes) : juce::ValueTree();
  AskKeepMarks(TRANS("Load dwsprj"), [state](PluginEventPanel& lane, bool keepMarks) {
    bool replaced = false;
    if (lane.track_control_.LoadDwsprj(lane.track_index_, state, keepMarks, replaced) && replaced)
      lane.boxes_.ShowInformation("Arvelle", TRANS("The following tracks are assigned different voice libraries "
                                                   "because the voice libraries do not exist in the current "
                                                   "environment."));
  });
}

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
        lane->dialog_window_ = nullptr;
        finished(*lane, r);
      });
}

void PluginEventPanel::mouseUp(const juce::MouseEvent& e) {
  if (!e.mods.isPopupMenu()) return;
  boxes_.ShowMenu(CreatePopupMenu(), [lane = juce::Component::SafePointer<PluginEventPanel>(this)](int chosen) {
    if (lane == nullptr || chosen != kLoadFileItem) return;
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
  track_control_.DrawTrackEvent(track_index_, g, {0, 2, w, std::max(h - 4, 0)}, start_time_,
                                start_time_ + w / time_scale_rate_, -1);
  if (IsFileDraggingOver()) PaintFileDragOutline(g);
}

bool PluginEventPanel::isInterestedInFileDrag(const juce::StringArray& files) {
  return !files.isEmpty() &&
         ImportFileTypes::KindOf(juce::File::createFileWithoutCheckingPath(files[0])) != ImportFileTypes::Kind::kOther;
}

void PluginEventPanel::filesDropped(const juce::StringArray& files, int, int) {
  SetFileDragging(false);
  if (files.isEmpty()) return;
  const juce::File file = juce::File::createFileWithoutCheckingPath(files[0]);
  if (file.existsAsFile()) LoadFile(file);
}

void PluginEventPanel::ReportError(const juce::String& text) {
  StatusBarContainer::Send(*this, StatusBar::MESSAGE_ERROR, text);
}
