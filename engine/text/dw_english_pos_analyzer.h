#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_candidate_table.h"
#include "engine/foundation/dw_full_ngrammar.h"
#include "engine/foundation/dw_ngram_decoder.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_id_mapper.h"
#include "engine/text/dw_english_pos_info.h"

namespace dwsinger2 {

// Tags every unit of a sentence with a detailed POS tag: candidate tags come from a lexicon, and a
// beam search scores their sequences with a tag n-gram.
class EnglishPosAnalyzer : public IStreamReadable, public IStreamWritable {
 public:
  // Tag that stands for the sentence boundary before the first unit.
  static constexpr const char* PUNC_STR = "punc";
  // Lexicon entry of words without an entry of their own.
  static constexpr const char* OOV_STR = "_OOV_";
  static constexpr unsigned long BEAM_WIDTH = 10000;

  EnglishPosAnalyzer() = default;
  ~EnglishPosAnalyzer() override = default;

  void Clear();
  // Reads the tag n-gram (a CSTR n-gram file over tags) and the lexicon (the candidate-table text form).
  // False, with the analyser empty, when a file is unreadable or "punc" or "_OOV_" is missing.
  bool Load(const std::string& ngram_path, const std::string& lexicon_path, IStringIdMapper& word_map,
            IStringIdMapper& tag_map);

  // Replaces `candidates` with the lexicon entry of `key`, in table order; empty when it has none.
  void GetCandidateList(unsigned long key, std::vector<NgramDecoder::Candidate>& candidates) const;
  // Gives every unit its best tag through SetDetailedPosId. False, writing nothing, when a step is
  // refused, no hypothesis survives or the best sequence has the wrong length.
  bool Analyze(EnglishPosInfo& info) const;

  // The n-gram, the lexicon, then the "punc" and "_OOV_" ids as u64. An id of all ones clears the
  // analyser and throws StreamException.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  FullNgrammar ngrammar_;
  CandidateTable pos_table_;
  unsigned long punc_id_ = 0;
  unsigned long oov_id_ = 0;
};

}  // namespace dwsinger2
