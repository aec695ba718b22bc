#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/synthesis/api/dw_score.h"

// A MusicXML file read for import, part by part and line by line: the engine's reader runs the parts of a file one
// after another and the notes of a measure end to end, so each line of a part (one voice of one staff,
// MusicXmlVoices) is handed to it as a score of its own. A pickup measure (implicit="yes") keeps its length: it
// is laid against the end of its bar, where the first full bar follows it. The first bar of a song is never
// sung: when a part's notes begin inside it, every part gets a bar of rest in front (its opening marks stay at
// the start). The accented dynamics fp, sfp and sfpp become the level that holds after their accent (p, p, pp),
// a mark the song has. A transposing part (<transpose>: chromatic steps, octave-change) sounds at concert pitch:
// its written pitches and keys are handed to the reader as they sound. Message thread only.
namespace MusicXmlParts {

struct Part {
  // The part-list's part name (the part's id without one); a line after a part's first adds its staff and voice:
  // "Piano (staff 2)", "Piano (voice 2)", "Piano (staff 2, voice 2)".
  juce::String name;
  std::shared_ptr<const dwsinger2::DWScore> score;
};

// Reads the file at `path` into `parts`: for each part in file order its first line (the one a singer of the part
// sings), then its other lines. The translated reason to show, or an empty text with at least one part read.
juce::String Read(const juce::String& path, std::vector<Part>& parts);

// As Read, from the file's bytes.
juce::String ReadBytes(const juce::MemoryBlock& bytes, std::vector<Part>& parts);

}  // namespace MusicXmlParts
