// Files dropped on a singer editor: QPX projects and templates, track data, MIDI and MusicXML, each loaded into
// the editor's own track after the user's choices.

#include <memory>
#include <vector>

#include "app/editor/midi_import_setting_component.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/services/config.h"
#include "app/wrapper/music_xml_parts.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "standalone/arrangement/singer_panel_controller.h"
#include "app/editor/song_file_reading.h"
#include "standalone/audio/singer_processor.h"

namespace {

// Extensions of each road, compared without the dot and ignoring case.
const juce::StringArray qpx_and_qpxt_extensions{"qpx", "qpxt"};
// Files of this kind skip the settings dialogs used for QPX and MIDI: LoadFromDwsprj asks a single
// question and then imports.
const juce::StringArray dwsprj_extensions{"dwsprj"};
const juce::StringArray midi_extensions{"mid", "midi"};
const juce::StringArray xml_extensions{"xml", "musicxml"};

// Names the loader a dropped path goes to. NONE does double duty: the drag is refused, and a drop
// that arrives anyway does nothing.
enum class Road { NONE, QPX, DWSPRJ, MIDI, MUSIC_XML };

// The road of a path by its file name's extension; a name without one has none.
Road RoadOf(const juce::String& path) {
  // Cutting at the last separator first keeps a dot in a folder name from counting:
  // "/songs.mid/readme" leaves "readme", which has no dot and gets NONE. A path without a
  // separator stays whole.
  const juce::String name = path.fromLastOccurrenceOf(juce::File::getSeparatorString(), false, false);
  if (!name.containsChar('.')) return Road::NONE;
  // The last dot decides, so "take.old.MID" gives "MID" and takes the MIDI road.
  const juce::String extension = name.fromLastOccurrenceOf(".", false, false);
  if (qpx_and_qpxt_extensions.contains(extension, true)) return Road::QPX;
  if (dwsprj_extensions.contains(extension, true)) return Road::DWSPRJ;
  if (midi_extensions.contains(extension, true)) return Road::MIDI;
  if (xml_extensions.contains(extension, true)) return Road::MUSIC_XML;
  return Road::NONE;
}

}  // namespace

bool SingerPanelController::isInterestedInFileDrag(const juce::StringArray& files) {
  // The first file alone decides, because filesDropped loads that one and no other.
  return !files.isEmpty() && RoadOf(files[0]) != Road::NONE;
}

void SingerPanelController::filesDropped(const juce::StringArray& files, int, int) {
  if (files.isEmpty()) return;
  // The open dialog imports the file that opened it.
  if (open_dialog_ != nullptr) {
    SendStatusMessage(StatusBar::MESSAGE_ERROR, juce::translate("Close the open dialog before loading another file."));
    return;
  }
  // The rest of a drop of several files is ignored without a message.
  const juce::String& path = files[0];
  switch (RoadOf(path)) {
    case Road::QPX: LoadFromQPX(path); break;
    case Road::DWSPRJ: LoadFromDwsprj(path); break;
    case Road::MIDI: LoadFromMIDI(path); break;
    case Road::MUSIC_XML: LoadFromMusicXML(path); break;
    case Road::NONE: break;
  }
}

// Loads in two stages: this one parses the file and opens the dialog, and LoadChosenQPXTrack does
// the actual load with the dialog's result. The parsed project waits in held_data_manager_ because
// both the dialog content and the later stage read it.
void SingerPanelController::LoadFromQPX(const juce::String& path) {
  held_data_manager_ = std::make_unique<dwsynthesisdata::DWSynthesisDataManager>();
  if (const juce::String error = SongFileReading::ReadQPX(path, *held_data_manager_); error.isNotEmpty()) {
    SendStatusMessage(StatusBar::MESSAGE_ERROR, error);
    return;
  }
  qpx_dialog_content_ = std::make_unique<QPXImportSettingComponent>(*held_data_manager_, true);
  juce::DialogWindow::LaunchOptions options;
  QPXImportSettingComponent::InitializeLaunchOptions(options, juce::translate("QPX Import Setting"),
                                                     qpx_dialog_content_.get(), getTopLevelComponent());
  LaunchDialog(options, [this](int result) { LoadChosenQPXTrack(result); });
}

void SingerPanelController::LoadChosenQPXTrack(int result) {
  if (held_data_manager_ == nullptr || qpx_dialog_content_ == nullptr) return;
  // An empty index ends the import silently and leaves the editor's track as it was.
  const std::optional<std::size_t> index = SongFileReading::ChosenSongTrack(result, *held_data_manager_);
  if (!index) return;
  dwsynthesisdata::DWSingerData data;
  // Zero is the success code here; any other value stops before singer_ is touched.
  if (held_data_manager_->GetParameter(*index, data) != 0) {
    SendStatusMessage(StatusBar::MESSAGE_ERROR, juce::translate("Failed to Load QPX."));
    return;
  }
  // The toggle works in reverse: switched on, it gives keepMarks false. That one value fills both
  // mark arguments of LoadFromQPX. It is read from the dialog content, which therefore has to
  // exist until this point.
  const bool keepMarks = !qpx_dialog_content_->option_toggle.getToggleState();
  if (!singer_.LoadFromQPX(data, keepMarks, keepMarks, true))
    SendStatusMessage(StatusBar::MESSAGE_ERROR, "Failed to Load QPX.");
}

