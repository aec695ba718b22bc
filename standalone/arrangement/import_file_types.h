#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

// The kinds of file the arrangement loads into tracks, told apart by their extension with its dot, compared
// case-sensitively (".MID" is no MIDI file).
namespace ImportFileTypes {

enum class Kind { kOther, kQPX, kMidi, kMusicXml, kDwsprj };

inline const juce::StringArray qpx_extensions{".qpx"};
inline const juce::StringArray qpxt_extensions{".qpxt"};
inline const juce::StringArray midi_extensions{".mid", ".midi"};
inline const juce::StringArray xml_extensions{".xml", ".musicxml"};
inline const juce::StringArray dwsprj_extensions{".dwsprj"};

// A QPX template counts as a QPX project.
inline Kind KindOf(const juce::File& file) {
  const juce::String extension = file.getFileExtension();
  if (qpx_extensions.contains(extension) || qpxt_extensions.contains(extension)) return Kind::kQPX;
  if (midi_extensions.contains(extension)) return Kind::kMidi;
  if (xml_extensions.contains(extension)) return Kind::kMusicXml;
  if (dwsprj_extensions.contains(extension)) return Kind::kDwsprj;
  return Kind::kOther;
}

// "*.qpx;*.qpxt;*.mid;*.midi;*.xml;*.musicxml;*.dwsprj".
inline juce::String ChooserPatterns() {
  juce::StringArray patterns;
  for (const juce::StringArray* list :
       {&qpx_extensions, &qpxt_extensions, &midi_extensions, &xml_extensions, &dwsprj_extensions})
    for (const juce::String& extension : *list) patterns.add("*" + extension);
  return patterns.joinIntoString(";");
}

// True when one of JUCE's basic audio formats reads files with this extension.
inline bool IsBasicAudioFile(const juce::File& file) {
  juce::AudioFormatManager formats;
  formats.registerBasicFormats();
  return file.getFileExtension().isNotEmpty() && formats.findFormatForFileExtension(file.getFileExtension()) != nullptr;
}

// "*.wav;*.aiff;..." for every extension of the basic audio formats, each once.
inline juce::String BasicAudioPatterns() {
  juce::AudioFormatManager formats;
  formats.registerBasicFormats();
  return formats.getWildcardForAllFormats();
}

}  // namespace ImportFileTypes
