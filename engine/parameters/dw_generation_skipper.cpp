/*
 * Replaces frames of chosen phonemes and states by a constant and takes the rest from the
 * upstream. Pattern texts are parsed into a list of entries, Open turns that list into a
 * phoneme-by-state table for the label, and Read looks each timing record up in the table, so no
 * pattern is matched while frames are produced. Patterns therefore have to be set before Open to
 * act on a label. The skipper keeps its own frame position and moves the upstream from Read alone.
 */
#include "engine/parameters/dw_generation_skipper.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_parameter_accessor.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_pattern.h"

namespace dwsinger2 {

// With 5 states, "1-3" lists 1, 2, 3, "2-" lists 2, 3, 4 and "-2" lists 0, 1, 2. A start beyond
// the last state, such as "7", gives first 7 and last 4, so the loop does not run and the list
// stays empty, which still counts as success.
template <typename T>
bool GenerationSkipper<T>::LabelPatternAndStateList::AnalyzeStateIndex(const std::string& range_text,
                                                                      std::vector<std::size_t>& states) const {
  states.clear();
  const StringTokenizer tokenizer(range_text, "-", false);
  std::vector<std::string> parts = tokenizer.GetTokens();
  // The tokenizer drops the empty part after a trailing dash ("3-").
  if (!range_text.empty() && range_text.back() == '-') parts.emplace_back();
  if (parts.empty() || parts.size() > 2) return false;

  const std::size_t count = states_;
  if (count == 0) return true;  // no state exists to list
  const auto upper_end = [count](std::size_t m) { return m <= count ? m : count - 1; };
  std::size_t first = FromStr<std::size_t>(parts[0]);
  std::size_t last = 0;
  if (parts.size() == 1) {
    last = upper_end(first);
  } else if (parts[1].empty()) {
    last = count - 1;
  } else {
    last = upper_end(FromStr<std::size_t>(parts[1]));
  }
  // An empty lower part means the range starts at state 0, whatever the conversion above made of
  // the empty text.
  if (parts.size() == 2 && parts[0].empty()) first = 0;
  // count is at least 1, so last stays below the largest index and the loop ends.
  for (std::size_t state = first; state <= last; ++state) states.push_back(state);
  return true;
}

// The entry is built locally and appended as the last step, which is why a refusal at any point
// leaves the list as it was.
template <typename T>
bool GenerationSkipper<T>::LabelPatternAndStateList::AddPattern(const std::string& text) {
  Entry entry{0, true, {}};
  std::string pattern = text;
  if (!text.empty() && text.back() == ']') {
    // The last '[' opens the range, so earlier brackets stay part of the pattern. For "abc[1-2]"
    // open is 3 and the size 8, hence the range text is the 3 characters from index 4, "1-2", and
    // the pattern is "abc".
    const std::size_t open = text.rfind('[');
    if (open == std::string::npos) return false;
    if (!AnalyzeStateIndex(text.substr(open + 1, text.size() - open - 2), entry.states)) return false;
    entry.every_state = false;
    pattern = text.substr(0, open);
  }
  // The pool refuses an empty pattern by throwing; here it is one more refused text.
  if (pattern.empty()) return false;
  entry.pattern = pool_.GetPatternIndex(pattern);
  if (entry.pattern == LabelPatternPool::INVALID_INDEX) return false;
  entries_.push_back(std::move(entry));
  return true;
}

template <typename T>
bool GenerationSkipper<T>::LabelPatternAndStateList::Matches(const AnalyzedContext& context,
                                                            std::size_t state) const {
  for (const Entry& entry : entries_) {
    // The cheap state test comes first, so a context is matched only against entries that apply to
    // this state. An entry with an empty state list and every_state false can never match.
    const bool on_state =
        entry.every_state || std::find(entry.states.begin(), entry.states.end(), state) != entry.states.end();
    if (on_state && pool_.GetPattern(entry.pattern)->Match(context)) return true;
  }
  return false;
}

// The skip list stores a reference to pool_ and a copy of states_, so both members must stay
// declared ahead of skip_list_ in the class.
template <typename T>
GenerationSkipper<T>::GenerationSkipper(IRandomAccessParameter<T>& upstream, ITimingInfoGetter& timing,
                                        const LabelAnalyzer& analyzer, T value, std::size_t states, std::string name)
    : upstream_(upstream),
      timing_(timing),
      pool_(analyzer),
      states_(states),
      skip_list_(pool_, states_),
      value_(value),
      name_(std::move(name)) {}

// The old entries go first, even when the new text is then refused. The matrix is not touched
// here, so a new list takes effect at the next Open. As the delimiter splits the text before
// anything else, a comma cannot be part of a pattern or of its state range.
template <typename T>
bool GenerationSkipper<T>::SetSkippingPatterns(const std::string& patterns) {
  skip_list_.Clear();
  const StringTokenizer tokenizer(patterns, PATTERN_DELIMITER, true);
  for (std::string token : tokenizer.GetTokens()) {
    CutBlanks(token);
    if (token.empty()) continue;
    if (!skip_list_.AddPattern(token)) return false;
  }
  return true;
}

template <typename T>
bool GenerationSkipper<T>::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  const std::size_t phonemes = label.GetNumPhonemes();
  skip_matrix_.Resize(phonemes, states_);
  // Set only after the upstream has accepted the label, so a refusal leaves the skipper closed.
  // Later calls test this pointer for null and nothing more.
  label_ = &label;
  for (std::size_t i = 0; i < phonemes; ++i) {
    PhonemeType* row = skip_matrix_.Row(i);
    for (std::size_t j = 0; j < states_; ++j) row[j] = skip_list_.Matches(label.GetContext(i), j) ? SKIP : GENERATE;
  }
  return true;
}

