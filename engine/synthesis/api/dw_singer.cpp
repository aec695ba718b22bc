/*
 * Passes a singer's calls on to its synthesizer session and answers with plain status numbers. A
 * change first ends a running cut render, then goes to the session, and once accepted is kept in
 * the record as a call that can be replayed on another singer. Synthesize renders either through
 * the session or, when PlanCutRender finds it worthwhile, as segments on further singers set up
 * from a snapshot of that record.
 */
#include "engine/synthesis/api/dw_singer.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_exception_status.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/voice/dw_neural_voice.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_phrase_cache.h"
#include "engine/score/dw_singer_analyzed_score.h"
#include "engine/synthesis/api/dw_segmented_render.h"
#include "engine/synthesis/api/dw_singer_record.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/api/dw_synth_condition.h"
#include "engine/synthesis/api/dw_synth_condition_internal.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "engine/synthesis/voice/dw_voice_set.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "engine/synthesis/dw_sample_count.h"

namespace dwsinger2 {
namespace {

// State and phoneme reads compare their bounds with exactly this value, so any other number counts
// as a window and is refused.
constexpr double NO_WINDOW = -1e10;
constexpr unsigned long INVALID_INPUT = StatusCode::CODE_INVALID_INPUT_ERROR;

// The number is cast without a check, so the tables below must hold only valid ParameterType
// numbers.
ParameterAddress At(ParameterLevel level, int type) { return {level, static_cast<ParameterType>(type)}; }

using Values = std::shared_ptr<const std::vector<double>>;

// Shared and const, so that the record and a replay can hold the same values without a second
// copy.
Values ValuesOf(std::vector<double> values) { return std::make_shared<const std::vector<double>>(std::move(values)); }

// Passes a change's status on, keeping the change as the last one of `key` when it succeeded, with what it set.
unsigned long Kept(SingerRecord* record, unsigned long status, const std::string& key, SingerRecord::Replay replay,
                   Values values, bool clears = false) {
  // The session has already answered when this runs, as its status is an argument. A failed change
  // leaves the record untouched, and a singer without a record keeps nothing.
  if (status == 0 && record != nullptr) record->Keep(key, std::move(replay), std::move(values), clears);
  return status;
}

// A global setting kept by its name.
template <typename Setter>
unsigned long KeptSetting(SingerRecord* record, unsigned long status, const char* key, double value, Setter setter) {
  // The replay calls the public setter itself, so another singer takes the value by the same path
  // as this one did.
  return Kept(record, status, key, [setter, value](DWSinger& singer) { return (singer.*setter)(value); },
              ValuesOf({value}));
}

}  // namespace

// Maps a public id to a level and the type number within it, by ranges: id 0 is the one phoneme
// parameter, and an id outside every range, such as 15, gets a default address.
ParameterAddress ConvertParameterType(unsigned long id) {
  if (id == 0) return At(ParameterLevel::PHONEME, 1);
  if (id >= 1 && id <= 5) {
    // Indexed by id - 1 and not consecutive: id 1 gives type 2, but id 2 gives type 4.
    static constexpr int STATE_TYPES[] = {2, 4, 5, 6, 7};
    return At(ParameterLevel::STATE, STATE_TYPES[id - 1]);
  }
  if (id >= 6 && id <= 14) {
    // Indexed by id - 6; the last entry breaks the rising order, so id 14 gives type 1.
    static constexpr int FRAME_TYPES[] = {3, 4, 5, 6, 7, 8, 13, 14, 1};
    return At(ParameterLevel::FRAME, FRAME_TYPES[id - 6]);
  }
  if (id >= 101 && id <= 104) {
    // Indexed by id - 101: id 102 gives type 12, id 103 type 10.
    static constexpr int FRAME_TYPES[] = {9, 12, 10, 11};
    return At(ParameterLevel::FRAME, FRAME_TYPES[id - 101]);
  }
  // These run in step with the types: 8301 gives 15 and 8307 gives 21.
  if (id >= 8301 && id <= 8307) return At(ParameterLevel::FRAME, static_cast<int>(id - 8301 + 15));
  return {};
}

// The record follows the session's outcome: it starts afresh with the new creator on success and
// is cleared on failure, so that it doesn't go on describing the earlier voice. The excitation
// flag is recorded because PlanCutRender refuses singers that were given their excitation.
unsigned long DWSingerInternals::Initialize(DWSinger& singer, const ISynthesizerCreator& creator,
                                            bool use_given_excitation) {
  Configuration configuration;
  SetSingerConfiguration(configuration);
  if (use_given_excitation) configuration.Set("SYNTHESIZER_USE_GIVEN_EXCITATION", "on");
  const unsigned long status = singer.session_->Initialize(creator, configuration).ToNumber();
  if (singer.record_ && status == 0) singer.record_->Start(creator, use_given_excitation);
  if (singer.record_ && status != 0) singer.record_->Clear();
  return status;
}

// Reaches the session alone: unlike SetScore, it neither ends a cut render nor keeps a score in
// the record.
unsigned long DWSingerInternals::SetLabel(DWSinger& singer, const ILabelWithTime& label) {
  return singer.session_->SetLabel(label).ToNumber();
}

// A singer made with false has no record, so PlanCutRender turns its requests down and a segment
// is never cut into segments again.
std::unique_ptr<DWSinger> DWSingerInternals::MakeSegmentSinger() { return std::unique_ptr<DWSinger>(new DWSinger(false)); }

const SingerRecord* DWSingerInternals::Record(const DWSinger& singer) { return singer.record_.get(); }

PhraseCache* DWSingerInternals::Phrases(const DWSinger& singer) { return singer.phrases_.get(); }

// True only on the thread that owns the update, not while another thread is in one. PlanCutRender
// refuses to cut in that case.
bool DWSingerInternals::InMyUpdate(const DWSinger& singer) {
  return singer.update_owner_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

DWSinger::DWSinger() : DWSinger(true) {}

// One flag decides whether the record, the phrase cache and the cut render's thread exist, so
// having a record implies having the other two. The deleters are written here, where both deleted
// types are complete.
DWSinger::DWSinger(bool keeps_record)
    // A singer without a record is a cut render's further singer, which never plays in real time.
    : session_(std::make_unique<ExclusiveSynthesizer>(keeps_record)),
      record_(keeps_record ? std::make_unique<SingerRecord>() : nullptr),
      phrases_(keeps_record ? new PhraseCache : nullptr, [](PhraseCache* cache) { delete cache; }),
      cut_(keeps_record ? new CutRenderThread : nullptr, [](CutRenderThread* thread) { delete thread; }) {}

// Waits until the render's thread has ended, except when called from that render's own notifier,
// where waiting would be a thread joining itself; there it only asks for the stop.
void DWSinger::EndCutRender() {
  if (cut_) cut_->Stop();
}

// The render must end first: it holds a plain pointer to the cache and stores phrases as its
// segments finish, so it could refill a cache cleared under it.
void DWSinger::ForgetPhrases() {
  EndCutRender();
  if (phrases_) phrases_->Clear();
}

// A running cut render is ended by the destructor of cut_. That must come before the destruction
// of phrases_, which the render uses, so cut_ has to be declared after it.
DWSinger::~DWSinger() = default;

// The phrases are dropped before the session is tried, so they are gone even when initializing
// fails.
unsigned long DWSinger::Initialize(const DWNeuralVoice& voice, bool use_given_excitation) {
  ForgetPhrases();
  return DWSingerInternals::Initialize(*this, *voice.voice_, use_given_excitation);
}

unsigned long DWSinger::Initialize(const DWVoiceSet& voices) {
  ForgetPhrases();
  return DWSingerInternals::Initialize(*this, *voices.voices_, false);
}

// The record is cleared whatever the session answers.
unsigned long DWSinger::Finalize() {
  ForgetPhrases();
  const unsigned long status = session_->Finalize().ToNumber();
  if (record_) record_->Clear();
  return status;
}

void DWSinger::ReleaseCache() {
  ForgetPhrases();
  session_->ReleaseCache();
}

// Ends the render but leaves the phrase cache alone, since phrases are found by keys computed from
// the snapshot and the timing.
unsigned long DWSinger::SetScore(const DWAnalyzedScore& score) {
  EndCutRender();
  const unsigned long status = session_->SetLabel(score.score_->label_).ToNumber();
  if (status == 0 && record_) {
    // A new object each time, so a snapshot that shares the earlier score is not changed under a
    // render. The phonemes are kept beside the label because FindRests needs them to place the
    // cuts.
    auto kept = std::make_shared<SingerRecord::Score>();
    kept->label = score.score_->label_;
    score.GetPhonemeSequence(kept->phonemes, false);
    record_->KeepScore(std::move(kept));
  }
  return status;
}

// Applies the score and then every item in order inside one update, going on after a failure. Each
// item's status lands at its own index, while the result is the first failure: a score status of 0
// and item statuses of 0, 4 and 7 give 4. A failing score shows only in the result.
unsigned long DWSinger::ApplyUpdate(DWSongUpdate& update) {
  update.statuses_.assign(update.items_.size(), 6);
  BeginUpdate();
  unsigned long result = update.score_ != nullptr ? SetScore(*update.score_) : 0;
  for (std::size_t i = 0; i < update.items_.size(); ++i) {
    const DWSongUpdate::Item& item = update.items_[i];
    update.statuses_[i] = item.set ? SetParameters(item.id, item.values) : UnsetParameters(item.id);
    if (result == 0) result = update.statuses_[i];
  }
  EndUpdate();
  return result;
}

// Updates nest on one thread: two begins make the depth 2, the first end lowers it to 1 and keeps
// the owner, the second clears it. The session is told of every level, not just the outermost.
void DWSinger::BeginUpdate() {
  if (update_owner_.load(std::memory_order_acquire) == std::this_thread::get_id()) {
    ++update_depth_;
  } else {
    update_depth_ = 1;
    update_owner_.store(std::this_thread::get_id(), std::memory_order_release);
  }
  session_->BeginUpdate();
}

void DWSinger::EndUpdate() {
  // The owner is tested first, so a thread that doesn't own the update leaves the depth alone. A
  // default thread id equals no running thread's, so InMyUpdate is then false everywhere.
  if (update_owner_.load(std::memory_order_acquire) == std::this_thread::get_id() && --update_depth_ == 0)
    update_owner_.store(std::thread::id(), std::memory_order_release);
  session_->EndUpdate();
}

std::uint64_t DWSinger::GetUpdateCount() const { return session_->GetUpdateCount(); }

std::uint64_t DWSinger::GetPhraseRenderCount() const { return phrases_ ? phrases_->GetRenderedCount() : 0; }

std::uint64_t DWSinger::GetPhraseCacheHitCount() const { return phrases_ ? phrases_->GetServedCount() : 0; }

unsigned long DWSinger::Prefetch(double seconds) {
  EndCutRender();
  return session_->Prefetch(seconds).ToNumber();
}

bool DWSinger::IsPrefetched() { return session_->IsPrefetched(); }

// The two kinds of ratio have keys of their own, so that setting one doesn't replace the other in
// the record. The replay holds its own copy of the ratios, as the caller's vector may be gone by
// then.
unsigned long DWSinger::SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool timbre) {
  EndCutRender();
  return Kept(record_.get(), session_->SetGlobalInterpolationRatio(ratios, timbre).ToNumber(),
              timbre ? "ratio timbre" : "ratio",
              [ratios, timbre](DWSinger& singer) { return singer.SetGlobalInterpolationRatio(ratios, timbre); },
              ValuesOf(ratios));
}

unsigned long DWSinger::GetGlobalInterpolationRatio(std::vector<double>& ratios, bool timbre) const {
  return session_->GetGlobalInterpolationRatio(ratios, timbre).ToNumber();
}

// The pattern of the global setters: end the cut render, change the session, then keep the value
// under a fixed key with this same setter as its replay.
unsigned long DWSinger::SetGlobalAlphaShift(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetGlobalChange(ParameterType::ALPHA, value).ToNumber(), "alpha", value,
                     &DWSinger::SetGlobalAlphaShift);
}
unsigned long DWSinger::SetGlobalC0Shift(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetGlobalChange(ParameterType::C0, value).ToNumber(), "c0", value,
                     &DWSinger::SetGlobalC0Shift);
}
unsigned long DWSinger::SetGlobalLogF0Shift(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetGlobalChange(ParameterType::LOG_F0, value).ToNumber(), "log f0", value,
                     &DWSinger::SetGlobalLogF0Shift);
}
unsigned long DWSinger::SetGlobalVibratoAmplitudeRatio(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetGlobalChange(ParameterType::VIBRATO_AMPLITUDE, value).ToNumber(), "vibrato amplitude", value,
                     &DWSinger::SetGlobalVibratoAmplitudeRatio);
}
unsigned long DWSinger::SetGlobalVibratoFrequencyRatio(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetGlobalChange(ParameterType::VIBRATO_FREQUENCY, value).ToNumber(), "vibrato frequency", value,
                     &DWSinger::SetGlobalVibratoFrequencyRatio);
}
unsigned long DWSinger::SetGlobalHuskyShift(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetGlobalChange(ParameterType::HUSKINESS, value).ToNumber(), "huskiness", value,
                     &DWSinger::SetGlobalHuskyShift);
}
// Shares both the session's parameter and the record's key with SetGlobalPitchTune, so the later
// call of the two wins: a shift of 0.3 followed by a tune of 0.5 leaves 0.5, which both getters
// then read.
unsigned long DWSinger::SetGlobalTuneShift(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetGlobalChange(ParameterType::PITCH_TUNE, value).ToNumber(), "pitch tune", value,
                     &DWSinger::SetGlobalTuneShift);
}
unsigned long DWSinger::SetGlobalPitchTune(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetGlobalChange(ParameterType::PITCH_TUNE, value).ToNumber(), "pitch tune", value,
                     &DWSinger::SetGlobalPitchTune);
}

