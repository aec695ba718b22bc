/*
 * Runs a neural voice's synthesis graph: opens labels on it, reads and seeks its output, applies
 * changes of mix, speed and tune, and takes it down again. A read pulls frames from one output
 * node, which draws on the nodes before it, while background workers fill caches in between. A
 * change of mix, speed or tune stops that work and empties the caches from the affected level on.
 * The release lists, name maps and builder pointers do not own what they point to, so the order
 * inside Clear matters. Building comes before Open, Open before reading; Close drops the label but
 * keeps the graph.
 */
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_generation_skipper.h"
#include "engine/parameters/dw_hmm_timing_generator.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/neural/dw_dnn_timing_generator.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/vocoder/dw_excitation_generator.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "engine/synthesis/vocoder/dw_vocoder.h"

namespace dwsinger2 {

bool GetTimeShift(const DnnVoice& voice, std::size_t& shift) {
  const std::uint64_t type = voice.GetMlsaTimeInterpolationType();
  if (type > 1) return false;
  shift = static_cast<std::size_t>(type);
  return true;
}

DnnSynthesizer::DnnSynthesizer(DnnVoice& voice, const HmmVoiceSetManager& hmm_voices, NeuralVocoder& neural_vocoder,
                               const LabelAnalyzer& analyzer)
    : voice_(voice),
      hmm_voices_(hmm_voices),
      neural_vocoder_(neural_vocoder),
      analyzer_(analyzer),
      pdf_timing_(voice.GetNumStates()) {
  // A single weight of 1 is a placeholder until CreateCommonStructure sizes the emotion ratio to
  // the voice.
  global_ratio_.SetGlobalRatio({1.0});
  global_timbre_ratio_.SetGlobalRatio({1.0});
}

// Virtual calls made during destruction reach this class's own release methods, not an override in
// a derived class, whose part is already gone.
DnnSynthesizer::~DnnSynthesizer() { Clear(); }

void DnnSynthesizer::Clear() {
  // Releasing follows raw pointers in the release lists and in async_generators_, so it has to run
  // while the nodes, caches and timing generator still exist.
  ReleaseCache();
  if (phoneme_ratio_) phoneme_ratio_->SetOverwritingParameters({});
  if (frame_ratio_) frame_ratio_->SetOverwritingParameters({});
  label_.Clear();
  // The workers must be gone before the nodes they fill are deleted.
  task_pool_.Finalize();
  pieces_pool_.Finalize();
  timing_buffer_.clear();
  frame_buffer_.clear();
  realtime_speed_control_ = false;
  use_given_excitation_ = false;
  engines_.Finalize();
  // From here the containers that merely point at nodes and caches are emptied before the two
  // owning lists delete them, which leaves no entry that refers to a deleted object.
  for (ReleaseList& list : release_lists_) list.clear();
  global_changers_.clear();
  vocoder_changers_.clear();
  generators_.clear();
  caches_.clear();
  nodes_.Delete();
  cache_list_.Delete();
  overwriters_.Clear();
  global_ratio_.SetGlobalRatio({1.0});
  global_timbre_ratio_.SetGlobalRatio({1.0});
  // The timing generator reads the phoneme-level ratio, so it goes first.
  timing_generator_.reset();
  frame_ratio_.reset();
  phoneme_ratio_.reset();
  output_ = nullptr;
  excitation_generator_ = nullptr;
  excitation_type_ = ExcitationType::MIXED;
  vocoder_filter_.reset();
  async_generators_.clear();
  top_ = nullptr;
  ffnn_cache_ = nullptr;
  cnn1_cache_ = nullptr;
  cnn2_cache_ = nullptr;
  lf0_with_vibrato_cache_ = nullptr;
  original_lf0_with_vuv_cache_ = nullptr;
  shifted_alpha_cache_ = nullptr;
  latest_prefetcher_ = nullptr;
  vocoder_ = nullptr;
  final_prefetcher_ = nullptr;
  // Blocking is the state after construction, so a reader that wants non-blocking reads has to ask
  // again after a rebuild.
  block_ = true;
  output_skipper_ = nullptr;
  spectrum_prefetcher_ = nullptr;
  alpha_prefetcher_ = nullptr;
}

void DnnSynthesizer::StopAsyncProcessing() {
  for (auto it = async_generators_.rbegin(); it != async_generators_.rend(); ++it) (*it)->StopAsyncProcessing();
}

void DnnSynthesizer::PauseAsyncProcessing() {
  task_pool_.Hold();
  pieces_pool_.Hold();
  StopAsyncProcessing();
}

// Only the two pools are let go again; nothing here restarts the generators that the pause
// stopped.
void DnnSynthesizer::ResumeAsyncProcessing() {
  task_pool_.Release();
  pieces_pool_.Release();
}

void DnnSynthesizer::ReleaseCache() {
  StopAsyncProcessing();
  ReleaseCacheAfterConvertedLanguageFeatureLevel();
  // The pointer is null before the first build and after Clear, and the destructor comes through
  // here in either state.
  if (timing_generator_) timing_generator_->ReleaseCache();
}

void DnnSynthesizer::ReleaseLevel(CacheLevel level) {
  for (IParameterCacheReleaser* releaser : Releasers(level)) releaser->ReleaseCache();
}

// The switch only picks where to enter the release chain, and each method then calls the next.
// GENERATED_ACOUSTIC_FEATURE, level 3, thus empties levels 3, 4, 5 and 6 and leaves 0 to 2 filled.
// Background work is stopped first so that no worker fills a cache while it is being emptied.
void DnnSynthesizer::StopAndReleaseFrom(CacheLevel level) {
  StopAsyncProcessing();
  switch (level) {
    case CacheLevel::CONVERTED_LANGUAGE_FEATURE: ReleaseCacheAfterConvertedLanguageFeatureLevel(); break;
    case CacheLevel::GENERATED_TIMING: ReleaseCacheAfterGeneratedTimingLevel(); break;
    case CacheLevel::MODIFIED_TIMING: ReleaseCacheAfterModifiedTimingLevel(); break;
    case CacheLevel::GENERATED_ACOUSTIC_FEATURE: ReleaseCacheAfterGeneratedAcousticFeatureLevel(); break;
    case CacheLevel::ORIGINAL_ACOUSTIC_FEATURE: ReleaseCacheAfterOriginalAcousticFeatureLevel(); break;
    case CacheLevel::MODIFIED_ACOUSTIC_FEATURE: ReleaseCacheAfterModifiedAcousticFeatureLevel(); break;
    case CacheLevel::VOCODER: ReleaseCacheAfterVocoderLevel(); break;
  }
}

// This is the head of the chain. A new level has to be linked in between its neighbours here and
// added to the switch in StopAndReleaseFrom, or its caches would keep stale values.
void DnnSynthesizer::ReleaseCacheAfterConvertedLanguageFeatureLevel() {
  ReleaseLevel(CacheLevel::CONVERTED_LANGUAGE_FEATURE);
  ReleaseCacheAfterGeneratedTimingLevel();
}

void DnnSynthesizer::ReleaseCacheAfterGeneratedTimingLevel() {
  ReleaseLevel(CacheLevel::GENERATED_TIMING);
  ReleaseCacheAfterModifiedTimingLevel();
}

void DnnSynthesizer::ReleaseCacheAfterModifiedTimingLevel() {
  ReleaseLevel(CacheLevel::MODIFIED_TIMING);
  ReleaseCacheAfterGeneratedAcousticFeatureLevel();
}

void DnnSynthesizer::ReleaseCacheAfterGeneratedAcousticFeatureLevel() {
  ReleaseLevel(CacheLevel::GENERATED_ACOUSTIC_FEATURE);
  ReleaseCacheAfterOriginalAcousticFeatureLevel();
}

void DnnSynthesizer::ReleaseCacheAfterOriginalAcousticFeatureLevel() {
  ReleaseLevel(CacheLevel::ORIGINAL_ACOUSTIC_FEATURE);
  ReleaseCacheAfterModifiedAcousticFeatureLevel();
}

void DnnSynthesizer::ReleaseCacheAfterModifiedAcousticFeatureLevel() {
  ReleaseLevel(CacheLevel::MODIFIED_ACOUSTIC_FEATURE);
  ReleaseCacheAfterVocoderLevel();
}

void DnnSynthesizer::ReleaseCacheAfterVocoderLevel() { ReleaseLevel(CacheLevel::VOCODER); }

void DnnSynthesizer::Close() {
  ReleaseCache();
  // Phoneme- and frame-level edits belong to one label.
  if (phoneme_ratio_) phoneme_ratio_->SetOverwritingParameters({});
  if (frame_ratio_) frame_ratio_->SetOverwritingParameters({});
  label_.Clear();
  // The edits and the label above are dropped even when there is no output; only the closing below
  // needs one.
  if (!IsBuilt()) return;
  output_->Close();
  if (timing_generator_) timing_generator_->Close();
  pdf_timing_.ReleaseCache();
}

bool DnnSynthesizer::UsesNeuralVocoder() const { return neural_vocoder_.GetType() != NeuralVocoderType::NO_USE; }

// This is the frame period of the output. With a neural vocoder it comes from the vocoder's model
// and can differ from the voice's, so it must not be used to convert label times.
std::size_t DnnSynthesizer::GetFramePeriod() const {
  if (!IsBuilt()) throw SynthesizerException("DnnSynthesizer::GetFramePeriod() Not constructed.");
  return UsesNeuralVocoder() ? neural_vocoder_.GetModel().GetFramePeriod() : voice_.GetFramePeriod();
}

std::size_t DnnSynthesizer::GetSamplingFrequency() const {
  if (!IsBuilt()) throw SynthesizerException("DnnSynthesizer::GetSamplingFrequency() Not constructed.");
  return UsesNeuralVocoder() ? neural_vocoder_.GetModel().GetSamplingFrequency() : voice_.GetSamplingFrequency();
}

bool DnnSynthesizer::Open(const ILabelWithTime& label) {
  if (!IsBuilt()) throw SynthesizerException("DnnSynthesizer::Open() Not constructed.");
  if (voice_.GetSamplingFrequency() == 0) throw SynthesizerException("DnnSynthesizer::Open() No voice is loaded.");
  const std::size_t phonemes = label.GetNumPhonemes();
  // A label without phonemes is refused before anything is closed, so a label that is already open
  // stays open.
  if (phonemes == 0) return false;
  if (label_.GetNumPhonemes() != 0) Close();
  if (voice_.GetFramePeriod() == 0) throw SynthesizerException("DnnSynthesizer::Synthesize() Frame period is zero.");
  // Times become frames of the voice's own frame period, whatever rate a neural vocoder gives the output.
  const double frames_per_second =
      static_cast<double>(voice_.GetSamplingFrequency()) / static_cast<double>(voice_.GetFramePeriod());
  // At 48000 Hz and a frame period of 240 samples there are 200 frames per second, so 0.5 s
  // becomes frame 100. Zero and negative times pass through unscaled, which keeps a negative value
  // exactly as the label gave it.
  const auto to_frames = [frames_per_second](double seconds) {
    return seconds > 0 ? seconds * frames_per_second : seconds;
  };
  for (std::size_t i = 0; i < phonemes; ++i) {
    AnalyzedLabel::LabelLine line{label.GetContext(i), label.GetLanguage(i), {}};
    line.time.SetBeginTime(to_frames(label.GetBeginTime(i)));
    line.time.SetEndTime(to_frames(label.GetEndTime(i)));
    label_.AddLine(std::move(line));
  }
  // The graph is opened on the stored label, whose times are in frames, not on the caller's. If
  // one of the three steps answers false, label_ keeps its lines, and the next Open with a usable
  // label therefore runs Close first.
  if (!pdf_timing_.Open(label_)) return false;
  if (timing_generator_ && !timing_generator_->Open(label_)) return false;
  return output_->Open(label_);
}

std::size_t DnnSynthesizer::ReadPartOfFrameWithGivenExcitation(std::size_t frame, std::size_t offset,
                                                               std::size_t count, double* samples) {
  if (vocoder_ == nullptr) throw SynthesizerException("DnnSynthesizer::Read() Not opened.");
  return vocoder_->ReadPartOfFrameWithGivenExcitation(frame, offset, count, voice_.GetFramePeriod(), samples);
}

std::size_t DnnSynthesizer::Read(std::size_t frames, IParameters<double>& out) {
  if (!IsBuilt()) throw SynthesizerException("DnnSynthesizer::Read() Not opened.");
  return output_->Read(frames, out);
}

std::size_t DnnSynthesizer::Seek(int offset, std::ios_base::seekdir direction) {
  if (!IsBuilt()) throw SynthesizerException("DnnSynthesizer::Seek() Not opened.");
  // The target is computed before moving, so any seek that lands on frame 0 is a restart: from
  // frame 120, an offset of -120 relative to the current position counts just like a seek to the
  // beginning.
  if (block_ && CalculateNewPosition(GetPosition(), offset, direction) == 0) {
    // A restart: nothing the vocoder side holds may carry over. A real-time reader, which must not wait
    // for the workers to stop, plays on from the state they have.
    StopAsyncProcessing();
    ReleaseCacheAfterVocoderLevel();
    if (vocoder_filter_) vocoder_filter_->Reset();
    if (excitation_generator_) excitation_generator_->Reset();
  }
  return output_->Seek(offset, direction);
}

std::size_t DnnSynthesizer::GetPosition() {
  if (!IsBuilt()) throw SynthesizerException("DnnSynthesizer::GetPosition() Not opened.");
  return output_->GetPosition();
}

std::vector<ParameterPrefetcher<double>*> DnnSynthesizer::RealTimePrefetchers() const {
  // The prefetchers whose block flag a real-time render clears (SetBlockFlag).
  if (spectrum_prefetcher_ != nullptr) return {spectrum_prefetcher_, alpha_prefetcher_};
  // The final prefetcher counts only when there is no spectrum prefetcher. The spectrum and alpha
  // prefetchers must be set as a pair, because the alpha pointer is used without a check of its
  // own.
  if (final_prefetcher_ != nullptr) return {final_prefetcher_};
  return {};
}

void DnnSynthesizer::Prefetch() {
  if (!IsBuilt()) return;
  // The output's skipper seeks its upstream only when it reads: the prefetchers are moved to its frame first.
  const std::size_t frame = output_->GetPosition();
  // Seek takes an int, so a larger frame number could not be passed on unchanged; nothing is
  // prefetched in that case.
  if (frame > static_cast<std::size_t>(INT_MAX)) return;
  for (ParameterPrefetcher<double>* prefetcher : RealTimePrefetchers()) {
    prefetcher->Seek(static_cast<int>(frame), std::ios_base::beg);
    prefetcher->Prefetch();
  }
}

// A graph without prefetchers answers true at once, so a caller that waits for this is not held
// up.
bool DnnSynthesizer::IsPrefetched() {
  for (ParameterPrefetcher<double>* prefetcher : RealTimePrefetchers())
    if (!prefetcher->IsPrefetched()) return false;
  return true;
}

bool DnnSynthesizer::IsReadyAhead(std::size_t frames) {
  // The prefetchers of RealTimePrefetchers, named here: a real-time render builds no list.
  for (ParameterPrefetcher<double>* prefetcher : {spectrum_prefetcher_, alpha_prefetcher_, final_prefetcher_}) {
    // Empty slots are passed over, and the final prefetcher is ignored next to a spectrum one, in
    // step with RealTimePrefetchers. If 8 frames are wanted and spectrum has 10 but alpha only 6,
    // the answer is false; with no prefetcher at all it is true.
    if (prefetcher == nullptr || (prefetcher == final_prefetcher_ && spectrum_prefetcher_ != nullptr)) continue;
    if (prefetcher->ReadyAhead() < frames) return false;
  }
  return true;
}

bool DnnSynthesizer::SetBlockFlag(bool block) {
  block_ = block;
  if (spectrum_prefetcher_ != nullptr) {
    spectrum_prefetcher_->SetBlockFlag(block);
    alpha_prefetcher_->SetBlockFlag(block);
    return true;
  }
  // Without a prefetcher there is nothing to switch to non-blocking reads, so a request to block
  // succeeds and a request not to block is refused.
  if (final_prefetcher_ == nullptr) return block;
  final_prefetcher_->SetBlockFlag(block);
  // The skipper reads from the final prefetcher, so both have to follow the same flag.
  if (output_skipper_ != nullptr) output_skipper_->SetBlockFlag(block);
  return true;
}

bool DnnSynthesizer::SetGlobalInterpolationRatio(const std::vector<double>& weights) {
  return SetGlobalRatio(global_ratio_, voice_.GetNumEmotions(), weights);
}

bool DnnSynthesizer::SetGlobalTimbreInterpolationRatio(const std::vector<double>& weights) {
  return SetGlobalRatio(global_timbre_ratio_, voice_.GetNumTimbres(), weights);
}

bool DnnSynthesizer::SetGlobalRatio(GlobalInterpolationRatio& target, std::size_t sources,
                                    const std::vector<double>& weights) {
  // A sampling frequency of 0 means that no voice is loaded, the same test Open makes.
  if (voice_.GetSamplingFrequency() == 0) return false;
  // A voice without sources has nothing to mix: storing nothing must not pass for success.
  if (sources == 0 || weights.size() > sources) return false;
  double sum = 0.0;
  for (double weight : weights) sum += weight;
  std::vector<double> mixed = weights;
  // A full list with a non-zero sum (NaN counts as non-zero) is taken as given.
  if (weights.size() != sources || sum == 0.0) {
    // With three sources, {0.5} becomes {0.5, 0, 0}: a short list is padded, not scaled to a sum
    // of 1. An empty list or one that sums to 0 becomes a third each, and a full {2, 1, 1} never
    // gets here and is stored as it is.
    mixed.resize(sources, 0.0);
    if (weights.empty() || sum == 0.0) mixed.assign(sources, 1.0 / static_cast<double>(sources));
  }
  // The weights take part in the timing as well as in the sound, so only the converted language
  // features survive. Workers are stopped before the ratio changes, because the graph reads it
  // while filling caches.
  StopAndReleaseFrom(CacheLevel::GENERATED_TIMING);
  target.SetGlobalRatio(mixed);
  return true;
}

const std::vector<double>& DnnSynthesizer::GetGlobalInterpolationRatio() const {
  return global_ratio_.GetGlobalRatio();
}

const std::vector<double>& DnnSynthesizer::GetGlobalTimbreInterpolationRatio() const {
  return global_timbre_ratio_.GetGlobalRatio();
}

// The operation's name goes in front of the message so that the error names the public method that
// was called. A const method can hand out a mutable generator because the constness of a
// unique_ptr does not extend to its target.
IAdvancedTimingGenerator& DnnSynthesizer::TimingGenerator(const char* operation) const {
  if (!timing_generator_) throw SynthesizerException(std::string(operation) + " Not constructed.");
  return *timing_generator_;
}

void DnnSynthesizer::SetGlobalSpeedRatio(double ratio) {
  IAdvancedTimingGenerator& timing = TimingGenerator("DnnSynthesizer::SetGlobalSpeedRatio()");
  // An unchanged ratio returns early and so keeps the caches. The comparison is exact: even a tiny
  // difference empties everything from the modified timing on.
  if (ratio == timing.GetSpeedRatio()) return;
  StopAndReleaseFrom(CacheLevel::MODIFIED_TIMING);
  timing.SetSpeedRatio(ratio);
}

double DnnSynthesizer::GetGlobalSpeedRatio() const {
  return TimingGenerator("DnnSynthesizer::GetGlobalSpeedRatio()").GetSpeedRatio();
}

void DnnSynthesizer::SetGlobalTimingTune(double tune) {
  IAdvancedTimingGenerator& timing = TimingGenerator("DnnSynthesizer::SetGlobalTimingTune()");
  if (tune == timing.GetTimingTune()) return;
  StopAndReleaseFrom(CacheLevel::MODIFIED_TIMING);
  // The tuner keeps its value when it refuses one; the interface has no answer to give.
  timing.SetTimingTune(tune);
}

double DnnSynthesizer::GetGlobalTimingTune() const {
  return TimingGenerator("DnnSynthesizer::GetGlobalTimingTune()").GetTimingTune();
}

bool DnnSynthesizer::AddGeneratorToMap(const std::string& name, Node& node) {
  // Only the address is stored, and emplace leaves an existing entry alone, so the first node
  // under a name keeps it.
  return generators_.emplace(name, &node).second;
}

DnnSynthesizer::Node* DnnSynthesizer::GetGenerator(const std::string& name) {
  const auto it = generators_.find(name);
  return it == generators_.end() ? nullptr : it->second;
}

bool DnnSynthesizer::AddCacheToMap(const std::string& name, Cache* cache) {
  if (cache == nullptr || name.empty()) return false;
  return caches_.emplace(name, cache).second;
}

DnnSynthesizer::Cache* DnnSynthesizer::GetCache(const std::string& name) {
  const auto it = caches_.find(name);
  return it == caches_.end() ? nullptr : it->second;
}

// Context networks are looked up per language, while FFNN, CNN1 and CNN2 are shared and stored
// under UNKNOWN. A voice without languages passes the first loop untested. DURNN is not required,
// since CreateCommonStructure falls back to the HMM voices for timing.
bool DnnSynthesizer::CheckVoice() const {
  const IDnnManager* models = voice_.GetDnnManager();
  if (models == nullptr) return false;
  for (AnalysisLanguage language : voice_.GetLanguages()) {
    if (models->GetModel(UNIQUE_CTXNN, language) == nullptr) return false;
  }
  for (ModelType type : {FFNN, CNN1, CNN2}) {
    if (models->GetModel(type, AnalysisLanguage::UNKNOWN) == nullptr) return false;
  }
  return true;
}

StatusCode DnnSynthesizer::CreateCommonStructure(const SynthesisConfiguration& configuration) {
  // Nodes built over the current timing generator and phoneme ratio would be left pointing at freed ones.
  if (timing_generator_) return StatusCode::CODE_LOGIC_ERROR;
  const std::size_t emotions = voice_.GetNumEmotions();
  // Without a single emotion there is no weight to give the first one.
  if (emotions == 0) return StatusCode::CODE_INVALID_INPUT_ERROR;
  std::vector<double> first(emotions, 0.0);
  // The first emotion gets the full weight, for example {1, 0, 0} with three emotions, until
  // SetGlobalInterpolationRatio replaces the mix.
  first[0] = 1.0;
  global_ratio_.SetGlobalRatio(first);
  realtime_speed_control_ = configuration.REALTIME_SPEED_CONTROL;
  // States count from 0, so a voice with 5 states has the last index 4.
  last_state_index_ = static_cast<std::size_t>(voice_.GetNumStates()) - 1;
  // Both kinds of timing generator are constructed with a reference to this ratio, so it has to
  // exist before either is made.
  phoneme_ratio_ = std::make_unique<InterpolationRatio>(global_ratio_, pdf_timing_);
  const IDnnManager* models = voice_.GetDnnManager();
  if (models != nullptr && models->GetModel(DURNN, AnalysisLanguage::UNKNOWN) != nullptr)
    return CreateNeuralTimingGenerator(configuration);
  return CreateHmmTimingGenerator(configuration);
}

StatusCode DnnSynthesizer::CreateNeuralTimingGenerator(const SynthesisConfiguration& configuration) {
  // The generator stays local until its setup has succeeded. A failure destroys it with no pointer
  // left in the release lists and timing_generator_ still null, so CreateCommonStructure can be
  // called again.
  auto generator = std::make_unique<DnnTimingGenerator>(voice_, analyzer_, *phoneme_ratio_);
  if (!(generator->CreateStructure(configuration) == StatusCode::CODE_SUCCESS))
    return StatusCode::CODE_INVALID_INPUT_ERROR;
  if (!generator->SetExtensionType(voice_.GetDurExtensionType())) return StatusCode::CODE_INVALID_INPUT_ERROR;
  // A change of the mixing weights reruns the network; speed, tune and forced timing only redecide.
  Releasers(CacheLevel::GENERATED_TIMING).push_back(&generator->GetNetworkCache());
  Releasers(CacheLevel::MODIFIED_TIMING).push_back(&generator->GetDecidedTimingCache());
  // Moving the unique_ptr does not move the generator itself, so the cache addresses registered
  // above stay valid.
  timing_generator_ = std::move(generator);
  return StatusCode::CODE_SUCCESS;
}

StatusCode DnnSynthesizer::CreateHmmTimingGenerator(const SynthesisConfiguration& configuration) {
  // Without a duration network the timing has to come from HMM voices, so at least one module is
  // needed.
  if (hmm_voices_.GetNumModules() == 0) return StatusCode::CODE_INVALID_INPUT_ERROR;
  auto generator = std::make_unique<HmmTimingGenerator>(hmm_voices_, analyzer_, *phoneme_ratio_);
  if (!(generator->CreateStructure(configuration) == StatusCode::CODE_SUCCESS))
    return StatusCode::CODE_INVALID_INPUT_ERROR;
  const std::vector<std::string>& gaps = voice_.GetBasicTimingGaps();
  // Gaps and reproducibility are passed on only when the voice departs from an empty list and 1.0,
  // so a voice with those values cannot fail on these two settings. The voice's speed ratio is
  // always applied.
  if (!gaps.empty() && !generator->SetBasicGaps(gaps)) return StatusCode::CODE_INVALID_INPUT_ERROR;
  const double reproducibility = voice_.GetTimingReproducibility();
  if (reproducibility != 1.0 && !generator->SetTimingReproducibility(reproducibility))
    return StatusCode::CODE_INVALID_INPUT_ERROR;
  if (!generator->SetSpeedRatioInVoice(voice_.GetSpeedRatio())) return StatusCode::CODE_INVALID_INPUT_ERROR;
  // The generator is listed at one level only. A change of the mixing weights still reaches it,
  // because a release from GENERATED_TIMING runs on into MODIFIED_TIMING.
  Releasers(CacheLevel::MODIFIED_TIMING).push_back(generator.get());
  timing_generator_ = std::move(generator);
  return StatusCode::CODE_SUCCESS;
}

std::size_t DnnSynthesizer::GetDimensions(const std::string& name) const {
  std::size_t total = 0;
  // Parts must be numbered from 0 without a gap, since the first width of 0 ends the search. If x0
  // is 20 wide, x1 is 15 and x2 is absent, the parts give 35, and an x3 would not be counted. The
  // width of plain x is added on top.
  for (std::size_t part = 0;; ++part) {
    const std::size_t part_width = voice_.GetAcousticFeatureWidth(name + std::to_string(part));
    if (part_width == 0) break;
    total += part_width;
  }
  return total + voice_.GetAcousticFeatureWidth(name);
}

}  // namespace dwsinger2
