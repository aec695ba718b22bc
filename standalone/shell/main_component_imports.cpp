// The File menu's import and the imports of QPX, MusicXML, MIDI, track-data and mobile project files into new
// tracks, with the choice of whose tempo, time-signature and key marks the project keeps.

#include <algorithm>
#include <fstream>
#include <memory>
#include <utility>

#include "app/document/host_tags.h"
#include "app/document/score.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/midi_import_setting_component.h"
#include "app/services/config.h"
#include "app/wrapper/music_xml_parts.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "standalone/arrangement/audio_file_import.h"
#include "standalone/arrangement/import_file_types.h"
#include "app/editor/song_file_reading.h"
#include "standalone/shell/main_component.h"
#include "standalone/shell/midi_track_import.h"
#include "standalone/shell/musical_symbol_merge_component.h"

namespace {

using dwsynthesisdata::DWSynthesisDataManager;

// Kept here, beside the lists of ImportFileTypes, so the import callback has to test for it itself
// before it asks KindOf. The leading dot is needed, because juce::File::getFileExtension returns
// the extension with its dot.
const juce::StringArray mobile_extensions{".dwmsln"};

// The import chooser's patterns, in the order the kinds are offered.
juce::String ImportPatterns() {
  // Each extension becomes a wildcard and the wildcards are joined by semicolons, the form a JUCE
  // chooser filter takes. The mobile entry, for example, ends the text as *.dwmsln.
  juce::StringArray patterns;
  for (const juce::StringArray* list :
       {&ImportFileTypes::qpx_extensions, &ImportFileTypes::qpxt_extensions, &ImportFileTypes::xml_extensions,
        &ImportFileTypes::midi_extensions, &ImportFileTypes::dwsprj_extensions, &mobile_extensions}) {
    for (const juce::String& extension : *list) patterns.add("*" + extension);
  }
  return patterns.joinIntoString(";");
}

// The song tracks of a QPX project whose data reads, as candidates for the project's marks.
struct MarkCandidates {
  // The three vectors run in parallel: entry n of each belongs to the same track. The index has to
  // be kept because tracks that are not songs are left out, so a place in these lists is not a
  // place in the project.
  std::vector<int> indices;  // track index in the project
  std::vector<juce::String> names;
  std::vector<std::unique_ptr<Score>> scores;
};

// Collects the song tracks in project order and copies each one's score into a Score of its own,
// so that the marks can be compared and shown without touching the open project.
MarkCandidates SongTracksOf(const DWSynthesisDataManager& data) {
  MarkCandidates candidates;
  for (size_t i = 0; i < data.Size(); ++i) {
    dwsynthesisdata::DWSingerData song;
    dwsynthesisdata::_TrackInfomation info;
    // The type is tested first, so song data is asked of song tracks alone. A result other than 0
    // counts as a failed read, and that track is passed over while the loop goes on with the next.
    if (data.GetTrackType(i) != dwsynthesisdata::PROJECT_TRACK_SINGER_SONG || data.GetParameter(i, song) != 0 ||
        data.GetTrackInfomation(i, info) != 0) {
      continue;
    }
    auto score = std::make_unique<Score>();
    // The mark tracks are emptied before the copy, so that what they hold afterwards comes from
    // the song and not from anything a new Score starts with. Otherwise the comparison of tracks
    // could be misled.
    score->tempo_track_->Clear(nullptr);
    score->time_signature_track_->Clear(nullptr);
    score->key_track_->Clear(nullptr);
    Score::ScoreForDWScore writer(*score, nullptr, false, false);
    song.GetScore().CopyTo(writer);
    candidates.indices.push_back(static_cast<int>(i));
    candidates.names.push_back(juce::String::fromUTF8(info.name.c_str()));
    candidates.scores.push_back(std::move(score));
  }
  return candidates;
}

}  // namespace

