/*
 * Builds the later part of a timing graph and forwards the public operations to its nodes.
 * CreateDecidedTiming chains aligner, overwriter, timing decider and timing manager behind a
 * duration decider that must already be set. After that, frame lookups go to final_, speed to the
 * duration decider, tune to the tuner and forced boundaries to the overwriter. A null node pointer
 * means not built: lookups and the speed and tune calls throw on it, while the forced-timing calls
 * return without effect.
 */
#include "engine/parameters/dw_timing_generator_core.h"

#include <mutex>

#include "engine/parameters/dw_exclusive_timing_manager.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_timing_aligner.h"
#include "engine/parameters/dw_timing_manager.h"
#include "engine/parameters/dw_timing_reader.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

namespace dwsinger2::detail {

namespace {

// A configured variance equal to this means no limit, so SetMaxVariance is not called at all.
constexpr double NO_MAX_VARIANCE = -1e10;

}  // namespace

// Needs duration_decider_ and S_ set beforehand. A refused setting returns early, and the nodes
// made up to then stay in nodes_ until ForgetGraph deletes them.
StatusCode TimingGeneratorCore::CreateDecidedTiming(const SynthesisConfiguration& configuration) {
  if (configuration.SHORTENED_SILENCE) duration_decider_->ShortenSilence(configuration.current_phoneme_extractor);
  if (configuration.MAX_DURATION_VARIANCE != NO_MAX_VARIANCE &&
      !duration_decider_->SetMaxVariance(configuration.MAX_DURATION_VARIANCE))
    return StatusCode::CODE_LOGIC_ERROR;

  const bool skipping = configuration.ALLOW_SKIPPING_STATE;
  TimingAligner* aligner = Own(std::make_unique<TimingAligner>(S_, skipping ? 1 : S_, tuner_));
  if (!aligner->SetMaxDurationRate(configuration.MAX_DURATION_RATE)) return StatusCode::CODE_LOGIC_ERROR;
  decided_.push_back(aligner);
  // The overwriter is left out of decided_, so releasing the decided timing keeps the user's
  // forced boundaries.
  overwriter_ = Own(std::make_unique<TimingOverwriter>(aligner));
  timing_decider_ = Own(std::make_unique<TimingDecider>(*duration_decider_, S_, skipping, overwriter_));
  if (configuration.SHORTENED_SILENCE) timing_decider_->ShortenSilence(configuration.current_phoneme_extractor);
  decided_.push_back(timing_decider_);

  // Worker threads ask for frame records too when the task pool has any.
  if (configuration.NUM_THREADS > 0) {
    TimingManagerCore<std::mutex>* manager = Own(std::make_unique<ExclusiveTimingManager>(*timing_decider_, S_));
    decided_.push_back(manager);
    // Two pointers to one node, because a derived class may put another node over final_ while
    // state ends must still be read through the manager, whose generation lock covers the decider.
    final_ = manager;
    state_ends_ = manager;
    guarded_ = true;
  } else {
    TimingManagerCore<NoLock>* manager = Own(std::make_unique<TimingManager>(*timing_decider_, S_));
    decided_.push_back(manager);
    final_ = manager;
    state_ends_ = manager;
  }
  return StatusCode::CODE_SUCCESS;
}

void TimingGeneratorCore::ReleaseDecidedTiming() {
  for (IParameterCacheReleaser* releaser : decided_) releaser->ReleaseCache();
}

// The raw pointers go first because they point into nodes_. Nodes are then popped one by one: a
// later node refers to earlier ones, as the manager does to the timing decider, and clearing the
// vector at once would promise no such order.
void TimingGeneratorCore::ForgetGraph() {
  decided_.clear();
  duration_decider_ = nullptr;
  timing_decider_ = nullptr;
  tuner_ = nullptr;
  overwriter_ = nullptr;
  final_ = nullptr;
  state_ends_ = nullptr;
  guarded_ = false;
  label_ = nullptr;
  while (!nodes_.empty()) nodes_.pop_back();
  S_ = 0;
}

bool TimingGeneratorCore::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (final_ == nullptr) throw SynthesizerException(name_ + "::GetTimingInfo() Not constructed.");
  // label_ is set only once both opens succeed, so after a failed open GetTimingParameters still
  // reports that nothing is opened.
  if (!phonemes_.Open(label) || !final_->Open(label)) return false;
  label_ = &label;
  return true;
}

