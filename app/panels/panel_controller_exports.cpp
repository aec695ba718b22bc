// The menu's exports of the track: track data, QPX project and template, MusicXML, MIDI and mobile project.

#include "app/document/singer_editor_tags.h"
#include "app/editor/song_file_writing.h"
#include "app/services/midi_track_writer.h"
#include "app/services/replace_file_contents.h"
#include "app/panels/i_audio_processor.h"
#include "app/panels/panel_controller.h"

// Saves the song in the format picked from the menu. Each export hands over an extension list, a
// writer and a failure text; the writer runs only once a file has been chosen, so it saves the
// song as it is then, not as it was when the menu was opened. A writer that returns false brings
// the failure text to the status bar. The MIDI and mobile project writers build their bytes in
// memory before WriteFileThroughTemporary touches the disk.
void PanelController::ExportThroughChooser(const juce::StringArray& extensions,
                                           std::function<bool(const juce::File&)> writer,
                                           const std::string& failureText) {
  CreateFileChooserAndRunAction(extensions, false, std::move(writer), failureText, DefaultChooserFolder());
}

void PanelController::ExportTrackData() {
  // The processor writes the state through a temporary file and tells whether it did.
  ExportThroughChooser(
      dwsprj_extensions,
      [this](const juce::File& file) { return editor_.GetStateInformation(file.getFullPathName()); },
      "Failed to export dwsprj");
}

// One flag picks the extension, the file's content and the failure text, which keeps the three in
// step.
void PanelController::ExportQPX(bool asTemplate) {
  ExportThroughChooser(
      asTemplate ? qpxt_extensions : qpx_extensions,
      [this, asTemplate](const juce::File& file) { return singer_.SaveToQPX(file.getFullPathName(), asTemplate); },
      asTemplate ? "Failed to export QPXT" : "Failed to export QPX");
}

void PanelController::ExportMusicXML() {
  ExportThroughChooser(
      xml_extensions, [this](const juce::File& file) { return WriteMusicXML(file); }, "Failed to export MusicXML");
}

void PanelController::ExportMIDI() {
  ExportThroughChooser(
      midi_extensions, [this](const juce::File& file) { return WriteMidiFile(file); }, "Failed to export MIDI");
}

void PanelController::ExportDwmsln() {
  ExportThroughChooser(
      dwmsln_extensions, [this](const juce::File& file) { return WriteDwmsln(file); }, "Failed to export dwmsln");
}

bool PanelController::WriteMusicXML(const juce::File& file) {
  return SongFileWriting::WriteMusicXML(singer_, file).wasOk();
}

bool PanelController::WriteMidiFile(const juce::File& file) {
  // An empty path fails before any song data is gathered.
  if (file.getFullPathName().isEmpty()) return false;
  juce::MemoryOutputStream bytes;
  // The order matters: if the conversion fails, the file step is skipped and a file already at
  // that path stays as it was.
  return WriteSongMidiFile({SongFileWriting::MidiTrackOf(singer_)}, bytes) &&
         WriteFileThroughTemporary(file, bytes.getMemoryBlock());
}

bool PanelController::WriteDwmsln(const juce::File& file) {
  // The whole editor state is stored as one binary attribute of a singer track child under the
  // project root. LoadFromDwmsln looks for the same tags and attribute, so both sides must change
  // together.
  juce::MemoryBlock state;
  editor_.GetStateInformation(state);
  juce::ValueTree project(TAG_MOBILE_EDITOR);
  project.appendChild(juce::ValueTree(TAG_MOBILE_SINGER_TRACK, {{ATTRIBUTE_MOBILE_SINGER_DATA, state}}), nullptr);
  juce::MemoryOutputStream bytes;
  project.writeToStream(bytes);
  return WriteFileThroughTemporary(file, bytes.getMemoryBlock());
}
