#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/parameters/dw_matrix.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// Writes a fixed value into the frames of the phonemes and states that match its skipping patterns,
// and reads its upstream, an expensive producer, only for the other frames. Neither the upstream nor
// the timing getter is owned.
template <typename T>
class GenerationSkipper : public IRandomAccessParameter<T> {
 public:
  // One entry of the skip matrix (4 bytes, so that the matrix streams like its neighbours).
  enum PhonemeType : std::int32_t { GENERATE = 0, SKIP = 1 };
  static_assert(sizeof(PhonemeType) == 4);

  static constexpr const char* PATTERN_DELIMITER = ",";

  // Label patterns, each on a list of states. A pattern written "pattern[states]" holds on those
  // states only; without brackets on every state.
  class LabelPatternAndStateList {
   public:
    struct Entry {
      unsigned int pattern;                // index in the pool
      bool every_state;                    // no state range
      std::vector<std::size_t> states;     // when not every_state; may be empty (no state)
    };

    // The pool must outlive the list; `states` is the number of states per phoneme.
    LabelPatternAndStateList(LabelPatternPool& pool, std::size_t states) : pool_(pool), states_(states) {}

    // False when the state range or the pattern is refused; the list is then unchanged.
    bool AddPattern(const std::string& text);
    // Parses "n", "n-", "-m" or "n-m" (the upper end cut to S - 1 when above S); false for an empty
    // range or more than two numbers. A range that comes out empty lists no state.
    bool AnalyzeStateIndex(const std::string& range_text, std::vector<std::size_t>& states) const;
    void Clear() { entries_.clear(); }
    // Whether some entry's pattern matches the context and its states hold `state`.
    bool Matches(const AnalyzedContext& context, std::size_t state) const;

    const std::vector<Entry>& GetEntries() const { return entries_; }

   private:
    LabelPatternPool& pool_;
    std::size_t states_;
    std::vector<Entry> entries_;
  };

  GenerationSkipper(IRandomAccessParameter<T>& upstream, ITimingInfoGetter& timing, const LabelAnalyzer& analyzer,
                    T value, std::size_t states, std::string name = {});
  // The skip list refers to the skipper's own pattern pool.
  GenerationSkipper(const GenerationSkipper&) = delete;
  GenerationSkipper& operator=(const GenerationSkipper&) = delete;

  // Tokens split at PATTERN_DELIMITER and trimmed; empty tokens are skipped. False at the first
  // refused token, keeping the entries before it.
  bool SetSkippingPatterns(const std::string& patterns);
  const LabelPatternAndStateList& GetSkipList() const { return skip_list_; }

  // Closes first when open; fills the skip matrix from the label.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  // The upstream is sought only when frames are read.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

  const std::string& GetName() const { return name_; }
  // True (the default): a read generates the timing it needs. Cleared, for a real-time reader, it only
  // uses timing already generated, ends where that ends, and where none is, reads the upstream as it is.
  void SetBlockFlag(bool block) { block_ = block; }

 private:
  const ITimingInfoGetter::TimingInfo& Timing(std::size_t frame) {
    return block_ ? timing_.GetTimingInfo(frame) : timing_.GetGeneratedTimingInfo(frame);
  }
  bool IsSkipped(const ITimingInfoGetter::TimingInfo& record) const;
  // The first frame after the state of the frame's record.
  static std::size_t EndOfState(std::size_t frame, const ITimingInfoGetter::TimingInfo& record) {
    return frame + record.state_frames - record.frame_in_state;
  }
  void SeekUpstream(std::size_t frame);

  IRandomAccessParameter<T>& upstream_;
  ITimingInfoGetter& timing_;
  LabelPatternPool pool_;
  std::size_t states_;
  LabelPatternAndStateList skip_list_;
  T value_;
  Matrix<PhonemeType> skip_matrix_;  // phonemes x states
  const ILabelWithTime* label_ = nullptr;  // null while closed
  std::size_t position_ = 0;
  bool block_ = true;
  std::string name_;
};

extern template class GenerationSkipper<double>;

}  // namespace dwsinger2
