#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/synthesis/api/dw_score.h"

// A MusicXML file read for import, part by part: the engine's reader runs the parts of a file one after another,
// so each part is handed to it as a score of its own. A pickup measure (implicit="yes") keeps its length: it
// is laid against the end of its bar, where the first full bar follows it. The first bar of a song is never
// sung: when a part's notes begin inside it, every part gets a bar of rest in front (its opening marks stay at
// the start). The accented dynamics fp, sfp and sfpp become the level that holds after their accent (p, p, pp),
// a mark the song has. A transposing part (<transpose>: chromatic steps, octave-change) sounds at concert pitch:
// its written pitches and keys are handed to the reader as they sound. Message thread only.
namespace MusicXmlParts {

struct Part {
  juce::String name;  // the part-list's part name; the part's id without one
  std::shared_ptr<const dwsinger2::DWScore> score;
};

// Reads the file at `path` into `parts`, one per part in file order. The translated reason to show, or an empty
// text with at least one part read.
juce::String Read(const juce::String& path, std::vector<Part>& parts);

// As Read, from the file's bytes.
juce::String ReadBytes(const juce::MemoryBlock& bytes, std::vector<Part>& parts);

}  // namespace MusicXmlParts
