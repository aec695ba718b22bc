#pragma once

#include <string>

#include "tests/support/dw_language_data.h"

namespace dwtest {

// A tiny French data set: phonemes are letters, the dictionary holds about twenty words (some with
// "LIAISON" forms), and the letter-to-sound transducer reads a to z.
struct FrenchData {
  std::string conf;
  std::string system_dict;
  std::string g2p;
};

// The transducer text: every letter gives itself as a phoneme, all in one syllable, and the liaison
// marker "<l>" adds the phoneme "z". With `letter_limit` above 0 it refuses longer spellings.
std::string FrenchG2p(unsigned long letter_limit = 0);
FrenchData SmallFrenchData(unsigned long letter_limit = 0);

// Writes french.conf, system.dict and g2p.wfst into `directory`/fr_FR, creating the folder.
void WriteFrenchFolder(const std::string& directory, const FrenchData& data);

// Entries "fr_FR" + file of a StreamDictionary over streams it owns.
class FrenchEntries : public LanguageEntries {
 public:
  FrenchEntries() : LanguageEntries("fr_FR") {}
  // french.conf, system.dict and g2p.wfst.
  void AddPlain(const FrenchData& data);
};

}  // namespace dwtest
