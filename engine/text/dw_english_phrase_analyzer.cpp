/*
 * Finds the best sequence of breaks by feeding a beam-search decoder, one step per unit, with log
 * scores from the tag-window model. Load or FromStream has to fill the two models and the symbol
 * ids before Analyze can use them. The window carries the context from step to step: UpdateIdList
 * shifts each new tag in before the last place, and ScoreJuncture puts each break symbol in that
 * place in turn. Junctures already fixed in the text go to the decoder as a single candidate, so
 * they still shape the search around them.
 */
#include "engine/text/dw_english_phrase_analyzer.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/text/dw_cstr_ngram_reader.h"

namespace dwsinger2 {

namespace {

constexpr unsigned long long ALL_ONES = std::numeric_limits<unsigned long long>::max();
// exp(-1e10), which is 0 in double precision: a probability not above it has no logarithm.
constexpr double MINLARGE = 0.0;
constexpr double LOG_OF_NOTHING = -1e10;

// The log of 0 would be minus infinity; the finite floor keeps summed scores comparable.
double LogOf(double p) { return p > MINLARGE ? std::log(p) : LOG_OF_NOTHING; }

// Whether the id can stand at every position of the model.
bool FitsEveryPosition(const FullNgrammar& model, unsigned long id) {
  // A width of 2 holds the ids 0 and 1 and refuses 2.
  for (const unsigned int width : model.GetWidths()) {
    if (id >= width) return false;
  }
  return true;
}

}  // namespace

void EnglishPhraseAnalyzer::Clear() {
  break_ngrammar_.Clear();
  pos_break_ngrammar_.Clear();
  punc_id_ = 0;
  noun_id_ = 0;
  break_id_ = 0;
  no_break_id_ = 0;
  break_scale_ = DEFAULT_BREAK_SCALE;
}

bool EnglishPhraseAnalyzer::Load(const std::string& break_ngram_path, const std::string& pos_break_ngram_path,
                                 IStringIdMapper& tag_map, IStringIdMapper& break_map) {
  Clear();
  // The break file is read first, so its table is sized before the second file can add symbols to
  // break_map.
  CstrNgramReader break_reader(break_ngrammar_, break_map, break_map);
  CstrNgramReader pos_break_reader(pos_break_ngrammar_, tag_map, break_map);
  const bool loaded =
      break_reader.LoadFromFile(break_ngram_path) && pos_break_reader.LoadFromFile(pos_break_ngram_path);
  // These lookups run even after a failed load; the Clear below then resets them.
  punc_id_ = tag_map.GetId(PUNC_STR);
  noun_id_ = tag_map.GetId(NOUN_STR);
  break_id_ = break_map.GetId(BREAK_STR);
  no_break_id_ = break_map.GetId(NO_BREAK_STR);
  // The break map is shared, so the tag-window file may bring in a break symbol the break n-gram lacks.
  if (!loaded || punc_id_ == IStringIdMapper::INVALID_ID || noun_id_ == IStringIdMapper::INVALID_ID ||
      break_id_ == IStringIdMapper::INVALID_ID || no_break_id_ == IStringIdMapper::INVALID_ID ||
      !FitsEveryPosition(break_ngrammar_, break_id_) || !FitsEveryPosition(break_ngrammar_, no_break_id_)) {
    Clear();
    return false;
  }
  return true;
}

void EnglishPhraseAnalyzer::SetBreakScale(double scale) {
  // Negated because a NaN fails every ordered comparison and would slip past "scale < 0".
  if (!(scale >= 0.0)) throw std::range_error("EnglishPhraseAnalyzer::SetBreakScale() Scale is out of range.");
  break_scale_ = scale;
}

void EnglishPhraseAnalyzer::UpdateIdList(std::vector<unsigned long>& history, unsigned long id, unsigned long n) const {
  if (n < 2 || history.empty()) {
    throw std::invalid_argument("EnglishPhraseAnalyzer::UpdateIdList() The window needs a tag place and a break slot.");
  }
  // With n = 4, shifting 9 into [1, 2, 3, slot] gives [2, 3, 9, slot]. A shorter window grows
  // instead: [7, slot] becomes [7, 9, slot].
  if (history.size() >= n) {
    // The oldest tag leaves; the newest takes the last tag place, just before the break slot.
    for (unsigned long k = 0; k + 2 < n; ++k) history[k] = history[k + 1];
    history[n - 2] = id;
  } else {
    history.insert(history.end() - 1, id);
  }
}

std::vector<unsigned long> EnglishPhraseAnalyzer::MakeInitialWindow() const {
  const unsigned long n = pos_break_ngrammar_.GetNumber();
  // The single 0 is the break slot, overwritten before it is scored. Order 4 gives [noun, punc,
  // 0], which the first unit's tag completes; order 2 keeps only [punc, 0].
  std::vector<unsigned long> window{0};
  UpdateIdList(window, noun_id_, n);
  UpdateIdList(window, punc_id_, n);
  return window;
}

void EnglishPhraseAnalyzer::ScoreJuncture(std::vector<unsigned long>& window,
                                          std::vector<NgramDecoder::Candidate>& candidates) const {
  window.back() = no_break_id_;
  const double no_break = LogOf(pos_break_ngrammar_.GetProb(window.data(), window.size()));
  window.back() = break_id_;
  // The scale multiplies the probability before the log: 0.3 with scale 2 scores as log 0.6, while
  // the no-break score stays as it is.
  const double with_break = LogOf(pos_break_ngrammar_.GetProb(window.data(), window.size()) * break_scale_);
  candidates = {{no_break_id_, no_break}, {break_id_, with_break}};
}

bool EnglishPhraseAnalyzer::Analyze(EnglishPosInfo& info) const {
  // Comes before the model check, so scale 0 succeeds even with empty models and sets no break.
  if (break_scale_ == 0.0) return true;
  const unsigned long n = pos_break_ngrammar_.GetNumber();
  if (break_ngrammar_.GetNumber() == 0 || n < 2) return false;

  NgramDecoder decoder(break_ngrammar_);
  decoder.SetBeamWidth(BEAM_WIDTH);
  decoder.SetRecombination(true);
  // The two steps of the noun and the punctuation mark that the window starts with.
  const std::vector<NgramDecoder::Candidate> no_break{{no_break_id_, 0.0}};
  const std::vector<NgramDecoder::Candidate> forced_break{{break_id_, 0.0}};
  // These two steps put two extra choices at the front of the result, which the index arithmetic
  // below allows for.
  if (!decoder.Decode(no_break) || !decoder.Decode(no_break)) return false;

  std::vector<unsigned long> window = MakeInitialWindow();
  std::vector<NgramDecoder::Candidate> scored;
  for (unsigned long j = 0; j < info.GetNumUnits(); ++j) {
    // Done for fixed junctures too, so that later windows hold the right tags.
    UpdateIdList(window, info.GetUnit(j).GetPosId(), n);
    // The juncture before unit j is stored on unit j - 1: 0 is open, 1 a fixed break, 2 a fixed
    // non-break. Another value leaves decoded false. The first unit has no predecessor and counts
    // as open.
    const unsigned char fixed = j == 0 ? 0 : info.GetUnit(j - 1).GetPhraseBreakType();
    bool decoded = false;
    if (fixed == 0) {
      ScoreJuncture(window, scored);
      decoded = decoder.Decode(scored);
    } else if (fixed == 1) {
      decoded = decoder.Decode(forced_break);
    } else if (fixed == 2) {
      decoded = decoder.Decode(no_break);
    }
    if (!decoded) return false;
  }

  if (decoder.GetNumHypothesis() == 0) return false;
  std::vector<unsigned long> choices;
  decoder.GetResult(choices, 0);
  if (choices.size() != info.GetNumUnits() + 2) return false;
  // The choice of unit j's step is the juncture between unit j - 1 and unit j.
  for (unsigned long j = 1; j < info.GetNumUnits(); ++j) {
    // Three units give five choices: 0 and 1 are the starting steps, 2 lies before the first unit
    // and is ignored, 3 and 4 set units 0 and 1.
    if (choices[j + 2] == break_id_) {
      info.GetUnit(j - 1).SetPhraseBreakFlag();
    } else if (choices[j + 2] != no_break_id_) {
      return false;
    }
  }
  return true;
}

IInputStream& EnglishPhraseAnalyzer::FromStream(IInputStream& stream) {
  Clear();
  try {
    // Read as 64 bits, whatever the width of unsigned long, and stored in the members only after
    // the checks.
    unsigned long long punc_id = 0;
    unsigned long long break_id = 0;
    unsigned long long no_break_id = 0;
    stream >> break_ngrammar_ >> pos_break_ngrammar_ >> punc_id >> break_id >> no_break_id;
    if (punc_id == ALL_ONES) throw StreamException("PosAnalyzer::FromStream() Symbol ID is too large.");
    if (break_id == ALL_ONES || no_break_id == ALL_ONES) {
      throw StreamException("PosAnalyzer::FromStream() Phrase mark ID is too large.");
    }
    punc_id_ = punc_id;
    break_id_ = break_id;
    no_break_id_ = no_break_id;
  } catch (...) {
    Clear();
    throw;
  }
  return stream;
}

IOutputStream& EnglishPhraseAnalyzer::ToStream(IOutputStream& stream) const {
  // The order must match the reads in FromStream.
  return stream << break_ngrammar_ << pos_break_ngrammar_ << static_cast<unsigned long long>(punc_id_)
                << static_cast<unsigned long long>(break_id_) << static_cast<unsigned long long>(no_break_id_);
}

}  // namespace dwsinger2