double DWSinger::GetGlobalAlphaShift() const { return session_->GetGlobalChange(ParameterType::ALPHA); }
double DWSinger::GetGlobalC0Shift() const { return session_->GetGlobalChange(ParameterType::C0); }
double DWSinger::GetGlobalLogF0Shift() const { return session_->GetGlobalChange(ParameterType::LOG_F0); }
double DWSinger::GetGlobalVibratoAmplitudeRatio() const {
  return session_->GetGlobalChange(ParameterType::VIBRATO_AMPLITUDE);
}
double DWSinger::GetGlobalVibratoFrequencyRatio() const {
  return session_->GetGlobalChange(ParameterType::VIBRATO_FREQUENCY);
}
double DWSinger::GetGlobalHuskyShift() const { return session_->GetGlobalChange(ParameterType::HUSKINESS); }
double DWSinger::GetGlobalTuneShift() const { return session_->GetGlobalChange(ParameterType::PITCH_TUNE); }
double DWSinger::GetGlobalPitchTune() const { return session_->GetGlobalChange(ParameterType::PITCH_TUNE); }

unsigned long DWSinger::SetGlobalTimingTune(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetGlobalTimingTune(value).ToNumber(), "timing tune", value,
                     &DWSinger::SetGlobalTimingTune);
}
double DWSinger::GetGlobalTimingTune() const { return session_->GetGlobalTimingTune(); }

