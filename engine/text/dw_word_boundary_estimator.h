#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_wfst_network.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

class Configuration;

// Aligns a given phoneme string with the phonemes the analyser found for the words of a sentence,
// tolerating extra, missing and different phonemes, and tells which given phonemes fall to each
// word and where the given string pauses. The alignment is the cheapest path through a transducer
// built for the sentence.
class WordBoundaryEstimator {
 public:
  // Output label of a word boundary without a pause.
  static constexpr const char* WORD_BOUNDARY_STR = "<wb>";
  // Output label of a word boundary taken by a pause phoneme.
  static constexpr const char* WORD_BOUNDARY_PAUSE_STR = "<wb_pau>";
  // Hypotheses kept per decoding step.
  static constexpr unsigned long SEARCH_BAND_WIDTH = 10000;

  // The aligned words in order: the given phonemes of each and whether a pause follows it.
  class Result {
   public:
    virtual ~Result() = default;

    void Clear();
    void Add(const std::vector<std::string>& phonemes, bool pause);
    unsigned long GetSize() const { return phoneme_lists_.size(); }
    // Both throw std::range_error for an index not below GetSize().
    const std::vector<std::string>& GetPhonemeList(unsigned long index) const;
    bool HasPauseAfterWord(unsigned long index) const;

   private:
    std::vector<std::vector<std::string>> phoneme_lists_;
    std::vector<bool> pause_after_;
  };

  WordBoundaryEstimator() = default;
  WordBoundaryEstimator(const WordBoundaryEstimator&) = delete;
  WordBoundaryEstimator& operator=(const WordBoundaryEstimator&) = delete;
  virtual ~WordBoundaryEstimator() = default;

  // Empties the network and the symbol table.
  void Clear();
  // Applies "SILENCE_PHONEME" and "PAUSE_PHONEME"; an absent or empty value keeps the current one.
  bool SetConfiguration(const Configuration& configuration);

  // CreateNetwork, then Decode; on success the network and the symbols are released.
  bool Estimate(const StructuredText& text, const std::vector<std::string>& given, Result& result);
  // Builds the network of the sentence and loads it. False, with nothing loaded, when a phoneme holds
  // TAB, CR or LF, which would break the network text.
  bool CreateNetwork(const StructuredText& text, const std::vector<std::string>& given);
  // Aligns the given phonemes through the network that CreateNetwork left, appending to `result`.
  bool Decode(const std::vector<std::string>& given, Result& result) const;

  // The network text of the sentence, as CreateNetwork loads it.
  std::string MakeNetworkText(const StructuredText& text, const std::vector<std::string>& given) const;

  const std::string& GetSilencePhoneme() const { return silence_phoneme_; }
  const std::string& GetPausePhoneme() const { return pause_phoneme_; }

 private:
  // Appends the phoneme unless it is the silence or pause phoneme or already listed.
  void AddPhoneme(const std::string& phoneme, std::vector<std::string>& list) const;

  WfstNetwork network_;
  // One table for the input and the output labels of the network.
  StringIdTree symbols_;
  std::string silence_phoneme_ = StructuredText::Phoneme::SILENCE_PHONEME_STR;
  std::string pause_phoneme_ = StructuredText::Phoneme::PAUSE_PHONEME_STR;
};

}  // namespace dwsinger2
