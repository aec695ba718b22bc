#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_full_ngrammar.h"
#include "engine/foundation/dw_ngram_decoder.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_id_mapper.h"
#include "engine/text/dw_english_pos_info.h"

namespace dwsinger2 {

// Chooses, at every juncture between the tagging units of a sentence, a break or no break: a search over
// a break/no-break n-gram, each choice scored by the probability of a break given the coarse tags around
// it. Chosen breaks become acoustic-phrase ends. A break scale above 1 favours breaks, below 1 disfavours.
class EnglishPhraseAnalyzer : public IStreamReadable, public IStreamWritable {
 public:
  static constexpr const char* PUNC_STR = "punc";
  static constexpr const char* NOUN_STR = "n";
  static constexpr const char* BREAK_STR = "B";
  static constexpr const char* NO_BREAK_STR = "NB";
  static constexpr double DEFAULT_BREAK_SCALE = 1.0;
  static constexpr unsigned long BEAM_WIDTH = 10000;

  EnglishPhraseAnalyzer() = default;
  ~EnglishPhraseAnalyzer() override = default;

  // Both models empty, the ids 0, the scale 1.
  void Clear();
  // Reads the break n-gram (over the break symbols) and the tag-window model (coarse tags, then a break
  // symbol), both CSTR n-gram files. False, with the analyser empty, on a reader failure, when "punc",
  // "n", "B" or "NB" is missing, or when the break n-gram does not hold "B" and "NB".
  bool Load(const std::string& break_ngram_path, const std::string& pos_break_ngram_path, IStringIdMapper& tag_map,
            IStringIdMapper& break_map);

  // Throws std::range_error for a scale below 0 (or not a number).
  void SetBreakScale(double scale);
  double GetBreakScale() const { return break_scale_; }

  // Sets the chosen breaks. True at once for scale 0; false when a model is missing, the tag-window
  // model has an order below 2, a step is refused or the best sequence does not fit the units.
  bool Analyze(EnglishPosInfo& info) const;

  // Shifts a tag into the window of at most n ids whose last place is the break slot. Throws
  // std::invalid_argument for n below 2 or an empty window.
  void UpdateIdList(std::vector<unsigned long>& history, unsigned long id, unsigned long n) const;
  // The window as the first unit finds it: the sentence follows a noun and a punctuation mark. Needs a
  // tag-window model of order 2 or more.
  std::vector<unsigned long> MakeInitialWindow() const;

  // The two models, then the "punc", "B" and "NB" ids as u64; afterwards the noun id is 0 and the scale 1.
  // An id of all ones clears the analyser and throws StreamException.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  // The two choices of a juncture, the window holding the current tag.
  void ScoreJuncture(std::vector<unsigned long>& window, std::vector<NgramDecoder::Candidate>& candidates) const;

  FullNgrammar break_ngrammar_;
  FullNgrammar pos_break_ngrammar_;
  unsigned long punc_id_ = 0;
  unsigned long noun_id_ = 0;
  unsigned long break_id_ = 0;
  unsigned long no_break_id_ = 0;
  double break_scale_ = DEFAULT_BREAK_SCALE;
};

}  // namespace dwsinger2