// Separate from SetGlobalLogF0Shift in the session and in the record, so both shifts can be in
// force and both are replayed.
unsigned long DWSinger::SetVocoderLogF0Shift(double value) {
  EndCutRender();
  return KeptSetting(record_.get(), session_->SetVocoderChange(ParameterType::LOG_F0, value).ToNumber(),
                     "vocoder log f0", value, &DWSinger::SetVocoderLogF0Shift);
}
double DWSinger::GetVocoderLogF0Shift() const { return session_->GetVocoderChange(ParameterType::LOG_F0); }

// A cut plan counts in samples at one rate, so a running one cannot outlive a change of it.
unsigned long DWSinger::SetSamplingFrequency(unsigned long rate) {
  EndCutRender();
  return Kept(record_.get(), session_->SetSamplingFrequency(rate).ToNumber(), "rate",
              [rate](DWSinger& singer) { return singer.SetSamplingFrequency(rate); },
              ValuesOf({static_cast<double>(rate)}));
}
unsigned long DWSinger::GetSamplingFrequency() const { return session_->GetSamplingFrequency(); }

unsigned long DWSinger::GetParameters(unsigned long id, std::vector<double>& values, double begin_seconds,
                                      double end_seconds, bool generate) {
  // As reads that generate end a running synthesis; the timing, read alongside renders, does not.
  if (id != 1) EndCutRender();
  const ParameterAddress address = ConvertParameterType(id);
  // Only frame parameters take a time window and the generate flag; for the other levels the flag
  // has no effect.
  if (address.level == ParameterLevel::FRAME)
    return session_->GetFrameParameters(address.type, values, begin_seconds, end_seconds, generate).ToNumber();
  if (address.level == ParameterLevel::NONE || begin_seconds != NO_WINDOW || end_seconds != NO_WINDOW)
    return INVALID_INPUT;
  if (address.level == ParameterLevel::STATE) return session_->GetStateParameters(address.type, values).ToNumber();
  return session_->GetPhonemeParameters(address.type, values).ToNumber();
}