// Returns as soon as the chooser is launched; the import goes on in the callback. The callback
// holds a SafePointer, because the component may be deleted while the chooser is open.
void MainComponent::ImportFile() {
  const juce::File start = Config::GetInstance().GetChooserStartFolder();
  const juce::Component::SafePointer<MainComponent> self(this);
  file_chooser_ =
      message_boxes_->ChooseFileToOpen(TRANS("Import File"), start, ImportPatterns(), [self](const juce::File& file) {
        // An empty File means that nothing was chosen, and then nothing is imported or reported.
        if (self == nullptr || file == juce::File()) return;
        const juce::String path = file.getFullPathName();
        if (mobile_extensions.contains(file.getFileExtension())) {
          self->ImportMobileProject(path);
          return;
        }
        switch (ImportFileTypes::KindOf(file)) {
          case ImportFileTypes::Kind::kQPX: self->ImportQPX(path); break;
          case ImportFileTypes::Kind::kMusicXml: self->ImportMusicXML(path); break;
          case ImportFileTypes::Kind::kMidi: self->ImportMIDI(path); break;
          case ImportFileTypes::Kind::kDwsprj: self->ImportDwsprj(path); break;
          // What KindOf does not recognise may still be an audio file, so it goes to
          // ImportOtherFile, which tells the two cases apart.
          case ImportFileTypes::Kind::kOther: self->ImportOtherFile(file); break;
        }
      });
}

// The question asks about loading the file's marks while the callback takes the opposite sense:
// Yes calls import(false), No calls import(true), and Cancel never calls it. With no tracks in the
// project, import(false) runs at once, before this method returns; otherwise it runs later, so
// what import captures must outlive the caller. audio_controller_ must be set.
void MainComponent::AskKeepMarks(const juce::String& title, std::function<void(bool keepMarks)> import) {
  if (audio_controller_->GetNumTracks() == 0) {
    import(false);
    return;
  }
  const juce::Component::SafePointer<MainComponent> self(this);
  message_boxes_->AskYesNoCancel(title, TRANS("Load tempo, time signature, and key signature?"), this,
                                 [self, import = std::move(import)](int answer) {
                                   // Cancel is sorted out here, so the comparison with kNo below
                                   // has just Yes and No left to tell apart.
                                   if (self == nullptr || answer == MessageBoxes::kCancel) return;
                                   import(answer == MessageBoxes::kNo);
                                 });
}

void MainComponent::ShowImportFailure(const juce::String& reason, const juce::String& path) {
  message_boxes_->ShowWarning(HOST_APPLICATION_NAME, reason + "\n" + path);
}

// The file is read before the question about marks, so that an unreadable file is reported without
// asking anything. Any result but 0 from LoadFromQPX counts as a failure.
void MainComponent::ImportQPX(const juce::String& path) {
  if (audio_controller_ == nullptr || path.isEmpty()) return;
  const juce::File folder = juce::File(path).getParentDirectory();
  std::ifstream in(path.toStdString(), std::ios::binary);
  // Shared because the callback runs after this method has returned and may pass the data on to a
  // second dialog; each holder keeps it alive without copying it.
  auto data = std::make_shared<DWSynthesisDataManager>();
  if (!in || data->LoadFromQPX(in) != 0) return ShowImportFailure(TRANS("Failed to read QPX file."), path);
  const juce::Component::SafePointer<MainComponent> self(this);
  AskKeepMarks(TRANS("Import QPX"), [self, data, folder](bool keepMarks) {
    // Checked again because the component or its controller may have gone while the question was
    // open.
    if (self == nullptr || self->audio_controller_ == nullptr) return;
    if (keepMarks) {
      // When the project keeps its own marks there is nothing to choose between, so the import
      // runs without the track dialog.
      self->audio_controller_->ImportSynthesisData(*data, true, 0, folder);
    } else {
      self->ImportQPXWithChosenMarks(data, folder);
    }
  });
}

