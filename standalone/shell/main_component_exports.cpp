// The main component's exports: one singer track as track data, a QPX template, MusicXML or a mobile project,
// and the whole arrangement as a QPX project or a MIDI file.
#include <utility>
#include <vector>

#include "app/document/host_tags.h"
#include "app/document/singer_editor_tags.h"
#include "app/editor/song_file_writing.h"
#include "app/services/config.h"
#include "app/services/midi_track_writer.h"
#include "app/services/replace_file_contents.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "standalone/audio/singer_processor.h"
#include "standalone/shell/main_component.h"
#include "standalone/shell/track_data_export_setting_component.h"

namespace {

juce::Result WriteBytes(const juce::File& destination, const std::vector<unsigned char>& bytes) {
  return ReplaceFileContents(destination, juce::MemoryBlock(bytes.data(), bytes.size()));
}

// Stores the tree in JUCE's binary ValueTree form. It is serialised completely in memory first, so
// the destination is touched only once all the bytes exist.
juce::Result WriteTree(const juce::File& destination, const juce::ValueTree& tree) {
  juce::MemoryOutputStream bytes;
  tree.writeToStream(bytes);
  return ReplaceFileContents(destination, bytes.getMemoryBlock());
}

// The shared failure for a track index that yields no singer processor, or a processor without a
// singer.
juce::Result NoSingerTrack() { return juce::Result::fail("the track is no singer track"); }

// The whole of `file` as a 16-bit FLAC stream at its own rate and channel count, in JUCE's sized base-64 text;
// empty when the file cannot be read or encoded.
juce::String EncodeAsFlacText(const juce::File& file) {
  if (!file.existsAsFile()) return {};
  juce::AudioFormatManager formats;
  formats.registerBasicFormats();
  const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
  // No registered format recognised the file; the caller gets the same empty text as for a missing
  // file.
  if (reader == nullptr) return {};
  juce::MemoryBlock encoded;
  bool copied = false;
  {
    juce::FlacAudioFormat flac;
    // The writer owns the stream from here, also when it fails to start (16 bits is always offered).
    std::unique_ptr<juce::AudioFormatWriter> writer(flac.createWriterFor(new juce::MemoryOutputStream(encoded, false),
                                                                         reader->sampleRate, reader->numChannels,
                                                                         16, {}, 0));
    if (writer == nullptr) return {};
    // A length of -1 copies from sample 0 to the end of the reader.
    copied = writer->writeFromAudioReader(*reader, 0, -1);
  }
  // The stream is complete once the writer is gone.
  return copied ? encoded.toBase64Encoding() : juce::String();
}

}  // namespace

// Appends to both lists in step, so names[k] and indices[k] describe the same track. With an audio
// track at 0 and singers at 1 and 2, indices becomes {1, 2}, and row 0 of a dialog means track 1.
// Tracks whose info cannot be read are skipped.
void MainComponent::CollectSingerTracks(std::vector<juce::String>& names, std::vector<int>& indices) const {
  for (int i = 0; i < audio_controller_->GetNumTracks(); ++i) {
    ITrackControl::TrackInfo info;
    if (!audio_controller_->GetTrackInfo(i, info) || info.type != ITrackControl::SINGER) continue;
    names.push_back(info.name);
    indices.push_back(i);
  }
}

// The three single-track exports differ only in the extensions offered, the member function that
// writes the file and the failure text; the rest is shared in OpenTrackExportDialog.
void MainComponent::ExportDwsprj() {
  OpenTrackExportDialog({"dwsprj"}, &MainComponent::WriteTrackData, "Failed to export dwsprj");
}

void MainComponent::ExportQPXT() {
  OpenTrackExportDialog({"qpxt"}, &MainComponent::WriteQPXTemplate, "Failed to export QPXT");
}

void MainComponent::ExportMusicXML() {
  OpenTrackExportDialog({"xml", "musicxml"}, &MainComponent::WriteMusicXML, "Failed to export MusicXML");
}

// Shows a warning only on failure; a successful export stays silent. The failure text is
// translated here, so callers pass it untranslated.
void MainComponent::ReportExport(const juce::String& failureText, const juce::File& destination,
                                 const juce::Result& written) {
  if (written.failed()) {
    message_boxes_->ShowWarning(HOST_APPLICATION_NAME,
                                juce::translate(failureText) + "\n" + DescribeFailedWrite(destination, written));
  }
}

