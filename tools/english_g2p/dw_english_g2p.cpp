// The two steps around wagon that make the letter-to-sound trees of the English data set:
//   dw_english_g2p rows <unpacked festlex folder> <work folder> <take every n-th word>
// writes the training rows of the onset, vowel and coda trees (<tree>.data), the descriptions wagon reads
// (<tree>.wagon.desc) and the ones the engine reads (<tree>.desc), from the syllables of the CMU lexicon;
//   dw_english_g2p compact <wagon tree> <tree>
// keeps only the answer of each leaf of a tree wagon wrote.
// tools/english_g2p/train_g2p.sh runs both with wagon in between.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "engine/text/dw_english_text_internal.h"
#include "tools/common/dw_tool_files.h"
#include "tools/english_data/dw_cmu_lexicon.h"
#include "tools/english_g2p/dw_g2p_training.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t NUMERIC_COLUMNS = 3;

void WriteRows(const fs::path& unpacked, const fs::path& work, unsigned long every) {
  if (every == 0) throw std::invalid_argument("the word step must be at least 1");
  std::ifstream lexicon(unpacked / "usr/share/festival/dicts/cmu/cmudict-0.4.out");
  if (!lexicon) throw std::runtime_error("cannot read the CMU lexicon");
  dwtools::WagonTable onset("onset", dwtools::OnsetFeatureNames(), NUMERIC_COLUMNS);
  dwtools::WagonTable vowel("vowel", dwtools::VowelFeatureNames(), NUMERIC_COLUMNS);
  dwtools::WagonTable coda("coda", dwtools::CodaFeatureNames(), NUMERIC_COLUMNS);
  dwtools::LexiconEntry entry;
  unsigned long words = 0;
  unsigned long syllables = 0;
  for (std::string line; std::getline(lexicon, line);) {
    if (!dwtools::ParseLexiconEntry(line, entry)) continue;
    const std::vector<std::string> letters = dwtools::SyllableLetters(entry);
    if (letters.empty() || words++ % every != 0) continue;
    for (size_t k = 0; k < letters.size(); ++k) {
      const dwtools::SyllableAnswers answers = dwtools::AnswersOf(entry.syllables[k]);
      onset.Add(answers.onset, dwsinger2::detail::MakeOnsetFeatures(letters[k], k, letters.size()));
      vowel.Add(answers.vowel, dwsinger2::detail::MakeVowelFeatures(letters[k], k, letters.size()));
      coda.Add(answers.coda, dwsinger2::detail::MakeCodaFeatures(letters[k], k, letters.size()));
      ++syllables;
    }
  }
  const std::pair<std::string, const dwtools::WagonTable*> tables[] = {
      {"g2p_l", &onset}, {"g2p_v", &vowel}, {"g2p_r", &coda}};
  for (const auto& [name, table] : tables) {
    dwtools::WriteWholeFile(work / (name + ".data"), table->Data());
    dwtools::WriteWholeFile(work / (name + ".wagon.desc"), table->WagonDescription());
    dwtools::WriteWholeFile(work / (name + ".desc"), table->Description());
  }
  std::cout << "g2p: " << syllables << " syllables of " << (words + every - 1) / every << " words\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "rows" && argc == 5) || (mode == "compact" && argc == 4))) {
    std::cerr << "usage: dw_english_g2p rows <unpacked festlex folder> <work folder> <take every n-th word>\n"
                 "       dw_english_g2p compact <wagon tree> <tree>\n";
    return 2;
  }
  try {
    if (mode == "rows") {
      WriteRows(argv[2], argv[3], std::stoul(argv[4]));
    } else {
      dwtools::WriteWholeFile(argv[3], dwtools::CompactWagonTree(dwtools::ReadWholeFile(argv[2])));
    }
  } catch (const std::exception& error) {
    std::cerr << "dw_english_g2p: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
