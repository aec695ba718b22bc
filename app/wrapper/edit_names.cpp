/*
 * Looks up fixed English labels for undo steps, with a switch over curve kinds and a chain of
 * tests over element types.
 */
#include "app/wrapper/edit_names.h"

#include "app/document/singer_tags.h"

juce::String GetCurveEditName(std::size_t kind) {
  switch (kind) {
    case 6: return "Alpha Details";
    case 7: return "Volume";
    case 8: return "Pitch";
    case 9: return "Vibrato Amplitude";
    case 10: return "Vibrato Frequency";
    case 12: return "Huskiness";
    // Kind 11 has no case and gives an empty name, as do 0 to 5.
    default: return {};
  }
}

juce::String GetMusicalMarkName(const juce::Identifier& type) {
  if (type == TAG_SOUND) return "Tempo";
  if (type == TAG_TIME) return "Time Signature";
  if (type == TAG_KEY) return "Key Signature";
  if (type == TAG_DYNAMICS) return "Dynamic";
  return {};
}
