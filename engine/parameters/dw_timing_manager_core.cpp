/*
 * Turns per-phoneme state boundaries into per-frame records on demand. A lookup tries the stored
 * records first; on a miss it takes the generation lock, picks a starting phoneme and reads
 * phonemes from the upstream one by one until one spans the frame. Each phoneme read fills both
 * records_, indexed by frame, and table_, indexed by phoneme and state, so frame lookups and
 * length queries share the work. The generation lock keeps the upstream's position and bounds_ to
 * one thread at a time.
 */
#include "engine/parameters/dw_timing_manager_core.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2::detail {

namespace {

constexpr const char* NOT_OPENED = "TimingManager::GetTimingInfo() Not opened.";

}  // namespace

template <typename Lock>
TimingManagerCore<Lock>::TimingManagerCore(IRandomAccessParameter<unsigned long>& upstream, std::size_t states)
    : upstream_(upstream), states_(states) {
  if (states == 0 || states > MAX_STATES)
    throw std::invalid_argument("TimingManager::TimingManager() " + std::to_string(states) +
                                " states per phoneme; a timing record holds 1 to 255.");
  // S states have S + 1 boundaries: the first begin, then the end of each state.
  bounds_.resize(states + 1);
}

template <typename Lock>
bool TimingManagerCore<Lock>::Open(const ILabelWithTime& label) {
  bool open = false;
  {
    // The flag is read in its own scope because Close takes the same lock, and a std::mutex must
    // not be locked twice by one thread.
    std::lock_guard generation(generation_lock_);
    open = label_ != nullptr;
  }
  if (open) Close();
  const std::size_t phonemes = label.GetNumPhonemes();
  // 65536 phonemes have indices 0 to 65535, exactly what the record's 16-bit field holds.
  if (phonemes > MAX_PHONEMES)
    throw std::invalid_argument("TimingManager::Open() The label has " + std::to_string(phonemes) +
                                " phonemes; a timing record holds at most 65536.");
  std::lock_guard generation(generation_lock_);
  if (!upstream_.Open(label)) return false;
  std::lock_guard frame(frame_lock_);
  label_ = &label;
  return true;
}

template <typename Lock>
void TimingManagerCore<Lock>::Close() {
  {
    std::lock_guard generation(generation_lock_);
    upstream_.Close();
    std::lock_guard frame(frame_lock_);
    label_ = nullptr;
  }
  // Called after the scope above has ended, since ReleaseCache takes the frame lock itself.
  ReleaseCache();
}

template <typename Lock>
void TimingManagerCore<Lock>::ReleaseCache() {
  {
    std::lock_guard frame(frame_lock_);
    records_.Resize(0);
  }
  std::lock_guard table(table_lock_);
  table_.clear();
}

template <typename Lock>
bool TimingManagerCore<Lock>::IsGenerated(std::size_t phoneme) const {
  // The division gives the number of phonemes with a full row: 20 entries at 5 states cover
  // phonemes 0 to 3. A row may exist without being generated, because the table grows ahead of
  // need, so the begin is tested too. State 0 speaks for the whole row, as Store writes all states
  // together.
  return phoneme < table_.size() / states_ && table_[phoneme * states_].begin != INVALID_DURATION;
}

template <typename Lock>
const typename TimingManagerCore<Lock>::TimingInfo* TimingManagerCore<Lock>::FindValid(std::size_t frame) {
  if (frame >= records_.Size() || !records_[frame].IsValid()) return nullptr;
  return &records_[frame];
}

template <typename Lock>
std::size_t TimingManagerCore<Lock>::FirstPhonemeToTry(std::size_t frame) {
  // Sequential reading walks on from the previous frame's phoneme without scanning the label.
  if (frame > 0) {
    // A phoneme's records are stored together, so if the previous frame has one and this frame has
    // none, that phoneme ended at this frame. After the last phoneme the result equals the phoneme
    // count, and the caller's loop does not run.
    if (const TimingInfo* previous = FindValid(frame - 1)) return previous->phoneme + std::size_t{1};
  }
  // Otherwise start from the last fixed phoneme begin before the first fixed end past the frame.
  std::size_t phoneme = 0;
  const std::size_t count = label_->GetNumPhonemes();
  // Negative times are not fixed. With begins 0, -1, 40 and ends -1, -1, 60, frame 45 stops at
  // phoneme 2. Frame 20 also gives phoneme 2, although it begins later; the caller then walks
  // back. With no fixed begin the answer is 0.
  for (std::size_t i = 0; i < count; ++i) {
    if (label_->GetBeginTime(i) >= 0) phoneme = i;
    const double end = label_->GetEndTime(i);
    if (end >= 0 && end > static_cast<double>(frame)) break;
  }
  return phoneme;
}