// Lists the singer tracks, lets the user pick one with a destination, then calls the given writer
// and passes its result to ReportExport. Without a controller or any singer track no dialog opens.
void MainComponent::OpenTrackExportDialog(const juce::StringArray& extensions, TrackExportWriter write,
                                          const juce::String& failureText) {
  if (audio_controller_ == nullptr) return;
  std::vector<juce::String> names;
  std::vector<int> indices;
  CollectSingerTracks(names, indices);
  if (indices.empty()) return;

  ShowExportSettings(track_data_export_settings_,
                     std::make_unique<TrackDataExportSettingComponent>(extensions, names, *message_boxes_), indices,
                     [this, write, failureText](TrackDataExportSettingComponent&, int track,
                                                const juce::File& destination) {
                       ReportExport(failureText, destination, (this->*write)(track, destination));
                     });
}

// Shows a settings dialog and calls chosen with the real track index and file once the user
// accepts. The holder owns the dialog component, so opening another through the same holder
// destroys the earlier one; its SafePointer then turns null and its callback does nothing.
void MainComponent::ShowExportSettings(std::unique_ptr<juce::Component>& holder,
                                       std::unique_ptr<TrackDataExportSettingComponent> dialog,
                                       const std::vector<int>& indices, ExportSettingsChosen chosen) {
  // Taken before the move below, which leaves dialog empty.
  const juce::Component::SafePointer<TrackDataExportSettingComponent> shown(dialog.get());
  holder = std::move(dialog);
  juce::DialogWindow::LaunchOptions options;
  TrackDataExportSettingComponent::InitializeLaunchOptions(options, juce::translate("Export Settings"),
                                                           shown.getComponent(), getTopLevelComponent());
  // The dialog lives in this component, so while it exists this component does too.
  message_boxes_->LaunchDialog(options, [shown, indices, chosen = std::move(chosen)](int result) {
    if (result != 1 || shown == nullptr) return;
    const int row = shown->GetExportTrackIndex();
    const juce::String path = shown->GetFilePath();
    // The row counts singer tracks, not all tracks: with indices {1, 3}, row 1 means track 3 and
    // row 2 is refused. The path is tested before a juce::File is made from it, because that class
    // expects an absolute path.
    if (row < 0 || row >= static_cast<int>(indices.size()) || !juce::File::isAbsolutePath(path)) return;
    chosen(*shown, indices[static_cast<size_t>(row)], juce::File(path));
  });
}

// The file holds the processor's state exactly as getStateInformation delivers it, with nothing
// added around it.
juce::Result MainComponent::WriteTrackData(int track, const juce::File& destination) {
  SingerProcessor* processor = audio_controller_->GetSingerProcessor(track);
  if (processor == nullptr) return NoSingerTrack();
  juce::MemoryBlock state;
  processor->getStateInformation(state);
  return ReplaceFileContents(destination, state);
}

// The whole arrangement is exported into data first, and the track is picked out of it only when
// saving. That is why the index must be the arrangement's track index and not the dialog row.
juce::Result MainComponent::WriteQPXTemplate(int track, const juce::File& destination) {
  dwsynthesisdata::DWSynthesisDataManager data;
  audio_controller_->ExportSynthesisData(data, destination.getParentDirectory());
  std::vector<unsigned char> bytes;
  // Zero means success here; any other value ends the export before the destination is written.
  if (data.SaveToQPXT(bytes, static_cast<std::size_t>(track)) != 0) {
    return juce::Result::fail("the track cannot be made a QPX template");
  }
  return WriteBytes(destination, bytes);
}

juce::Result MainComponent::WriteMusicXML(int track, const juce::File& destination) {
  SingerProcessor* processor = audio_controller_->GetSingerProcessor(track);
  Singer* singer = processor == nullptr ? nullptr : processor->GetSinger();
  if (singer == nullptr) return NoSingerTrack();
  return SongFileWriting::WriteMusicXML(*singer, destination);
}