unsigned long DWSinger::SetParameters(unsigned long id, const std::vector<double>& values) {
  EndCutRender();
  const ParameterAddress address = ConvertParameterType(id);
  // Stands as the answer for an id without a level, which reaches no session call below.
  unsigned long status = INVALID_INPUT;
  switch (address.level) {
    case ParameterLevel::FRAME: status = session_->SetFrameParameters(address.type, values).ToNumber(); break;
    case ParameterLevel::STATE: status = session_->SetStateParameters(address.type, values).ToNumber(); break;
    case ParameterLevel::PHONEME: status = session_->SetPhonemeParameters(address.type, values).ToNumber(); break;
    case ParameterLevel::NONE: break;
  }
  // Returns before the curve is copied when there is nothing to keep.
  if (status != 0 || !record_) return status;
  Values kept = ValuesOf(values);
  return Kept(record_.get(), status, "curve " + std::to_string(id),
              [id, kept](DWSinger& singer) { return singer.SetParameters(id, *kept); }, kept);
}

// Kept under the same key as SetParameters uses for the id, with no values and marked as clearing,
// so the record's last change for that curve is its removal.
unsigned long DWSinger::UnsetParameters(unsigned long id) {
  EndCutRender();
  const ParameterAddress address = ConvertParameterType(id);
  unsigned long status = INVALID_INPUT;
  switch (address.level) {
    case ParameterLevel::FRAME: status = session_->UnsetFrameParameters(address.type).ToNumber(); break;
    case ParameterLevel::STATE: status = session_->UnsetStateParameters(address.type).ToNumber(); break;
    case ParameterLevel::PHONEME: status = session_->UnsetPhonemeParameters(address.type).ToNumber(); break;
    case ParameterLevel::NONE: break;
  }
  return Kept(record_.get(), status, "curve " + std::to_string(id),
              [id](DWSinger& singer) { return singer.UnsetParameters(id); }, nullptr, true);
}