template <typename Lock>
const typename TimingManagerCore<Lock>::TimingInfo& TimingManagerCore<Lock>::GetTimingInfo(std::size_t frame) {
  {
    std::lock_guard lock(frame_lock_);
    if (label_ == nullptr) throw SynthesizerException(NOT_OPENED);
    if (const TimingInfo* record = FindValid(frame)) return *record;
  }
  std::lock_guard generation(generation_lock_);
  std::size_t phoneme = 0;
  std::size_t count = 0;
  {
    std::lock_guard lock(frame_lock_);
    if (label_ == nullptr) throw SynthesizerException(NOT_OPENED);
    // Looked up again because another thread may have generated the frame while this one waited
    // for the generation lock.
    if (const TimingInfo* record = FindValid(frame)) return *record;
    phoneme = FirstPhonemeToTry(frame);
    count = label_->GetNumPhonemes();
  }
  // Walk towards the phoneme that holds the frame. Turning round means the frame lies in a gap
  // between phonemes, which no phoneme holds.
  int direction = 0;
  // With phonemes [0, 10), [10, 25) and [30, 40), frame 12 started at phoneme 0 steps forward once
  // and is found. Frame 27 steps forward from phoneme 1 to 2, finds itself before 30 and ends as
  // invalid instead of bouncing between the two for ever.
  while (phoneme < count) {
    if (!GeneratePhonemeTimingInfo(phoneme)) return INVALID_TIMING_INFO;
    PdfInfo first;
    PdfInfo last;
    {
      std::lock_guard table(table_lock_);
      first = table_[phoneme * states_];
      last = table_[phoneme * states_ + states_ - 1];
    }
    if (frame < first.begin) {
      if (phoneme == 0 || direction > 0) return INVALID_TIMING_INFO;
      direction = -1;
      --phoneme;
    } else if (frame >= last.end) {
      if (direction < 0) return INVALID_TIMING_INFO;
      direction = 1;
      ++phoneme;
    } else {
      std::lock_guard lock(frame_lock_);
      const TimingInfo* record = FindValid(frame);
      return record != nullptr ? *record : INVALID_TIMING_INFO;
    }
  }
  return INVALID_TIMING_INFO;
}

template <typename Lock>
const typename TimingManagerCore<Lock>::TimingInfo& TimingManagerCore<Lock>::GetGeneratedTimingInfo(std::size_t frame) {
  // A real-time reader never waits: while a generator stores records, none is known to it yet.
  const std::unique_lock lock(frame_lock_, std::try_to_lock);
  // Under NoLock the try always succeeds, so this exit is taken only with a real mutex.
  if (!lock.owns_lock()) return INVALID_TIMING_INFO;
  if (label_ == nullptr) throw SynthesizerException(NOT_OPENED);
  const TimingInfo* record = FindValid(frame);
  return record != nullptr ? *record : INVALID_TIMING_INFO;
}

template <typename Lock>
bool TimingManagerCore<Lock>::GeneratePhonemeTimingInfo(std::size_t phoneme) {
  {
    std::lock_guard table(table_lock_);
    if (IsGenerated(phoneme)) return true;
  }
  // label_ may be read here without the frame lock because the caller holds the generation lock,
  // and writers hold both.
  if (phoneme >= label_->GetNumPhonemes()) return false;
  // The label holds at most MAX_PHONEMES phonemes, so the index fits the seek offset.
  if (upstream_.Seek(static_cast<int>(phoneme), std::ios_base::beg) != phoneme)
    throw SynthesizerException("TimingManager::GeneratePhonemeTimingInfo() Failed to seek.");
  VectorParameterWrapper<unsigned long> view(bounds_.data(), states_ + 1);
  if (upstream_.Read(1, view) != 1) return false;
  for (std::size_t i = 0; i < states_; ++i) {
    // Lengths are unsigned differences of these boundaries, so a decreasing pair would wrap round
    // to a huge length. Equal boundaries pass and give a state of no frames.
    if (bounds_[i + 1] < bounds_[i])
      throw SynthesizerException("TimingManager::GeneratePhonemeTimingInfo() Boundaries of phoneme " +
                                 std::to_string(phoneme) + " go backwards.");
  }
  std::lock_guard frame(frame_lock_);
  std::lock_guard table(table_lock_);
  Store(phoneme, bounds_.data());
  return true;
}