void TimingGeneratorCore::Close() {
  if (final_ == nullptr) return;
  final_->Close();
  phonemes_.ReleaseCache();
  label_ = nullptr;
}

const ITimingInfoGetter::TimingInfo& TimingGeneratorCore::GetTimingInfo(std::size_t frame) {
  if (final_ == nullptr) throw SynthesizerException(name_ + "::GetTimingInfo() Not constructed.");
  return final_->GetTimingInfo(frame);
}

const ITimingInfoGetter::TimingInfo& TimingGeneratorCore::GetGeneratedTimingInfo(std::size_t frame) {
  if (final_ == nullptr) throw SynthesizerException(name_ + "::GetTimingInfo() Not constructed.");
  return final_->GetGeneratedTimingInfo(frame);
}

std::size_t TimingGeneratorCore::GetPdfDuration(std::size_t phoneme, std::size_t state) {
  if (final_ == nullptr) throw SynthesizerException(name_ + "::GetPdfDuration() Not constructed.");
  return final_->GetPdfDuration(phoneme, state);
}

void TimingGeneratorCore::SetSpeedRatio(double ratio) {
  if (duration_decider_ == nullptr) throw SynthesizerException(name_ + "::GetSpeed() Not constructed.");
  duration_decider_->SetSpeedRatio(ratio);
}

double TimingGeneratorCore::GetSpeedRatio() const {
  if (duration_decider_ == nullptr) throw SynthesizerException(name_ + "::GetSpeed() Not constructed.");
  return duration_decider_->GetSpeedRatio();
}

// Both generators report a missing tuner in the neural generator's words.
bool TimingGeneratorCore::SetTimingTune(double tune) {
  if (tuner_ == nullptr) throw SynthesizerException("DnnTimingGenerator::SetTimingTune() Not constructed.");
  return tuner_->SetTune(tune);
}

double TimingGeneratorCore::GetTimingTune() const {
  if (tuner_ == nullptr) throw SynthesizerException("DnnTimingGenerator::GetTimingTune() Not constructed.");
  return tuner_->GetTune();
}

bool TimingGeneratorCore::GetTimingParameters(std::vector<unsigned long>& parameters) {
  if (timing_decider_ == nullptr || state_ends_ == nullptr)
    throw SynthesizerException(name_ + "::GetTimingParameters() Not constructed.");
  if (label_ == nullptr) throw SynthesizerException(name_ + "::GetTimingParameters() Not opened.");
  if (S_ == 0) throw SynthesizerException(name_ + "::GetTimingParameters() Number of PDFs in phoneme is zero.");
  // Named strings, because the call below receives only raw pointers to their text and they must
  // live until it returns.
  const std::string read_failed = name_ + "::GetPhonemeParameters() Failed to read parameters.";
  const std::string seek_failed = name_ + "::GetPhonemeParameters() Failed to seek.";
  // Through the timing manager, which reads the decider for the workers too: a running pass goes on meanwhile.
  return state_ends_->ReadStateEnds(label_->GetNumPhonemes(), parameters, {read_failed.c_str(), seek_failed.c_str()});
}

bool TimingGeneratorCore::IsForcedTimingParameterUpdated(const std::vector<unsigned long>& parameters) const {
  // Before the graph is built there is nothing to compare with, and no list counts as updated.
  return overwriter_ != nullptr && overwriter_->IsParameterUpdated(parameters);
}

bool TimingGeneratorCore::SetForcedTimingParameters(const std::vector<unsigned long>& parameters) {
  if (overwriter_ == nullptr) return false;
  if (parameters.empty()) {
    ClearForcedTimingParameters();
  } else {
    // The cached timing was decided under the previous list, so it is dropped and later lookups
    // decide again with the new one. Entries run over all states of the label: with S_ = 5, state
    // 2 of phoneme 3 is entry 3 * 5 + 2 = 17.
    ReleaseDecidedTiming();
    overwriter_->SetSubstitutionParameters(parameters);
  }
  return true;
}

void TimingGeneratorCore::ClearForcedTimingParameters() {
  if (overwriter_ == nullptr) return;
  ReleaseDecidedTiming();
  // An empty list forces nothing, so the aligner's boundaries pass through the overwriter
  // unchanged.
  overwriter_->SetSubstitutionParameters({});
}

}  // namespace dwsinger2::detail