// Takes one of three ways: a request that must not wait goes straight to the session, one worth
// cutting runs as a cut render, and the rest go to the session. For an asynchronous cut render, 0
// means only that it started; its outcome reaches the request's notifiers.
unsigned long DWSinger::Synthesize(DWSynthCondition& condition, bool asynchronous) {
  const ExclusiveSynthesizer::ICondition& request = condition.impl_->condition_;
  if (!asynchronous && request.GetNonBlockFlag()) {
    // A host's audio block waits for nothing: a running cut render is only asked to end.
    if (cut_) cut_->RequestStop();
    return session_->Synthesize(request, false).ToNumber();
  }
  EndCutRender();
  // Planned only after the earlier cut render has ended. Nothing comes back for a singer without a
  // record, so cut_ is never null where it is started below.
  std::optional<CutRender> cut = PlanCutRender(*this, request);
  if (!cut) return session_->Synthesize(request, asynchronous).ToNumber();
  // As any synthesis does, a cut one first ends the session's running one.
  session_->Stop();
  // Runs on the calling thread and returns once every segment task has ended.
  if (!asynchronous) {
    CutRequest copy = CutRequest::From(request);
    return RunCutRender(*cut, copy);
  }
  // A thread that the system cannot create raises an exception, which becomes a status here.
  try {
    cut_->Start(std::move(*cut), CutRequest::From(request));
  } catch (...) {
    return StatusOfCurrentException().ToNumber();
  }
  return 0;
}