template <typename Lock>
void TimingManagerCore<Lock>::Store(std::size_t phoneme, const unsigned long* bounds) {
  const std::size_t first = bounds[0];
  const std::size_t last = bounds[states_];
  if (records_.Size() < last) records_.Resize(last);
  const std::size_t needed = (phoneme + 1) * states_;
  // At least doubling keeps growth cheap when phonemes arrive in order; the extra rows keep the
  // INVALID_DURATION defaults and count as not generated.
  if (table_.size() < needed) table_.resize(std::max(2 * table_.size(), needed));
  for (std::size_t state = 0; state < states_; ++state)
    table_[phoneme * states_ + state] = {bounds[state], bounds[state + 1]};
  // Generation is idempotent: a phoneme whose first frame holds a record is not written again.
  if (first < last && records_[first].IsValid()) return;
  // With three states and bounds 10, 12, 12, 15, state 1 is empty and writes nothing. Frame 13
  // belongs to state 2 and gets frame_in_phoneme 3, frame_in_state 1, phoneme_frames 5 and
  // state_frames 3.
  for (std::size_t state = 0; state < states_; ++state) {
    for (std::size_t frame = bounds[state]; frame < bounds[state + 1]; ++frame) {
      TimingInfo& record = records_[frame];
      record.phoneme = static_cast<std::uint16_t>(phoneme);
      record.state = static_cast<std::uint8_t>(state);
      record.frame_in_phoneme = static_cast<std::uint32_t>(frame - first);
      record.frame_in_state = static_cast<std::uint32_t>(frame - bounds[state]);
      record.phoneme_frames = static_cast<std::uint32_t>(last - first);
      record.state_frames = static_cast<std::uint32_t>(bounds[state + 1] - bounds[state]);
      record.states = static_cast<std::uint8_t>(states_);
    }
  }
}

template <typename Lock>
std::size_t TimingManagerCore<Lock>::GetPdfDuration(std::size_t phoneme, std::size_t state) {
  if (state >= states_) throw SynthesizerException("TimingManager::GetPdfDuration() PDF index is invalid.");
  bool generated = false;
  {
    std::lock_guard table(table_lock_);
    generated = IsGenerated(phoneme);
  }
  if (!generated) {
    // The table lock was given up before this point, since the generation lock comes first in the
    // lock order. A phoneme beyond the label is refused by the generation step and ends in the
    // exception below.
    std::lock_guard generation(generation_lock_);
    if (label_ == nullptr) throw SynthesizerException("TimingManager::GetPdfDuration() Not opened.");
    if (!GeneratePhonemeTimingInfo(phoneme))
      throw SynthesizerException("TimingManager::GetPdfDuration() Unknown error.");
  }
  std::lock_guard table(table_lock_);
  // A release between generation and this lookup leaves the entry not generated.
  if (!IsGenerated(phoneme)) return INVALID_DURATION;
  const PdfInfo& info = table_[phoneme * states_ + state];
  return info.end - info.begin;
}

template <typename Lock>
bool TimingManagerCore<Lock>::ReadStateEnds(std::size_t phonemes, std::vector<unsigned long>& out,
                                            const TimingReaderMessages& messages) {
  // The read moves the upstream and then puts it back, so it must not interleave with a phoneme
  // being generated.
  std::lock_guard generation(generation_lock_);
  return dwsinger2::ReadStateEnds(upstream_, phonemes, states_, out, messages);
}

// The member definitions live in this source file, so both lock types are instantiated here to
// match the header's extern declarations.
template class TimingManagerCore<NoLock>;
template class TimingManagerCore<std::mutex>;

}  // namespace dwsinger2::detail