template <typename T>
void GenerationSkipper<T>::Close() {
  skip_matrix_.Resize(0, 0);
  label_ = nullptr;
  position_ = 0;
  upstream_.Close();
}

template <typename T>
std::size_t GenerationSkipper<T>::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("GenerationSkipper::Seek() Not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

template <typename T>
std::size_t GenerationSkipper<T>::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("GenerationSkipper::GetPosition() Not opened.");
  return position_;
}

template <typename T>
bool GenerationSkipper<T>::IsSkipped(const ITimingInfoGetter::TimingInfo& record) const {
  // A record beyond the label or the state count is generated.
  return record.phoneme < skip_matrix_.GetRows() && record.state < skip_matrix_.GetColumns() &&
         skip_matrix_.Row(record.phoneme)[record.state] == SKIP;
}

template <typename T>
void GenerationSkipper<T>::SeekUpstream(std::size_t frame) {
  // A landing on any other frame would put the upstream's vectors into the wrong rows of the
  // output, so it is an error and not a shorter read.
  if (upstream_.Seek(static_cast<int>(frame), std::ios_base::beg) != frame)
    throw SynthesizerException("GeneratorSkipper::Seek() Failed to seek upper layer.");
}

// Alternates between filling a skipped span and reading a generated one until the request is met
// or the upstream or the timing ends. Take frames 0 to 3 skipped, 4 to 9 generated, 10 to 14
// skipped and a read of 12 from frame 0: rows 0 to 3 are filled, 6 frames are read from upstream
// frame 4, rows 10 and 11 are filled, and the upstream is parked at 15.
template <typename T>
std::size_t GenerationSkipper<T>::Read(std::size_t frames, IParameters<T>& out) {
  if (label_ == nullptr) throw SynthesizerException("GenerationSkipper::Read() Not opened.");
  const std::size_t width = out.GetParameterVectorLength();
  if (width == 0) throw SynthesizerException("GenerationSkipper::Read() Vector length is zero.");
  if (frames == 0) return 0;
  const std::size_t p = position_;
  if (!Timing(p).IsValid()) {
    // A blocking reader has already asked for the timing to be made, so an invalid record here
    // means there are no more frames.
    if (block_) return 0;
    // Timing not made yet: the upstream's passes make it with the frames, and are told where to go by a
    // read; the frames it has ready are those it would give.
    SeekUpstream(p);
    const std::size_t count = upstream_.Read(frames, out);
    position_ = p + count;
    return count;
  }

  std::size_t done = 0;
  std::size_t skipped_end = p;  // the end of the last skipped span found
  while (true) {
    // The skipped span from here on, state by state.
    skipped_end = p + done;
    // The scan follows the span to its end even past the request, because the parking step after
    // the loop needs the true end. It advances by whole states: from frame_in_state 2 of a 5-frame
    // state at frame 12 it moves to 15.
    for (const ITimingInfoGetter::TimingInfo* record = &Timing(skipped_end);
         record->IsValid() && IsSkipped(*record); record = &Timing(skipped_end)) {
      skipped_end = EndOfState(skipped_end, *record);
    }
    for (; p + done < skipped_end && done < frames; ++done) {
      T* vector = out.FrameParameterVector(done);
      std::fill(vector, vector + width, value_);
    }
    if (done == frames) break;

    // The generated span up to the next skipped state, when one follows within the read.
    std::size_t generated_end = p + done;
    // Tells a span cut off by a skipped state from one that reaches the end of the request or of
    // the known timing. Only the first has a length to respect; otherwise the upstream is asked
    // for all remaining frames and decides itself how many it gives.
    bool limited = false;
    while (generated_end < p + frames) {
      const ITimingInfoGetter::TimingInfo& record = Timing(generated_end);
      if (!record.IsValid()) break;
      if (IsSkipped(record)) {
        limited = true;
        break;
      }
      generated_end = EndOfState(generated_end, record);
    }
    const std::size_t length = limited ? std::min(generated_end - (p + done), frames - done) : frames - done;
    if (length == 0) break;
    SeekUpstream(p + done);
    // Shifts the output by the frames already done, so the upstream's first frame lands in row
    // done.
    ParameterAccessor<T> window(out, done, 0, width);
    const std::size_t count = upstream_.Read(length, window);
    done += count;
    // A short read means the upstream has run dry for now, so going on would leave a gap in the
    // output.
    if (count < length || done == frames || !Timing(p + done).IsValid()) break;
  }

  position_ = p + done;
  // Stopped inside a skipped span: park the upstream at the next frame it will have to produce.
  if (position_ < skipped_end) SeekUpstream(skipped_end);
  return done;
}

// The member definitions are visible in this source alone, so another value type needs its own
// instantiation here and the matching extern declaration in the header.
template class GenerationSkipper<double>;

}  // namespace dwsinger2