// Answers the second at which a cut render should begin so that the sound at `seconds` is reached
// through a rest, or -1 when no cut render would be made. It reads only the timing, the one
// parameter whose read doesn't end a running cut render.
double DWSinger::CutRenderStart(double seconds) {
  if (!cut_ || !record_ || seconds < 0) return -1;
  try {
    const unsigned long rate = GetSamplingFrequency();
    std::vector<double> timing;
    const std::shared_ptr<const SingerRecord::Score> score = record_->Take().score;
    if (rate == 0 || !score || GetParameters(1, timing, NO_WINDOW, NO_WINDOW, true) != 0 || timing.empty()) return -1;
    // Adding a half rounds to the nearest sample, as PlanCutRender does: 1.00001 seconds at 48000
    // is 48000.48 and counts as 48000.
    const std::uint64_t heard = TruncateToCount(seconds * rate + 0.5);
    const std::uint64_t pre_roll = TruncateToCount(PRE_ROLL_SECONDS * rate + 0.5);
    // A chain that starts in the middle of a phrase sings it otherwise than one that came through its rest.
    std::uint64_t begin = 0;
    for (const RestSpan& rest : FindRests(timing, score->phonemes, rate)) {
      // The last rest that begins at least the pre-roll before the heard sample wins; stopping
      // here relies on the rests coming in play order.
      if (rest.begin + pre_roll > heard) break;
      // If the pre-roll were 24000 samples, a rest from 400000 to 416000 heard from 480000 would
      // give its middle, 408000, less 24000: 384000, or 8 seconds at 48000. A rest whose middle
      // lies past the heard sample counts from that sample instead, and one at the song's start
      // leaves the beginning at 0.
      if (rest.begin > 0) begin = std::min((rest.begin + rest.end) / 2, heard) - pre_roll;
    }
    const double start = static_cast<double>(begin) / rate;
    DWSynthCondition condition;
    condition.SetBeginTime(start);
    // Makes the whole plan just to learn whether a render from there would be cut, then drops it;
    // nothing is rendered.
    return PlanCutRender(*this, condition.impl_->condition_) ? start : -1;
  } catch (...) {
    return -1;
  }
}

// Ends both kinds of render, but the answer is the session's alone.
unsigned long DWSinger::Stop() {
  EndCutRender();
  return session_->Stop().ToNumber();
}

}  // namespace dwsinger2
