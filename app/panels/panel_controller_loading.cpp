// Files dropped on the editor or opened from its menu: QPX projects, track-data files, MIDI, MusicXML and
// mobile projects, loaded into the editor's one track.

#include <fstream>
#include <optional>

#include "app/document/singer_editor_tags.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/editor/song_file_reading.h"
#include "app/services/config.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/i_audio_processor.h"
#include "app/panels/panel_controller.h"

namespace {

// The extensions of each kind, without the dot, in the order a file's kind is looked up.
struct KindExtensions {
  PanelController::FileKind kind;
  juce::StringArray extensions;
};
// The table is a local static, built at the first call and shared by later ones, so the returned
// reference stays valid. The index is not checked and must be below KIND_COUNT.
const KindExtensions& KindsInOrder(size_t index) {
  static const KindExtensions kinds[] = {
      {PanelController::FileKind::QPX, {"qpx", "qpxt"}},
      {PanelController::FileKind::PLUGIN_STATE, {"dwsprj"}},
      {PanelController::FileKind::MIDI, {"mid", "midi"}},
      {PanelController::FileKind::MUSIC_XML, {"xml", "musicxml"}},
      {PanelController::FileKind::MOBILE_PROJECT, {"dwmsln"}},
  };
  return kinds[index];
}
// Must equal the number of rows in the table: a smaller value hides the last kinds from the
// lookup, a larger one reads past the end.
constexpr size_t KIND_COUNT = 5;

// The QPX choice dialog: 30 pixels per track and room for the heading and the buttons.
constexpr int QPX_DIALOG_WIDTH = 400;
constexpr int QPX_DIALOG_ROW_HEIGHT = 30;
constexpr int QPX_DIALOG_FRAME_HEIGHT = 105;

}  // namespace

// Judges by the name alone and does not open the file. Upper and lower case are treated alike:
// "Song.MID" gives "MID", which matches "mid" and yields the MIDI kind.
PanelController::FileKind PanelController::KindOfFile(const juce::String& path) {
  const juce::String extension = juce::File::createFileWithoutCheckingPath(path).getFileExtension().substring(1);
  for (size_t i = 0; i < KIND_COUNT; ++i) {
    if (KindsInOrder(i).extensions.contains(extension, true)) return KindsInOrder(i).kind;
  }
  return FileKind::NONE;
}

bool PanelController::isInterestedInFileDrag(const juce::StringArray& files) {
  // The first file decides for the whole drag, just as filesDropped loads only the first one. Both
  // use KindOfFile, so a drag that is welcomed also finds its loader.
  return !files.isEmpty() && KindOfFile(files[0]) != FileKind::NONE;
}

void PanelController::filesDropped(const juce::StringArray& files, int, int) {
  if (files.isEmpty()) return;
  // The open dialog imports the file that opened it.
  if (dialog_panel_->isVisible()) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR,
                           juce::translate("Close the open dialog before loading another file."));
    return;
  }
  const juce::String& path = files[0];
  // The loaders' results are dropped because the loaders send their own messages to the status
  // bar.
  switch (KindOfFile(path)) {
    case FileKind::QPX: LoadFromQPX(path); break;
    case FileKind::PLUGIN_STATE: editor_.SetStateInformation(path); break;
    case FileKind::MIDI: LoadFromMIDI(path); break;
    case FileKind::MUSIC_XML: LoadMusicXML(path); break;
    case FileKind::MOBILE_PROJECT: LoadFromDwmsln(path); break;
    case FileKind::NONE: break;
  }
}

// A project with exactly one singer track is loaded at once; with none or several the user gets
// the choice dialog. So true can also mean that the dialog is open and nothing has been loaded
// yet.
bool PanelController::LoadFromQPX(const juce::String& path) {
  // Kept as a member because the dialog's import action reads it after this method has returned.
  // Each load starts with a new manager, and the previous project's data goes with the old one.
  qpx_data_manager_ = std::make_unique<dwsynthesisdata::DWSynthesisDataManager>();
  if (const juce::String error = SongFileReading::ReadQPX(path, *qpx_data_manager_); error.isNotEmpty()) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, error);
    return false;
  }
  std::vector<size_t> singers;
  for (size_t i = 0; i < qpx_data_manager_->Size(); ++i) {
    // ChosenSongTrack takes the dialog's result number, which starts at 1, while the manager
    // counts from 0: track 0 is asked for as 1. Only tracks that it accepts are collected.
    if (SongFileReading::ChosenSongTrack(static_cast<int>(i) + 1, *qpx_data_manager_)) singers.push_back(i);
  }
  if (singers.size() == 1) {
    dwsynthesisdata::DWSingerData data;
    // GetParameter returns 0 on success. The order of the two tests keeps data that was not filled
    // from reaching the singer.
    if (qpx_data_manager_->GetParameter(singers.front(), data) != 0 ||
        !singer_.LoadFromQPX(data, tempo_sync_available_ && tempo_sync_on_, false, true)) {
      SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to Load QPX."));
      return false;
    }
    return true;
  }
  auto* content = new QPXImportSettingComponent(*qpx_data_manager_, false);
  content->on_import = [this](int result) { ImportQPXTrack(result); };
  content->on_cancel = [this] { HideDialogPanel(); };
  const auto rows = static_cast<int>(content->GetTrackToggles().size());
  // The height grows with the list: three tracks give 30 * 3 + 105 = 195 pixels.
  content->setSize(QPX_DIALOG_WIDTH, QPX_DIALOG_ROW_HEIGHT * rows + QPX_DIALOG_FRAME_HEIGHT);
  dialog_panel_->SetContent(content, true);
  ShowDialogPanel();
  return true;
}

