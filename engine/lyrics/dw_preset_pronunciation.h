#pragma once

#include <string>
#include <vector>

namespace dwsinger2 {

class ICharRange;

// Extracts every bracketed pronunciation ("[k,a|N]": syllables separated by "|", phonemes by ",")
// from `lyric` into `syllables`, removes it from the lyric and trims the lyric's blanks. Blank and
// empty phoneme names and syllables without phonemes are dropped. False when a "[" has no closing
// "]"; the lyric then keeps its remaining text and `syllables` what earlier brackets gave.
// `range` gives character lengths so that bytes inside a multibyte character are never taken for
// brackets; null means one byte per character.
bool AnalyzePronunciation(std::string& lyric, std::vector<std::vector<std::string>>& syllables,
                          const ICharRange* range);

// Removes the bracketed pronunciations from `lyric` the same way, discarding them.
bool RemovePronunciation(std::string& lyric, const ICharRange* range);

}  // namespace dwsinger2
