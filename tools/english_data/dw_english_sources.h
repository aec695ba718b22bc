#pragma once

#include <map>
#include <string>
#include <vector>

namespace dwtools {

// Source files of the English data set that are written from tables rather than taken from a lexicon.

// Penn tags to the coarse tags "n", "v", "j", "dt", "punc" and a few function tags.
std::string PosClassText();
// Penn tag to coarse tag, as PosClassText maps them.
std::map<std::string, std::string> CoarseTagOfPennTag();
// Classes of function words.
std::string WordClassText();
// "VOWELS" (the 16 vowels of the lexicon), linking rules, the silence and pause phonemes, and the rules that
// turn English phonemes into the Japanese phonemes a Japanese voice sings them with.
std::string EnglishConfText();
// The coarse tags of PosClassText.
const std::vector<std::string>& CoarseTags();
// Reads cardinals up to 999,999,999, with or without "," between groups of three, and decimals with "point".
std::string NumberTransducerText();

}  // namespace dwtools