// Offers two choices, a singer track and an audio clip. As with the songs, clipNames[k] and
// clips[k] belong together, where a pair holds the track index and the event index within that
// track.
void MainComponent::ExportDwmsln() {
  if (audio_controller_ == nullptr) return;
  std::vector<juce::String> songNames;
  std::vector<int> songIndices;
  CollectSingerTracks(songNames, songIndices);
  if (songIndices.empty()) return;
  std::vector<juce::String> clipNames;
  std::vector<std::pair<int, int>> clips;
  for (int i = 0; i < audio_controller_->GetNumTracks(); ++i) {
    ITrackControl::TrackInfo info;
    if (!audio_controller_->GetTrackInfo(i, info) || info.type != ITrackControl::AUDIO) continue;
    for (int j = 0; j < audio_controller_->GetNumEvents(i); ++j) {
      ITrackControl::EventInfo event;
      // An unreadable event is left out of both lists, which keeps the rows aligned.
      if (!audio_controller_->GetEventInfo(i, j, event)) continue;
      // An event with the file loop.wav on a track named Drums is listed as "Drums - loop.wav".
      clipNames.push_back(info.name + " - " + juce::File(event.path).getFileName());
      clips.emplace_back(i, j);
    }
  }

  ShowExportSettings(mobile_export_settings_,
                     std::make_unique<MobileFileExportSettingComponent>(juce::StringArray{"dwmsln"}, songNames,
                                                                        clipNames, *message_boxes_),
                     songIndices,
                     [this, clips](TrackDataExportSettingComponent& dialog, int track, const juce::File& destination) {
                       // The downcast holds because ShowExportSettings passes back the very dialog
                       // created above.
                       const int row = static_cast<MobileFileExportSettingComponent&>(dialog).GetExportAudioEventIndex();
                       const bool hasClip = row >= 0 && row < static_cast<int>(clips.size());
                       // Without a valid clip row the pair is {-1, -1}, which WriteMobileProject
                       // takes as an export without a recording.
                       const std::pair<int, int> clip =
                           hasClip ? clips[static_cast<size_t>(row)] : std::pair<int, int>{-1, -1};
                       ReportExport("Failed to export dwmsln", destination,
                                    WriteMobileProject(track, clip.first, clip.second, destination));
                     });
}

// Builds a tree with at most two children, the singer's state and one recording, and writes it in
// binary form. A part that cannot be read is left out and the file is still written, so the
// returned result tells only whether the writing worked.
juce::Result MainComponent::WriteMobileProject(int track, int clipTrack, int clip, const juce::File& destination) {
  juce::ValueTree root(TAG_MOBILE_EDITOR);
  ITrackControl::TrackInfo info;
  SingerProcessor* processor = audio_controller_->GetSingerProcessor(track);
  if (audio_controller_->GetTrackInfo(track, info) && info.type == ITrackControl::SINGER && processor != nullptr) {
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    root.appendChild(juce::ValueTree(TAG_MOBILE_SINGER_TRACK, {{ATTRIBUTE_MOBILE_SINGER_DATA, state}}), nullptr);
  }
  ITrackControl::EventInfo event;
  ITrackControl::TrackInfo audio;
  // The sign test comes first so that the -1 for no clip never reaches the controller.
  if (clipTrack >= 0 && audio_controller_->GetEventInfo(clipTrack, clip, event) &&
      audio_controller_->GetTrackInfo(clipTrack, audio)) {
    juce::ValueTree recording(TAG_MOBILE_AUDIO_TRACK);
    // The event's offset is in seconds but the file stores ticks, converted through the
    // arrangement's tempo track.
    recording.setProperty(ATTRIBUTE_MOBILE_OFFSET, audio_controller_->GetTempoTrack().SecondsToTicks(event.offset),
                          nullptr);
    // The detour through float cuts the value to single precision before it is stored as a double:
    // 0.1 is written as about 0.1000000015.
    recording.setProperty(ATTRIBUTE_MOBILE_VOLUME, static_cast<double>(static_cast<float>(audio.volume)), nullptr);
    if (juce::File::isAbsolutePath(event.path)) {
      const juce::String encoded = EncodeAsFlacText(juce::File(event.path));
      // When no FLAC text could be made, the recording keeps its offset and volume and just lacks
      // the audio property.
      if (encoded.isNotEmpty()) recording.setProperty(ATTRIBUTE_MOBILE_AUDIO_DATA, encoded, nullptr);
    }
    root.appendChild(recording, nullptr);
  }
  return WriteTree(destination, root);
}