void SingerPanelController::LoadFromDwsprj(const juce::String& path) {
  juce::ValueTree state;
  // The reader answers with an error text, and an empty text means success, as in the other
  // loaders here.
  if (const juce::String reason = SongFileReading::ReadTrackData(path, state); reason.isNotEmpty()) {
    SendStatusMessage(StatusBar::MESSAGE_ERROR, reason);
    return;
  }
  message_boxes_->AskYesNoCancel(juce::translate("Load dwsprj"),
                                 juce::translate("Load tempo, time signature, and key signature?"), this,
                                 [controller = self_, state](int answer) {
                                   // The controller may be gone by the time the answer comes, so
                                   // it is tested before use. Answer 0 cancels.
                                   if (controller == nullptr || answer == 0) return;
                                   // Answer 2 keeps the marks already in the editor, while 1 takes
                                   // them from the file. `state` is a reference-counted handle, so
                                   // the captured copy keeps the tree alive until now.
                                   controller->ImportTrackData(state, answer == 2);
                                 });
}

// This import goes through processor_, not singer_ as the other three do. `substituted` is filled
// in by the import, so the notice about replaced voice libraries comes after the data is already
// in place.
void SingerPanelController::ImportTrackData(const juce::ValueTree& state, bool keepMarks) {
  bool substituted = false;
  processor_.ImportStateInformation(state, keepMarks, true, substituted);
  if (substituted)
    message_boxes_->ShowInformation(
        "Arvelle", juce::translate("The following tracks are assigned different voice libraries because the voice "
                                   "libraries do not exist in the current environment."));
}

void SingerPanelController::LoadFromMIDI(const juce::String& path) {
  SongFileReading::MidiSong song;
  if (const juce::String error = SongFileReading::ReadMidi(path, song); error.isNotEmpty()) {
    SendStatusMessage(StatusBar::MESSAGE_ERROR, error);
    return;
  }
  midi_dialog_content_ = std::make_unique<MidiImportSettingComponent>(song.file, false, true);
  juce::DialogWindow::LaunchOptions options;
  MidiImportSettingComponent::InitializeLaunchOptions(options, juce::translate("MIDI Import Setting"),
                                                      midi_dialog_content_.get(), getTopLevelComponent());
  // The completion loads from its own copy of the file that opened the dialog.
  LaunchDialog(options, [this, song](int result) { LoadChosenMidiTrack(result, song); });
}

void SingerPanelController::LoadChosenMidiTrack(int result, const SongFileReading::MidiSong& song) {
  // Result 1 alone goes on to load; any other way of closing the dialog changes nothing.
  if (result != 1 || midi_dialog_content_ == nullptr) return;
  const std::optional<SongFileReading::MidiChoice> choice =
      SongFileReading::TakeMidiChoice(*midi_dialog_content_, song.file);
  if (!choice) return;
  const Config& config = Config::GetInstance();
  // choice->track is an index into song.file, so the choice and the track must come from the same
  // file. The tempo and time signatures come from `song` and not from the dialog, and keep_marks
  // fills both mark arguments.
  if (!singer_.LoadFromMIDI(song.file.getTrack(choice->track), song.tempo, song.time_signatures,
                            song.file.getTimeFormat(), choice->grid, choice->keep_marks, choice->keep_marks,
                            config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric(), true))
    SendStatusMessage(StatusBar::MESSAGE_ERROR, "Failed to Load MIDI.");
}

void SingerPanelController::LoadFromMusicXML(const juce::String& path) {
  // Copies of the answer callback share this one vector, which lives until the last copy is gone.
  auto parts = std::make_shared<std::vector<MusicXmlParts::Part>>();
  if (const juce::String reason = MusicXmlParts::Read(path, *parts); reason.isNotEmpty()) {
    SendStatusMessage(StatusBar::MESSAGE_ERROR, reason);
    return;
  }
  message_boxes_->AskYesNoCancel(
      juce::translate("Load MusicXML"), juce::translate("Load tempo, time signature, and key signature?"), this,
      [controller = self_, parts](int answer) {
        // As for dwsprj files, 0 cancels, and 2 keeps the editor's own marks.
        if (controller == nullptr || answer == 0) return;
        const Config& config = Config::GetInstance();
        const bool keepMarks = answer == 2;
        // The first part is the one loaded. front() needs a filled list, so this relies on Read
        // answering a reason whenever it finds no part.
        if (!controller->singer_.LoadFromMusicXML(*parts->front().score, keepMarks, keepMarks,
                                                  config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric(),
                                                  true)) {
          controller->SendStatusMessage(StatusBar::MESSAGE_ERROR, controller->singer_.GetLastError());
          // Leaving here keeps the warning about left-out parts from replacing the error when
          // nothing was loaded.
          return;
        }
        // The track holds one part: the user learns which parts stayed out.
        if (const juce::String left = SongFileReading::PartsLeftOut(*parts); left.isNotEmpty()) {
          controller->SendStatusMessage(StatusBar::MESSAGE_WARNING, left);
        }
      });
}