// Asks for a source of the marks when the song tracks disagree. With fewer than two readable song
// tracks, or with equal marks in all of them, it imports at once and passes -1 instead of a track
// index.
void MainComponent::ImportQPXWithChosenMarks(std::shared_ptr<const DWSynthesisDataManager> data,
                                             const juce::File& folder) {
  MarkCandidates candidates = SongTracksOf(*data);
  const std::vector<std::unique_ptr<Score>>& scores = candidates.scores;
  // Each score is compared with the first one. For an empty list all_of returns true without
  // calling the lambda, so front() is never reached on an empty vector.
  const bool agree = std::all_of(scores.begin(), scores.end(), [&scores](const std::unique_ptr<Score>& score) {
    return HaveSameMusicalSymbols(*scores.front(), *score);
  });
  if (scores.size() < 2 || agree) {
    audio_controller_->ImportSynthesisData(*data, false, -1, folder);
    return;
  }
  const juce::Component::SafePointer<MainComponent> self(this);
  ChooseMarkTrack(candidates.names, std::move(candidates.scores),
                  [self, data, folder, indices = std::move(candidates.indices)](int position) {
                    // Positions count from 1, so anything lower means that no track was picked,
                    // and the whole import is dropped.
                    if (self == nullptr || self->audio_controller_ == nullptr || position < 1) return;
                    const auto chosen = static_cast<size_t>(position - 1);
                    // Turns the dialog row back into a project track index. If tracks 0 and 2 are
                    // songs and track 1 is not, indices holds 0 and 2; position 2 gives chosen 1
                    // and so source 2.
                    const int source = chosen < indices.size() ? indices[chosen] : 0;
                    self->audio_controller_->ImportSynthesisData(*data, false, source, folder);
                  });
}

// Used by the QPX import and by the loading of a project. The dialog's result goes to the callback
// unchanged, also when the dialog was closed without a choice, so the callback has to judge the
// value itself.
void MainComponent::ChooseMarkTrack(const std::vector<juce::String>& names, std::vector<std::unique_ptr<Score>> scores,
                                    std::function<void(int position)> chosen) {
  auto* content = new MusicalSymbolMergeComponent(names, std::move(scores));
  juce::DialogWindow::LaunchOptions options;
  MusicalSymbolMergeComponent::InitializeLaunchOptions(options, TRANS("Musical Symbol Merge Setting"), content,
                                                       getTopLevelComponent());
  const juce::Component::SafePointer<MainComponent> self(this);
  open_dialog_window_ = message_boxes_->LaunchDialog(options, [self, chosen = std::move(chosen)](int position) {
    // The member is cleared before chosen runs, so that a window opened from within chosen would
    // not have its pointer wiped out. chosen is called even if the component has gone, hence its
    // own check of what it captured.
    if (self != nullptr) self->open_dialog_window_ = nullptr;
    chosen(position);
  });
}

void MainComponent::ImportMusicXML(const juce::String& path) {
  if (audio_controller_ == nullptr || path.isEmpty()) return;
  // The parts serve to find a reading error before the user is asked anything. The controller
  // later gets the path, not these parts.
  std::vector<MusicXmlParts::Part> parts;
  if (const juce::String reason = MusicXmlParts::Read(path, parts); reason.isNotEmpty()) {
    return ShowImportFailure(reason, path);
  }
  // These settings are copied before the question is shown, so the import uses the values in force
  // when the file was picked.
  const Config& config = Config::GetInstance();
  const bool adjust = config.GetAdjustingBackgroundAndLyrics();
  const juce::String lyric = config.GetInitialLyric();
  const juce::Component::SafePointer<MainComponent> self(this);
  AskKeepMarks(TRANS("Load MusicXML"), [self, path, adjust, lyric](bool keepMarks) {
    if (self != nullptr && self->audio_controller_ != nullptr) {
      self->audio_controller_->ImportMusicXML(path, keepMarks, adjust, lyric);
    }
  });
}

void MainComponent::ImportDwsprj(const juce::String& path) {
  if (audio_controller_ == nullptr || path.isEmpty()) return;
  // This read is a check made ahead of the question; the state is dropped and ImportTrackData is
  // given the path.
  juce::ValueTree state;
  if (const juce::String reason = SongFileReading::ReadTrackData(path, state); reason.isNotEmpty()) {
    return ShowImportFailure(reason, path);
  }
  const juce::Component::SafePointer<MainComponent> self(this);
  AskKeepMarks(TRANS("Load dwsprj"), [self, path](bool keepMarks) {
    if (self != nullptr && self->audio_controller_ != nullptr) self->audio_controller_->ImportTrackData(path, keepMarks);
  });
}

