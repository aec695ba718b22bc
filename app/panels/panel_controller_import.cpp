// The menu's import: one chosen file into the track, by its extension.

#include "app/services/config.h"
#include "app/editor/song_file_reading.h"
#include "app/wrapper/music_xml_parts.h"
#include "app/panels/i_audio_processor.h"
#include "app/panels/panel_controller.h"

// Sorts a chosen file by its extension and loads it into the track. The lists serve both
// directions: ImportFile joins them into the chooser's filter and ImportChosenFile picks the
// loader by them, while the exports use them to complete file names. A loader that returns false
// makes the chooser's code report the general import failure.
const juce::StringArray PanelController::qpx_extensions{"qpx"};
const juce::StringArray PanelController::qpxt_extensions{"qpxt"};
const juce::StringArray PanelController::qpx_and_qpxt_extensions{"qpx", "qpxt"};
// The first entry is the one appended to a name typed without a fitting extension: "song" is
// exported as "song.xml", while "song.musicxml" is kept. Reordering the list changes the exported
// names.
const juce::StringArray PanelController::xml_extensions{"xml", "musicxml"};
const juce::StringArray PanelController::midi_extensions{"mid", "midi"};
const juce::StringArray PanelController::dwsprj_extensions{"dwsprj"};
const juce::StringArray PanelController::dwmsln_extensions{"dwmsln"};

void PanelController::ImportFile() {
  juce::StringArray extensions;
  // The separate QPX and QPXT lists are left out because the combined one covers both.
  for (const juce::StringArray* list :
       {&qpx_and_qpxt_extensions, &xml_extensions, &midi_extensions, &dwsprj_extensions, &dwmsln_extensions}) {
    extensions.addArray(*list);
  }
  CreateFileChooserAndRunAction(
      extensions, true, [this](const juce::File& file) { return ImportChosenFile(file); }, "Failed to import file",
      DefaultChooserFolder());
}

bool PanelController::ImportChosenFile(const juce::File& file) {
  // The extension comes with its dot, which is cut off: "song.xml" gives ".xml" and then "xml". A
  // name without an extension gives an empty text, which is in no list, and ends at the final
  // false.
  const juce::String extension = file.getFileExtension().substring(1);
  const juce::String path = file.getFullPathName();
  // Compared with case: the chooser's filter may let "MID" through, which no loader takes.
  if (qpx_and_qpxt_extensions.contains(extension)) return LoadFromQPX(path);
  if (xml_extensions.contains(extension)) return LoadMusicXML(path);
  if (midi_extensions.contains(extension)) return LoadFromMIDI(path);
  if (dwsprj_extensions.contains(extension)) {
    // The processor reports a file that holds no state itself.
    editor_.SetStateInformation(path);
    return true;
  }
  if (dwmsln_extensions.contains(extension)) return LoadFromDwmsln(path);
  return false;
}

bool PanelController::LoadMusicXML(const juce::String& path) {
  std::vector<MusicXmlParts::Part> parts;
  // An empty reason has to mean that at least one part was read, since the first part is used
  // below without a further test.
  if (const juce::String reason = MusicXmlParts::Read(path, parts); reason.isNotEmpty()) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, reason);
    return false;
  }
  const Config& config = Config::GetInstance();
  if (!singer_.LoadFromMusicXML(*parts.front().score, tempo_sync_available_ && tempo_sync_on_, false,
                                config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric(), true)) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, singer_.GetLastError());
    return false;
  }
  // The track holds one part: the user learns which parts stayed out.
  if (const juce::String left = SongFileReading::PartsLeftOut(parts); left.isNotEmpty()) {
    // Only a warning: the first part is loaded by now, so the import still counts as a success.
    SendMessageToStatusBar(StatusBar::MESSAGE_WARNING, left);
  }
  return true;
}