// Asks for a file, lets destinationOf settle its final name, writes it and reports a failure. The
// settled name, not the chosen one, goes to both the writer and the warning.
void MainComponent::ChooseProjectExportFile(const juce::String& title, const juce::String& filter,
                                            std::function<juce::File(const juce::File&)> destinationOf,
                                            std::function<juce::Result(const juce::File&)> write,
                                            const juce::String& failureText) {
  // The first pattern's extension after the project's name: what the user gets when accepting the chooser.
  const juce::String extension =
      filter.upToFirstOccurrenceOf(";", false, false).fromFirstOccurrenceOf("*", false, false);
  // For the filter "*.midi;*.mid" the extension comes out as ".midi", so a project named Song is
  // suggested as Song.midi.
  const juce::File start = Config::GetInstance().GetChooserStartFolder().getChildFile(ProjectName() + extension);
  const juce::Component::SafePointer<MainComponent> self(this);
  export_chooser_ = message_boxes_->ChooseFileToSave(
      title, start, filter,
      [self, destinationOf = std::move(destinationOf), write = std::move(write), failureText](const juce::File& chosen) {
        // An empty path means that no file was picked. The test of self has to come before write
        // is called, because the callers' write functions capture this directly.
        if (self == nullptr || chosen.getFullPathName().isEmpty()) return;
        // Stored before the writing starts, so the folder is remembered even when the export
        // fails.
        Config::GetInstance().SetDefaultChooserDir(chosen.getParentDirectory().getFullPathName());
        const juce::File destination = destinationOf(chosen);
        const juce::Result written = write(destination);
        if (self != nullptr) self->ReportExport(failureText, destination, written);
      });
}

// Song becomes Song.qpx, and Song.QPX becomes Song.QPX.qpx because the comparison is
// case-sensitive.
void MainComponent::ExportQPX() {
  ChooseProjectExportFile(
      juce::translate("Export QPX File"), "*.qpx",
      [](const juce::File& chosen) {
        // Exactly ".qpx": another case gets the extension added.
        return chosen.getFileExtension() == ".qpx" ? chosen : juce::File(chosen.getFullPathName() + ".qpx");
      },
      [this](const juce::File& destination) { return WriteQPXProject(destination); }, "Failed to export QPX");
}

juce::Result MainComponent::WriteQPXProject(const juce::File& destination) {
  dwsynthesisdata::DWSynthesisDataManager data;
  // Without a controller data stays as constructed, and SaveToQPX decides whether that can be
  // saved.
  if (audio_controller_ != nullptr) audio_controller_->ExportSynthesisData(data, destination.getParentDirectory());
  std::vector<unsigned char> bytes;
  if (data.SaveToQPX(bytes) != 0) return juce::Result::fail("the arrangement cannot be made a QPX project");
  return WriteBytes(destination, bytes);
}

void MainComponent::ExportMIDI() {
  ChooseProjectExportFile(
      juce::translate("Export MIDI File"), "*.midi;*.mid",
      [](const juce::File& chosen) {
        // Unlike the QPX test, hasFileExtension ignores case: Song.MID is kept, while Song.v2
        // becomes Song.v2.midi.
        return chosen.hasFileExtension("midi;mid") ? chosen : juce::File(chosen.getFullPathName() + ".midi");
      },
      [this](const juce::File& destination) { return WriteMidiFile(destination); }, "Failed to export MIDI");
}

// Collects one song per singer track in arrangement order, and forms the MIDI file in memory so
// that a failed conversion returns before the destination is touched.
juce::Result MainComponent::WriteMidiFile(const juce::File& destination) {
  if (audio_controller_ == nullptr) return juce::Result::fail("there is no arrangement");
  if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(false, "ExportMIDIData");
  std::vector<MidiSongTrack> songs;
  for (int i = 0; i < audio_controller_->GetNumTracks(); ++i) {
    ITrackControl::TrackInfo info;
    SingerProcessor* processor = audio_controller_->GetSingerProcessor(i);
    if (!audio_controller_->GetTrackInfo(i, info) || info.type != ITrackControl::SINGER || processor == nullptr)
      continue;
    Singer* singer = processor->GetSinger();
    // A singer track whose processor has no singer still adds an empty song, so the later ones
    // keep their places: of three such tracks with the second lacking a singer, the third is still
    // entry 2.
    songs.push_back(singer != nullptr ? SongFileWriting::MidiTrackOf(*singer) : MidiSongTrack{});
  }
  juce::MemoryOutputStream bytes;
  if (!WriteSongMidiFile(songs, bytes)) return juce::Result::fail("the songs cannot be made a MIDI file");
  return ReplaceFileContents(destination, bytes.getMemoryBlock());
}