// Reads the file, lets the user choose in a dialog, and adds the chosen tracks when the dialog
// closes with 1. Other results, or a choice without tracks, leave the project as it was.
void MainComponent::ImportMIDI(const juce::String& path) {
  if (path.isEmpty()) return;
  SongFileReading::MidiSong song;
  if (const juce::String reason = SongFileReading::ReadMidi(path, song); reason.isNotEmpty()) {
    return ShowImportFailure(TRANS(reason), path);
  }
  // Each dialog keeps its own settings with its own file, so that a file dropped meanwhile changes neither.
  auto dialog = std::make_shared<MidiImportSettingComponent>(song.file, true, true);
  juce::DialogWindow::LaunchOptions options;
  MidiImportSettingComponent::InitializeLaunchOptions(options, TRANS("MIDI Import Setting"), dialog.get(),
                                                      getTopLevelComponent());
  const juce::Component::SafePointer<MainComponent> self(this);
  // The lambda holds the dialog component through a shared pointer, so its settings can still be
  // read after the window has closed. The song and the path are copies for the same reason.
  open_dialog_window_ = message_boxes_->LaunchDialog(options, [self, song, dialog, path](int result) {
    if (self == nullptr) return;
    self->open_dialog_window_ = nullptr;
    if (result != 1) return;
    const MidiTracksChoice choice = TakeMidiTracksChoice(*dialog);
    if (choice.tracks.empty()) return;
    // Unlike in ImportMusicXML, the settings are read after the dialog has closed, so a change
    // made meanwhile takes effect.
    const Config& config = Config::GetInstance();
    const bool adjust = config.GetAdjustingBackgroundAndLyrics();
    const juce::String lyric = config.GetInitialLyric();
    if (self->audio_controller_ == nullptr) return;
    juce::UndoManager& undo = self->audio_controller_->GetUndoManager();
    // Each action is run through UndoManager::perform, which makes the added tracks undoable, and
    // its success is returned to AddMidiTracks. A text that comes back non-empty is shown as a
    // warning once the call is over.
    const juce::String skipped =
        AddMidiTracks(*self->audio_controller_, song, choice, adjust, lyric, self->crash_reporter_.get(),
                      [&undo](juce::UndoableAction* action) { return undo.perform(action); });
    if (skipped.isNotEmpty()) self->ShowImportFailure(skipped, path);
  });
}

void MainComponent::ImportOtherFile(const juce::File& file) {
  if (audio_controller_ == nullptr) return;
  if (ImportFileTypes::IsBasicAudioFile(file)) {
    AudioFileImport::AddTrack(*audio_controller_, *message_boxes_, file);
    return;
  }
  message_boxes_->ShowWarning(HOST_APPLICATION_NAME,
                              TRANS("This kind of file cannot be imported.") + "\n" + file.getFullPathName());
}

// Reads the project, makes sure that a recording has a folder to go to, then asks about the marks
// and imports.
void MainComponent::ImportMobileProject(const juce::String& path) {
  if (audio_controller_ == nullptr || path.isEmpty()) return;
  juce::ValueTree tree;
  if (const juce::String error = SongFileReading::ReadMobileProject(path, tree); error.isNotEmpty()) {
    return ShowImportFailure(error, path);
  }
  const juce::String name = juce::File(path).getFileNameWithoutExtension();
  const juce::Component::SafePointer<MainComponent> self(this);
  // Put in a lambda because it runs either at once or after the project has been saved. Copies of
  // a ValueTree share their data, so capturing the tree is cheap.
  const auto import = [self, tree, name] {
    if (self == nullptr) return;
    // Worked out when the import runs and not earlier, because saving the project first is what
    // gives project_path_ its value.
    const juce::File folder(ProjectFolderOf(self->project_path_));
    self->AskKeepMarks(TRANS("Load dwmsln"), [self, tree, name, folder](bool keepMarks) {
      if (self != nullptr && self->audio_controller_ != nullptr) {
        self->audio_controller_->ImportMobileProjectData(tree, name, folder, keepMarks);
      }
    });
  };
  // The recording is written as a file next to the project, so the project needs a folder first.
  const bool recording = tree.getChildWithName(TAG_MOBILE_AUDIO_TRACK)[ATTRIBUTE_MOBILE_AUDIO_DATA].isString();
  if (project_path_.isNotEmpty() || !recording) {
    import();
    return;
  }
  message_boxes_->AskYesNo(HOST_APPLICATION_NAME, TRANS("Save the current project?"), this, [self, import](int answer) {
    if (self == nullptr || answer != 1) return;
    // The save is made as "Save As", since there is no path to write to yet. If it fails or is
    // cancelled, the import does not take place.
    self->SaveProjectFile(true, [self, import](bool saved) {
      if (self != nullptr && saved) import();
    });
  });
}