void PanelController::ImportQPXTrack(int result) {
  HideDialogPanel();
  if (qpx_data_manager_ == nullptr) return;
  // Maps the dialog's number to a track index. A result that stands for no singer track ends here,
  // with the dialog closed, the song unchanged and no message.
  const std::optional<size_t> index = SongFileReading::ChosenSongTrack(result, *qpx_data_manager_);
  if (!index) return;
  dwsynthesisdata::DWSingerData data;
  if (qpx_data_manager_->GetParameter(*index, data) == 0 &&
      singer_.LoadFromQPX(data, tempo_sync_available_ && tempo_sync_on_, false, true))
    return;
  SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("Failed to Load QPX."));
}

// Goes through the dialog even for a file with a single track. True means that the file was read
// and the dialog is open; the song changes only in ImportMidiTrack.
bool PanelController::LoadFromMIDI(const juce::String& path) {
  SongFileReading::MidiSong song;
  if (const juce::String error = SongFileReading::ReadMidi(path, song); error.isNotEmpty()) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, error);
    return false;
  }
  // The controller owns this dialog itself, unlike the QPX one, because ImportMidiTrack still
  // reads the choice from it after hiding the panel. That is why the panel is given the pointer
  // without ownership.
  auto dialog = std::make_unique<MidiImportSettingComponent>(song.file, false, false);
  // The Import action loads from its own copy of the file that opened the dialog.
  dialog->on_import = [this, song] { ImportMidiTrack(song); };
  dialog->on_cancel = [this] { HideDialogPanel(); };
  // The panel lets go of the previous dialog before it is destroyed.
  dialog_panel_->SetContent(dialog.get(), false);
  midi_import_dialog_ = std::move(dialog);
  ShowDialogPanel();
  return true;
}

void PanelController::ImportMidiTrack(const SongFileReading::MidiSong& song) {
  HideDialogPanel();
  if (midi_import_dialog_ == nullptr) return;
  // No valid choice means no import and no message.
  const std::optional<SongFileReading::MidiChoice> choice =
      SongFileReading::TakeMidiChoice(*midi_import_dialog_, song.file);
  if (!choice) return;
  // Tested before loading, so picking a track without notes leaves the present song in place.
  if (const juce::String none = SongFileReading::TracksWithoutNotes(song.file, {choice->track}); none.isNotEmpty()) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, none);
    return;
  }
  const Config& config = Config::GetInstance();
  // With tempo sync the host's tempo stays; time signatures always come from the file.
  if (!singer_.LoadFromMIDI(song.file.getTrack(choice->track), song.tempo, song.time_signatures,
                            song.file.getTimeFormat(), choice->grid, tempo_sync_available_ && tempo_sync_on_, false,
                            config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric(), true)) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, "Failed to Load MIDI.");
  }
}

// The counterpart of WriteDwmsln: it unwraps the binary state from the singer track and hands it
// to the processor like any other saved state.
bool PanelController::LoadFromDwmsln(const juce::String& path) {
  if (path.isEmpty()) return false;
  juce::ValueTree project;
  // The state is fetched below through a pointer that is not tested, so an empty error must
  // guarantee a singer track with binary data.
  if (const juce::String error = SongFileReading::ReadMobileProject(path, project); error.isNotEmpty()) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, error);
    return false;
  }
  // Only the first singer track counts.
  juce::MemoryInputStream input(
      *project.getChildWithName(TAG_MOBILE_SINGER_TRACK)[ATTRIBUTE_MOBILE_SINGER_DATA].getBinaryData(), false);
  // The stream was made without a copy of its own and reads the memory held by the project tree,
  // which therefore has to live until this call returns.
  editor_.SetStateInformation(input);
  return true;
}
