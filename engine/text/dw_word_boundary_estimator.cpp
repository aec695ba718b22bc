/*
 * Aligns a given phoneme sequence with the phonemes the analyser expects, to learn which given
 * phonemes belong to which word and where pauses fall. CreateNetwork writes the expected sequence
 * as a chain of weighted arcs in text form and loads it into network_ and symbols_; Decode then
 * feeds the given phonemes through it and cuts the cheapest path at its boundary labels. Matches
 * cost nothing, while extra, missing and replaced phonemes cost about 1 each.
 */
#include "engine/text/dw_word_boundary_estimator.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/foundation/dw_wfst_decoder.h"

namespace dwsinger2 {

namespace {

// Weights shift by this much per position, so that among equally cheap alignments extra phonemes
// are taken as late and missing ones as early as possible.
constexpr double POSITION_STEP = 0.0001;

// Bytes that would start a new field or line in the network text.
bool HoldsSeparator(const std::string& phoneme) { return phoneme.find_first_of("\t\r\n") != std::string::npos; }

// The phonemes the analyser found, word by word, each word followed by an empty entry for its boundary.
std::vector<std::string> ExpectedSequence(const StructuredText& text) {
  std::vector<std::string> expected;
  const StructuredText::DataManager& data = text.data_manager;
  for (unsigned long i = 0; i < data.GetNumWords(); ++i) {
    const StructuredText::Word& word = data.GetWord(i);
    if (word.is_mark) continue;
    const size_t before = expected.size();
    for (const StructuredText::Syllable& syllable : word.syllables) {
      for (const StructuredText::Phoneme& phoneme : syllable.phonemes) expected.push_back(phoneme.phoneme);
    }
    // Words that add no phonemes get no boundary and so no result entry. Words "hh ah", a mark and
    // "l" give hh, ah, empty, l, empty: two boundaries for two words.
    if (expected.size() > before) expected.emplace_back();
  }
  return expected;
}

void WriteArc(std::ostream& out, unsigned long source, unsigned long next, const std::string& input,
              const std::string& output, double weight) {
  out << source << '\t' << next << '\t' << input << '\t' << output << '\t' << weight << '\n';
}

}  // namespace

void WordBoundaryEstimator::Result::Clear() {
  phoneme_lists_.clear();
  pause_after_.clear();
}

// Both lists grow together, so one index describes the same word in each.
void WordBoundaryEstimator::Result::Add(const std::vector<std::string>& phonemes, bool pause) {
  phoneme_lists_.push_back(phonemes);
  pause_after_.push_back(pause);
}

// An index past the end throws std::range_error, which a handler for std::out_of_range does not
// catch.
const std::vector<std::string>& WordBoundaryEstimator::Result::GetPhonemeList(unsigned long index) const {
  if (index >= phoneme_lists_.size()) {
    throw std::range_error("WordBoundaryEstimator::Result::GetPhonemeList() index is larger than list size.");
  }
  return phoneme_lists_[index];
}

bool WordBoundaryEstimator::Result::HasPauseAfterWord(unsigned long index) const {
  if (index >= pause_after_.size()) {
    throw std::range_error("WordBoundaryEstimator::Result::HasPauseAfterWord() index is larger than list size.");
  }
  return pause_after_[index];
}

void WordBoundaryEstimator::Clear() {
  network_.Clear();
  symbols_.Clear();
}

// An empty value keeps the current symbol. Set the symbols before Estimate, since building the
// network and decoding must agree on them.
bool WordBoundaryEstimator::SetConfiguration(const Configuration& configuration) {
  const std::string silence = configuration.Get("SILENCE_PHONEME");
  if (!silence.empty()) silence_phoneme_ = silence;
  const std::string pause = configuration.Get("PAUSE_PHONEME");
  if (!pause.empty()) pause_phoneme_ = pause;
  return true;
}

bool WordBoundaryEstimator::Estimate(const StructuredText& text, const std::vector<std::string>& given,
                                     Result& result) {
  // Decode appends to the result, so entries already in it stay in front of the new ones. Once
  // decoding succeeds, the network is dropped, as the next call builds its own.
  if (!CreateNetwork(text, given) || !Decode(given, result)) return false;
  Clear();
  return true;
}

// Leaving out silence and pause means no extra or replacement arc can consume them. Skipping
// duplicates avoids parallel arcs that differ in nothing.
void WordBoundaryEstimator::AddPhoneme(const std::string& phoneme, std::vector<std::string>& list) const {
  if (phoneme == silence_phoneme_ || phoneme == pause_phoneme_) return;
  if (std::find(list.begin(), list.end(), phoneme) != list.end()) return;
  list.push_back(phoneme);
}

std::string WordBoundaryEstimator::MakeNetworkText(const StructuredText& text,
                                                   const std::vector<std::string>& given) const {
  std::vector<std::string> vocabulary;
  for (const std::string& phoneme : given) AddPhoneme(phoneme, vocabulary);
  const std::vector<std::string> expected = ExpectedSequence(text);
  for (const std::string& phoneme : expected) {
    if (!phoneme.empty()) AddPhoneme(phoneme, vocabulary);
  }
  // Sorting makes the arc order independent of where each phoneme first appeared.
  std::sort(vocabulary.begin(), vocabulary.end());

  std::ostringstream out;
  for (unsigned long pos = 0; pos < expected.size(); ++pos) {
    const std::string& phoneme = expected[pos];
    if (phoneme.empty()) {
      // Both ways over a boundary are free: the first consumes no input, the second consumes a
      // pause. A pause in the input therefore selects the second label, which Decode turns into
      // the pause flag.
      WriteArc(out, pos, pos + 1, WfstNetwork::EPS_STR, WORD_BOUNDARY_STR, 0);
      WriteArc(out, pos, pos + 1, pause_phoneme_, WORD_BOUNDARY_PAUSE_STR, 0);
      continue;
    }
    // The arc loops on its state, so any number of extras fit before an expected phoneme. Boundary
    // states have no such loop, so extras join a word before its last position is passed. At pos 3
    // an extra costs 0.9997 and a missing phoneme 1.0003.
    for (const std::string& extra : vocabulary) WriteArc(out, pos, pos, extra, extra, 1 - pos * POSITION_STEP);
    WriteArc(out, pos, pos + 1, phoneme, phoneme, 0);
    WriteArc(out, pos, pos + 1, WfstNetwork::EPS_STR, WfstNetwork::EPS_STR, 1 + pos * POSITION_STEP);
    for (const std::string& other : vocabulary) {
      if (other != phoneme) WriteArc(out, pos, pos + 1, other, other, 1);
    }
  }
  // A line with a state number alone marks the final state, reached after the last word's
  // boundary.
  out << expected.size() << '\n';
  return out.str();
}

bool WordBoundaryEstimator::CreateNetwork(const StructuredText& text, const std::vector<std::string>& given) {
  Clear();
  // Symbols are written unescaped into tab-separated lines, so both sequences are checked before
  // the text is built.
  if (std::any_of(given.begin(), given.end(), HoldsSeparator)) return false;
  const std::vector<std::string> expected = ExpectedSequence(text);
  if (std::any_of(expected.begin(), expected.end(), HoldsSeparator)) return false;
  ConverterFromStringToInputStream stream(MakeNetworkText(text, given));
  // Input and output labels share one table, letting Decode look up given phonemes and read back
  // the path's labels through symbols_.
  return network_.LoadFromAsciiStream(stream, symbols_, symbols_, false);
}

bool WordBoundaryEstimator::Decode(const std::vector<std::string>& given, Result& result) const {
  WfstDecoder decoder(network_);
  decoder.SetPolicy(WfstDecoder::MINIMIZE_SCORE);
  decoder.SetSearchBandWidth(SEARCH_BAND_WIDTH);
  for (const std::string& phoneme : given) {
    // Silence is dropped from the input because the network gives it no boundary arc, unlike a
    // pause.
    if (phoneme == silence_phoneme_) continue;
    if (!decoder.Decode(symbols_.GetId(phoneme))) return false;
  }
  // Nothing has been added to the result up to here, so a failed decode leaves it unchanged.
  if (!decoder.Finish() || decoder.GetNumHypothesis() == 0) return false;

  std::vector<unsigned long> labels;
  decoder.GetResult(0, labels);
  std::vector<std::string> word;
  for (const unsigned long label : labels) {
    const std::string symbol = symbols_.GetString(label);
    if (symbol == WORD_BOUNDARY_STR || symbol == WORD_BOUNDARY_PAUSE_STR) {
      // A boundary label closes the word gathered so far. The labels hh, ah and the pause boundary
      // add {hh, ah} with pause true.
      result.Add(word, symbol == WORD_BOUNDARY_PAUSE_STR);
      word.clear();
    } else {
      word.push_back(symbol);
    }
  }
  return true;
}

}  // namespace dwsinger2
