// Builds the English data set from the CMU lexicon and the POS lexicon and n-gram of the festlex packages:
//   dw_make_english_data <folder the packages were unpacked into> <data folder>
// writes <data folder>/en_US/ (source files, g2p/, tobi.bin, ssep.bin, the packages' copyright files with a
// note of what was changed) and compiles en_US/dict.bin from it.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/text/dw_english_text_analyzer.h"
#include "tests/support/dw_crf_model_writer.h"
#include "tests/support/dw_english_data_writer.h"
#include "tools/english_data/dw_english_alignment.h"
#include "tools/english_data/dw_english_sources.h"

namespace {

namespace fs = std::filesystem;
using dwtools::PhonemeSyllable;

const char* const NOTICE =
    "This folder is derived from the Debian packages festlex-cmu 2.4-2 and festlex-poslex 2.4-1, whose\n"
    "copyright notices are kept in COPYRIGHT.festlex-cmu and COPYRIGHT.festlex-poslex.\n"
    "Changes: system.dict is the CMU lexicon (cmudict-0.4.out) rewritten as one line per pronunciation,\n"
    "with stress digits on the vowels, the part of speech as POS= and written syllable ends as SYLLABLE=\n"
    "(found by aligning letters with phonemes); ssep.bin is a syllable model counted from those ends.\n"
    "pos.table (wsj.wp39.poslexR) and pos.ngram.bin (wsj.wp39.tri.ngrambin) are unchanged copies.\n"
    "Every other file was written for this product.\n";

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// One entry of the CMU lexicon: ("word" pos (((ph ...) stress) ...)).
struct LexiconEntry {
  std::string word;
  std::string pos;
  std::vector<PhonemeSyllable> syllables;
};

bool ParseEntry(const std::string& line, LexiconEntry& entry) {
  const size_t open = line.find("(\"");
  const size_t close = line.find("\" ", open + 2);
  if (open != 0 || close == std::string::npos) return false;
  entry.word = line.substr(2, close - 2);
  if (entry.word.find_first_of(" \t") != std::string::npos) return false;
  std::istringstream rest(line.substr(close + 2));
  rest >> entry.pos;
  entry.syllables.clear();
  // The syllables "((ph ph) 1)": each phoneme list opens with "(" and a letter.
  std::string body;
  std::getline(rest, body);
  for (size_t at = 0; (at = body.find('(', at)) != std::string::npos; ++at) {
    if (at + 1 >= body.size() || body[at + 1] == '(' || body[at + 1] == ')') continue;
    const size_t phonemes_end = body.find(')', at);
    const size_t syllable_end = body.find(')', phonemes_end + 1);
    if (phonemes_end == std::string::npos || syllable_end == std::string::npos) return false;
    PhonemeSyllable syllable;
    std::istringstream phonemes(body.substr(at + 1, phonemes_end - at - 1));
    for (std::string phoneme; phonemes >> phoneme;) syllable.phonemes.push_back(phoneme);
    std::istringstream stress(body.substr(phonemes_end + 1, syllable_end - phonemes_end - 1));
    if (!(stress >> syllable.stress) || syllable.phonemes.empty()) return false;
    entry.syllables.push_back(std::move(syllable));
    at = syllable_end;
  }
  return !entry.syllables.empty();
}

bool IsVowel(const std::string& phoneme) {
  static const char* const VOWELS[] = {"aa", "ae", "ah", "ao", "aw", "ax", "ay", "eh",
                                       "er", "ey", "ih", "iy", "ow", "oy", "uh", "uw"};
  for (const char* vowel : VOWELS) {
    if (phoneme == vowel) return true;
  }
  return false;
}

// The syllable model's features of letter k: the letters before, at and after it.
std::vector<std::string> LetterWindow(const std::string& word, size_t k) {
  return {"U00:" + (k == 0 ? std::string("_B-1") : word.substr(k - 1, 1)), "U01:" + word.substr(k, 1),
          "U02:" + (k + 1 == word.size() ? std::string("_B+1") : word.substr(k + 1, 1))};
}

// The dictionary line "word [ph,v1|ph,v0] POS=n,SYLLABLE=2"; counts the labels of the letter windows of
// aligned words.
std::string DictionaryLine(const LexiconEntry& entry, std::map<std::string, std::vector<double>>& window_labels) {
  std::string pronunciation;
  for (size_t s = 0; s < entry.syllables.size(); ++s) {
    if (s > 0) pronunciation += "|";
    const PhonemeSyllable& syllable = entry.syllables[s];
    for (size_t p = 0; p < syllable.phonemes.size(); ++p) {
      if (p > 0) pronunciation += ",";
      pronunciation += syllable.phonemes[p];
      if (IsVowel(syllable.phonemes[p])) pronunciation += std::to_string(syllable.stress);
    }
  }
  std::string options;
  if (entry.pos == "n" || entry.pos == "v" || entry.pos == "j" || entry.pos == "dt") options = "POS=" + entry.pos;
  const std::string ends = dwtools::AlignSyllables(entry.word, entry.syllables);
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

// A decision tree asking column `column` for each letter in turn, with `otherwise` as the last answer.
std::string LetterTree(int column, const std::vector<std::pair<char, std::string>>& answers, const std::string& otherwise) {
  std::string tree = "((" + otherwise + "))";
  for (auto answer = answers.rbegin(); answer != answers.rend(); ++answer) {
    tree = "((c" + std::to_string(column) + " is " + answer->first + ") ((" + answer->second + ")) " + tree + ")";
  }
  return tree;
}

// Letter-to-sound trees written by hand: the onset from the syllable's first letter, the vowel from its
// first vowel letter and the coda from its last letter.
void WriteLetterToSound(const fs::path& folder) {
  const std::vector<std::pair<char, std::string>> consonants = {
      {'b', "b"}, {'c', "k"}, {'d', "d"}, {'f', "f"},  {'g', "g"}, {'h', "hh"}, {'j', "jh"},
      {'k', "k"}, {'l', "l"}, {'m', "m"}, {'n', "n"},  {'p', "p"}, {'q', "k"},  {'r', "r"},
      {'s', "s"}, {'t', "t"}, {'v', "v"}, {'w', "w"},  {'x', "k/s"}, {'z', "z"}};
  const std::vector<std::pair<char, std::string>> vowels = {{'a', "ae"}, {'e', "eh"}, {'i', "ih"},
                                                            {'o', "aa"}, {'u', "ah"}, {'y', "iy"}};
  Write(folder / "g2p_l.tree", LetterTree(3, consonants, "-"));
  Write(folder / "g2p_l.desc", dwtest::ColumnDescription(11));
  Write(folder / "g2p_v.tree", LetterTree(9, vowels, "ax"));
  Write(folder / "g2p_v.desc", dwtest::ColumnDescription(18));
  Write(folder / "g2p_r.tree", LetterTree(3, consonants, "-"));
  Write(folder / "g2p_r.desc", dwtest::ColumnDescription(11));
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
    std::ifstream lexicon(sources / "cmu" / "cmudict-0.4.out");
    if (!lexicon) throw std::runtime_error("cannot read the CMU lexicon");
    std::string dictionary;
    std::map<std::string, std::vector<double>> window_labels;
    unsigned long entries = 0;
    LexiconEntry entry;
    for (std::string line; std::getline(lexicon, line);) {
      if (!ParseEntry(line, entry)) continue;
      dictionary += DictionaryLine(entry, window_labels);
      ++entries;
    }
    Write(folder / "system.dict", dictionary);
    Write(folder / "pos.table", ReadAll(sources / "wsj.wp39.poslexR"));
    Write(folder / "pos.ngram.bin", ReadAll(sources / "wsj.wp39.tri.ngrambin"));
    Write(folder / "pos.class", dwtools::PosClassText());
    Write(folder / "word.class", dwtools::WordClassText());
    Write(folder / "english.conf", dwtools::EnglishConfText());
    Write(folder / "phrase.ngram.bin", dwtest::EvenBreakNgram());
    Write(folder / "phrase_pos.ngram.bin", dwtest::BreakAfterPunctuationNgram(dwtools::CoarseTags()));
    Write(folder / "number.fst", dwtools::NumberTransducerText());
    Write(folder / "ssep.bin", SyllableModel(window_labels));
    Write(folder / "tobi.bin", dwtest::QuestionTobiModel());
    WriteLetterToSound(folder / "g2p");
    for (const char* package : {"festlex-cmu", "festlex-poslex"}) {
      Write(folder / (std::string("COPYRIGHT.") + package),
            ReadAll(unpacked / "usr/share/doc" / package / "copyright"));
    }
    Write(folder / "NOTICE", NOTICE);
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
