// Builds the English data set from the CMU lexicon and the POS lexicon and n-gram of the festlex packages:
//   dw_make_english_data <folder the packages were unpacked into> <data folder>
// writes <data folder>/en_US/ (source files, tobi.bin, ssep.bin, the packages' copyright files with a note of
// what was changed) and compiles en_US/dict.bin from it with the letter-to-sound trees kept in en_US/g2p/
// (trained on demand by tools/english_g2p).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_full_ngrammar.h"
#include "engine/foundation/dw_string_id_map.h"
#include "engine/text/dw_cstr_ngram_reader.h"
#include "engine/text/dw_english_text_analyzer.h"
#include "tests/support/dw_crf_model_writer.h"
#include "tests/support/dw_english_data_writer.h"
#include "tools/common/dw_tool_files.h"
#include "tools/english_data/dw_cmu_lexicon.h"
#include "tools/english_data/dw_english_alignment.h"
#include "tools/english_data/dw_english_sources.h"
#include "tools/english_data/dw_phrase_break_counts.h"

namespace {

namespace fs = std::filesystem;
using dwtools::PhonemeSyllable;

const char* const NOTICE =
    "This folder is derived from the Debian packages festlex-cmu 2.4-2 and festlex-poslex 2.4-1, whose\n"
    "copyright notices are kept in COPYRIGHT.festlex-cmu and COPYRIGHT.festlex-poslex.\n"
    "Changes: system.dict is the CMU lexicon (cmudict-0.4.out) rewritten as one line per pronunciation,\n"
    "with stress digits on the vowels, the part of speech as POS= and written syllable ends as SYLLABLE=\n"
    "(found by aligning letters with phonemes); ssep.bin is a syllable model counted from those ends, and\n"
    "g2p/ holds decision trees trained with wagon on the phonemes of those written syllables.\n"
    "pos.table (wsj.wp39.poslexR) and pos.ngram.bin (wsj.wp39.tri.ngrambin) are unchanged copies; the\n"
    "phrase-break models phrase.ngram.bin and phrase_pos.ngram.bin are counted from the tag trigrams of\n"
    "wsj.wp39.tri.ngrambin, with a break after every punctuation mark.\n"
    "Every other file was written for this product.\n";

// The syllable model's features of letter k: the letters before, at and after it.
std::vector<std::string> LetterWindow(const std::string& word, size_t k) {
  return {"U00:" + (k == 0 ? std::string("_B-1") : word.substr(k - 1, 1)), "U01:" + word.substr(k, 1),
          "U02:" + (k + 1 == word.size() ? std::string("_B+1") : word.substr(k + 1, 1))};
}

// The dictionary line "word [ph,v1|ph,v0] POS=n,SYLLABLE=2"; counts the labels of the letter windows of
// aligned words.
std::string DictionaryLine(const dwtools::LexiconEntry& entry,
                           std::map<std::string, std::vector<double>>& window_labels) {
  std::string pronunciation;
  for (size_t s = 0; s < entry.syllables.size(); ++s) {
    if (s > 0) pronunciation += "|";
    const PhonemeSyllable& syllable = entry.syllables[s];
    for (size_t p = 0; p < syllable.phonemes.size(); ++p) {
      if (p > 0) pronunciation += ",";
      pronunciation += syllable.phonemes[p];
      if (dwtools::IsCmuVowel(syllable.phonemes[p])) pronunciation += std::to_string(syllable.stress);
    }
  }
  std::string options;
  if (entry.pos == "n" || entry.pos == "v" || entry.pos == "j" || entry.pos == "dt") options = "POS=" + entry.pos;
  // Written syllables follow the sung ones: the lexicon has a few syllables without a vowel.
  const std::string ends = dwtools::AlignSyllables(entry.word, dwtools::SungSyllables(entry.syllables));
  if (!ends.empty()) {
    options += std::string(options.empty() ? "" : ",") + "SYLLABLE=" + ends;
    std::vector<size_t> end_positions;
    std::istringstream list(ends);
    for (std::string position; std::getline(list, position, '|');) end_positions.push_back(std::stoul(position));
    for (size_t k = 0; k < entry.word.size(); ++k) {
      bool end = k + 1 == entry.word.size();
      for (size_t position : end_positions) end = end || position == k + 1;
      for (const std::string& feature : LetterWindow(entry.word, k)) {
        std::vector<double>& counts = window_labels[feature];
        counts.resize(2, 0.0);
        counts[end ? 1 : 0] += 1.0;
      }
    }
  }
  return entry.word + " [" + pronunciation + "]" + (options.empty() ? "" : " " + options) + "\n";
}

// The syllable model: unigrams of the letters before, at and after a letter, each weighted by the log
// frequency of the labels it was seen with. The two neighbours add how far they move that frequency from
// the labels' overall frequency, so that the overall frequency counts once.
std::string SyllableModel(const std::map<std::string, std::vector<double>>& window_labels) {
  dwtest::CrfModelContent content;
  content.labels = {"0", "1"};
  content.templates = {"U00:%x[-1,0]", "U01:%x[0,0]", "U02:%x[1,0]"};
  std::vector<double> overall(2, 1.0);
  for (const auto& [feature, counts] : window_labels) {
    if (feature.compare(0, 4, "U01:") != 0) continue;
    overall[0] += counts[0];
    overall[1] += counts[1];
  }
  for (const auto& [feature, counts] : window_labels) {
    const bool centre = feature.compare(0, 4, "U01:") == 0;
    std::vector<float> weights;
    for (size_t label = 0; label < 2; ++label) {
      double weight = std::log((counts[label] + 1.0) / (counts[0] + counts[1] + 2.0));
      if (!centre) weight -= std::log(overall[label] / (overall[0] + overall[1]));
      weights.push_back(static_cast<float>(weight));
    }
    content.features[feature] = weights;
  }
  return dwtest::WriteCrfModel(content);
}

// The counts of every three tags in a row of a tag trigram file.
std::vector<dwtools::TagTrigram> ReadTagTrigrams(const fs::path& path) {
  dwsinger2::FullNgrammar ngrammar;
  dwsinger2::StringIdMap tags;
  dwsinger2::CstrNgramReader reader(ngrammar, tags, tags);
  if (!reader.LoadFromFile(path.string()) || ngrammar.GetNumber() != 3) {
    throw std::runtime_error("cannot read the tag trigrams of " + path.string());
  }
  std::vector<dwtools::TagTrigram> trigrams;
  for (unsigned long first = 1; first <= tags.GetMaxId(); ++first) {
    for (unsigned long second = 1; second <= tags.GetMaxId(); ++second) {
      for (unsigned long third = 1; third <= tags.GetMaxId(); ++third) {
        const unsigned long ids[] = {first, second, third};
        trigrams.push_back({tags.GetString(first), tags.GetString(second), tags.GetString(third),
                            ngrammar.GetCount(ids, 3)});
      }
    }
  }
  return trigrams;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dw_make_english_data <unpacked festlex folder> <data folder>\n";
    return 2;
  }
  try {
    const fs::path unpacked(argv[1]);
    const fs::path sources = unpacked / "usr/share/festival/dicts";
    const fs::path folder = fs::path(argv[2]) / "en_US";
    if (!fs::exists(folder / "g2p" / "g2p_v.tree")) {
      throw std::runtime_error("the trees of " + (folder / "g2p").string() + " are missing");
    }
    std::ifstream lexicon(sources / "cmu" / "cmudict-0.4.out");
    if (!lexicon) throw std::runtime_error("cannot read the CMU lexicon");
    std::string dictionary;
    std::map<std::string, std::vector<double>> window_labels;
    unsigned long entries = 0;
    dwtools::LexiconEntry entry;
    for (std::string line; std::getline(lexicon, line);) {
      if (!dwtools::ParseLexiconEntry(line, entry)) continue;
      dictionary += DictionaryLine(entry, window_labels);
      ++entries;
    }
    dwtools::WriteWholeFile(folder / "system.dict", dictionary);
    dwtools::WriteWholeFile(folder / "pos.table", dwtools::ReadWholeFile(sources / "wsj.wp39.poslexR"));
    dwtools::WriteWholeFile(folder / "pos.ngram.bin", dwtools::ReadWholeFile(sources / "wsj.wp39.tri.ngrambin"));
    dwtools::WriteWholeFile(folder / "pos.class", dwtools::PosClassText());
    dwtools::WriteWholeFile(folder / "word.class", dwtools::WordClassText());
    dwtools::WriteWholeFile(folder / "english.conf", dwtools::EnglishConfText());
    const dwtools::PhraseBreakModels phrase_models = dwtools::CountPhraseBreaks(
        ReadTagTrigrams(sources / "wsj.wp39.tri.ngrambin"), dwtools::CoarseTagOfPennTag(), dwtools::CoarseTags());
    dwtools::WriteWholeFile(folder / "phrase.ngram.bin", phrase_models.breaks);
    dwtools::WriteWholeFile(folder / "phrase_pos.ngram.bin", phrase_models.tag_breaks);
    dwtools::WriteWholeFile(folder / "number.fst", dwtools::NumberTransducerText());
    dwtools::WriteWholeFile(folder / "ssep.bin", SyllableModel(window_labels));
    dwtools::WriteWholeFile(folder / "tobi.bin", dwtest::QuestionTobiModel());
    for (const char* package : {"festlex-cmu", "festlex-poslex"}) {
      dwtools::WriteWholeFile(folder / (std::string("COPYRIGHT.") + package),
            dwtools::ReadWholeFile(unpacked / "usr/share/doc" / package / "copyright"));
    }
    dwtools::WriteWholeFile(folder / "NOTICE", NOTICE);
    dwsinger2::EnglishTextAnalyzer analyzer;
    if (!analyzer.Load(argv[2], "", false)) throw std::runtime_error("the written sources do not load");
    if (!analyzer.SaveCompiledDict(argv[2])) throw std::runtime_error("cannot write the compiled dictionary");
    std::cout << "en_US: " << entries << " lexicon entries\n";
  } catch (const std::exception& error) {
    std::cerr << "dw_make_english_data: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
