/*
 * Builds and runs a pull graph that turns a timed label into audio samples. CreateStructure chains
 * timing, one generator per stream, optional vibrato, excitation and vocoder, each stage reading
 * the one before it, and leaves the last stage in output_. Open converts the label to frames and
 * opens the shared timing before that last stage; Read, Seek and GetPosition then just forward to
 * it. modules_ owns the stages, while the maps and lists hold plain pointers into it, so Clear has
 * to empty them all together. Background work must be stopped before stages are closed, released
 * or destroyed.
 */
#include "engine/hmm/dw_hmm_synthesizer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/hmm/dw_hmm_frame_count.h"
#include "engine/hmm/dw_hmm_stream_parameter_generator.h"
#include "engine/hmm/dw_kept_parameter_overwriter.h"
#include "engine/parameters/dw_constant_parameter_generator.h"
#include "engine/parameters/dw_generation_skipper.h"
#include "engine/parameters/dw_hmm_parameter_interpolator.h"
#include "engine/parameters/dw_parameter_adder.h"
#include "engine/parameters/dw_parameter_limits.h"
#include "engine/parameters/dw_parameter_overwriter.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_parameter_shifter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vibrato_manager.h"
#include "engine/synthesis/vocoder/dw_equalizer.h"
#include "engine/synthesis/vocoder/dw_excitation_generator.h"
#include "engine/synthesis/vocoder/dw_fade_out_maker.h"
#include "engine/synthesis/vocoder/dw_lsp_filter.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "engine/synthesis/vocoder/dw_vocoder.h"

namespace dwsinger2 {

namespace {

// Warping factor of a voice whose "MGC" stream does not state one.
constexpr double DEFAULT_ALPHA = 0.55;
// Weight of the user's alpha shift in the warping factor.
constexpr double ALPHA_SHIFT_WEIGHT = 0.05;

}  // namespace

// A name that is already present keeps its first overwriter, because emplace does not replace; the
// caller sees false and has to treat the new one as unregistered.
bool HmmSynthesizer::Overwriter::Add(const std::string& name, IParameterOverwriter<double>* overwriter) {
  if (overwriter == nullptr) throw std::invalid_argument("HmmSynthesizer::Overwriter::Set() Null pointer.");
  return overwriters_.emplace(name, overwriter).second;
}

// An unknown name answers false, the same as a known name whose values have not changed.
bool HmmSynthesizer::Overwriter::IsOverwritingParamterUpdated(const std::string& name, std::size_t index,
                                                               const std::vector<double>* values) const {
  const auto it = overwriters_.find(name);
  return it != overwriters_.end() && it->second->IsOverwritingParameterSequenceUpdated(index, values);
}

bool HmmSynthesizer::Overwriter::SetParameter(const std::string& name, std::size_t index,
                                               const std::vector<double>* values) {
  const auto it = overwriters_.find(name);
  if (it == overwriters_.end()) return false;
  it->second->SetSubstitutionParameterSequence(index, values);
  return true;
}

// Null values are how a sequence is unset, so this is SetParameter with null, except that an
// unknown name is passed over silently.
void HmmSynthesizer::Overwriter::ClearParameter(const std::string& name, std::size_t index) {
  const auto it = overwriters_.find(name);
  if (it != overwriters_.end()) it->second->SetSubstitutionParameterSequence(index, nullptr);
}

void HmmSynthesizer::Overwriter::ClearAllParameters() {
  for (auto& [name, overwriter] : overwriters_) overwriter->ClearSubstitutionParameterSequences();
}

// Until a graph is built there is one ratio of 1.0, and state_info_ starts with 0 states per unit;
// Open sets the real number from the voice.
HmmSynthesizer::HmmSynthesizer(const HmmVoiceSetManager& voices, const LabelAnalyzer& analyzer)
    : voices_(voices),
      analyzer_(analyzer),
      phoneme_ratios_(global_ratios_, state_info_),
      timing_(voices, analyzer, phoneme_ratios_),
      state_info_(0) {
  global_ratios_.SetGlobalRatio({1.0});
}

// Clear ends the pool's work and destroys the stages while the timing, ratios and label they refer
// to are still alive.
HmmSynthesizer::~HmmSynthesizer() { Clear(); }

// Because a set without voices gives null, callers that got a pointer may use voice 0 without a
// further check of the count.
const HmmVoiceSet* HmmSynthesizer::VoiceSet() const {
  const HmmVoiceSetManager::LanguageModule* module = voices_.GetLanguageModule(0);
  if (module == nullptr || module->GetVoiceSet().GetNumVoices() == 0) return nullptr;
  return &module->GetVoiceSet();
}

// The old graph goes first, and with it the forced timing and the user's ratios, so neither
// survives a rebuild. An exception from a stage also ends in an empty synthesizer before it
// reaches the caller.
StatusCode HmmSynthesizer::CreateStructure(const SynthesisConfiguration& configuration) {
  Clear();
  StatusCode code = StatusCode::CODE_IO_ERROR;
  try {
    code = Build(configuration);
  } catch (...) {
    Clear();
    throw;
  }
  // A failed build leaves neither a half graph nor a running pool.
  if (code != StatusCode::CODE_SUCCESS) Clear();
  return code;
}

// The order matters: the pool and the timing must exist before the stream generators, which take
// both, and the streams before the stages that join them. Early returns leave a partial graph that
// CreateStructure clears.
StatusCode HmmSynthesizer::Build(const SynthesisConfiguration& configuration) {
  const HmmVoiceSet* set = VoiceSet();
  if (set == nullptr) return StatusCode::CODE_IO_ERROR;
  const HmmVoice& voice = *set->GetVoice(0);
  if (!pool_.Initialize(configuration.NUM_THREADS)) return StatusCode::CODE_IO_ERROR;

  // One ratio per voice, the first singing alone: three voices give {1, 0, 0}. The count must
  // equal the number of voices, since CreateParameterInterpolator refuses any other number of
  // stages.
  std::vector<double> ratios(set->GetNumVoices(), 0.0);
  ratios[0] = 1.0;
  global_ratios_.SetGlobalRatio(ratios);
  realtime_speed_control_ = configuration.REALTIME_SPEED_CONTROL;

  if (timing_.CreateStructure(configuration) != StatusCode::CODE_SUCCESS) return StatusCode::CODE_IO_ERROR;
  cache_releasers_.push_back(&timing_);

  // The stream list comes from voice 0 and is split at commas, with blanks cut, so "MGC, LF0"
  // gives "MGC" and "LF0". These exact names are the keys for every later lookup.
  std::vector<std::string> names;
  StringTokenizer(voice.GetGlobalOptions().stream_type, ",", false, &names);
  for (std::string& name : names) {
    CutBlanks(name);
    auto generator = std::make_unique<HmmStreamParameterGenerator>(*set, analyzer_, phoneme_ratios_);
    if (!generator->CreateStructure(name, configuration, pool_, timing_, state_info_)) return StatusCode::CODE_IO_ERROR;
    // With forced frame values on, a repeated stream name already fails here; otherwise it fails
    // at the emplace below.
    if (configuration.FORCED_FRAME_PARAMETERS && generator->GetFrameOverwriter() != nullptr &&
        !overwriters_.Add(name, generator->GetFrameOverwriter())) {
      return StatusCode::CODE_IO_ERROR;
    }
    if (!stream_generators_.emplace(name, generator.get()).second) return StatusCode::CODE_IO_ERROR;
    // The generator joins the list of background workers only after the last early return of this
    // pass. A generator destroyed by a failed return is therefore never called by the
    // StopAsyncProcessing at the start of Clear.
    async_generators_.push_back(generator.get());
    cache_releasers_.push_back(generator.get());
    AddChangerToMap(name, generator.get());
    modules_.Push(std::move(generator));
  }

  // LF0 is required here, BAP further down and MGC in CreateVocoder; VIB is optional.
  HmmStreamParameterGenerator* log_f0 = GetStreamGenerator("LF0");
  if (log_f0 == nullptr) return StatusCode::CODE_IO_ERROR;
  frame_period_ = voice.GetGlobalOptions().frame_period;
  sampling_frequency_ = voice.GetGlobalOptions().sampling_frequency;
  // The rate is a divisor in the frame time below, so zero must be refused before any stage uses
  // it.
  if (sampling_frequency_ == 0) return StatusCode::CODE_IO_ERROR;
  IRandomAccessParameter<double>* output = log_f0;

  // With a vibrato stream the excitation reads log F0 through the manager; without one it reads
  // the LF0 stream itself. The last argument is the frame length in seconds: 240 samples at 48000
  // Hz give 0.005.
  if (HmmStreamParameterGenerator* vibrato = GetStreamGenerator("VIB")) {
    auto manager = std::make_unique<VibratoManager>(*log_f0, *vibrato, timing_, analyzer_,
                                                    static_cast<double>(frame_period_) / sampling_frequency_);
    // The patterns are checked before the manager is registered anywhere, so a rejected pattern
    // just destroys it.
    if (!manager->GetPackageGenerator().SetPatternsToDivide(configuration.VIBRATO_PATTERNS_TO_DIVIDE) ||
        !manager->GetPackageGenerator().SetPatternsNotToDivide(configuration.VIBRATO_PATTERNS_NOT_TO_DIVIDE)) {
      return StatusCode::CODE_IO_ERROR;
    }
    cache_releasers_.push_back(manager.get());
    output = modules_.Push(std::move(manager));
    if (!AddGeneratorToMap("LF0_WITH_VIBRATO", output)) return StatusCode::CODE_IO_ERROR;
  }

  HmmStreamParameterGenerator* bap = GetStreamGenerator("BAP");
  if (bap == nullptr) return StatusCode::CODE_IO_ERROR;
  const HmmStream* bap_stream = voice.GetStreamPtr("BAP");
  // The excitation pulls from both pitch and BAP. One of its frames holds frame_period_ samples,
  // which is why that number is the vector length of the prefetcher below.
  output = modules_.Push(std::make_unique<ExcitationGenerator>(
      *output, *bap, sampling_frequency_,
      static_cast<ExcitationGenerator::ExcitationType>(configuration.EXCITATION_TYPE), false,
      configuration.RANDOM_ALGORITHM, bap_stream != nullptr ? bap_stream->GetVectorLength() : 0));
  const std::size_t states = voice.GetGlobalOptions().number_of_states;
  output = CreateGenerationSkipper(output, configuration, 0.0, states);
  if (output == nullptr) return StatusCode::CODE_IO_ERROR;
  output = CreateFadeOutMaker(output, configuration.FADE_OUT_FRAMES);
  // The prefetcher comes last in the excitation part, so the frames it holds are already skipped
  // and faded.
  output = CreatePrefetcher(
      output, frame_period_,
      SecondsToFrameCount(configuration.EXCITATION_PREFETCHING_TIME, sampling_frequency_, frame_period_));
  // For a moment output_ is the end of the excitation part: CreateVocoder reads it as the
  // vocoder's input and then replaces it with the end of the whole graph.
  output_ = output;
  return CreateVocoder(configuration);
}

// Relies on Build having left the excitation in output_ and on VoiceSet being non-null. Filter
// type, gamma and vector length are taken from voice 0 alone, while alpha and the Padé order look
// at every voice.
StatusCode HmmSynthesizer::CreateVocoder(const SynthesisConfiguration& configuration) {
  const HmmVoiceSet& set = *VoiceSet();
  const HmmVoice& voice = *set.GetVoice(0);
  const HmmStream* mgc_stream = voice.GetStreamPtr("MGC");
  if (mgc_stream == nullptr) return StatusCode::CODE_IO_ERROR;
  const unsigned long gamma = FromStr<unsigned long>(mgc_stream->GetOption("GAMMA"));
  HmmStreamParameterGenerator* mgc = GetStreamGenerator("MGC");
  if (mgc == nullptr || voice.GetGlobalOptions().frame_period == 0) return StatusCode::CODE_IO_ERROR;

  IRandomAccessParameter<double>* alpha = CreateAlphaGenerator();
  IRandomAccessParameter<double>* shift = CreateAlphaShift();
  // The overwriter sits after the shifter, so forced values replace the user's shift and not the
  // voice's own alpha.
  if (configuration.FORCED_FRAME_PARAMETERS) shift = CreateParameterOverwriter(shift, "ALPHA", {-1.0}, {1.0});
  // This also catches a null from CreateParameterOverwriter, since a null stage is not added.
  // "ALPHA" names the shift alone, not the sum used for warping.
  if (!AddGeneratorToMap("ALPHA", shift)) return StatusCode::CODE_IO_ERROR;
  IRandomAccessParameter<double>* warp = CreateAlphaAdder(alpha, shift);
  if (warp == nullptr) return StatusCode::CODE_IO_ERROR;

  const std::size_t L = mgc_stream->GetVectorLength();
  // A gamma of 0 selects the MLSA filter, any other value the LSP filter, which receives -1/gamma:
  // a gamma of 3 gives about -0.333. Testing for zero first keeps that division valid.
  const bool lsp = gamma != 0;
  if (lsp) {
    const std::string& ln_gain = mgc_stream->GetOption("LN_GAIN");
    filter_ = std::make_unique<LspFilter>(L, gamma, -1.0 / static_cast<double>(gamma),
                                          !ln_gain.empty() && IsOnFlag(ln_gain));
  } else {
    auto mlsa = std::make_unique<MlsaFilter>(L);
    // The highest order among the voices is used, so orders 4 and 5 give 5. If the maximum is 0,
    // SetPadeOrder is not called and the filter keeps its own order.
    unsigned long pade = 0;
    for (std::size_t i = 0; i < set.GetNumVoices(); ++i) {
      const HmmStream* stream = set.GetVoice(i)->GetStreamPtr("MGC");
      if (stream != nullptr) pade = std::max(pade, FromStr<unsigned long>(stream->GetOption("PADE_ORDER")));
    }
    if (pade > 0) mlsa->SetPadeOrder(pade);
    filter_ = std::move(mlsa);
  }
  // The vocoder works on filter_, which modules_ does not own; the filter must therefore be
  // replaced or reset only once the vocoder is gone, as Clear does.
  IRandomAccessParameter<double>* output = modules_.Push(std::make_unique<Vocoder>(*filter_, *output_, *mgc, *warp, L));
  if (!lsp && configuration.EQUALIZATION) output = modules_.Push(std::make_unique<Equalizer>(*output));
  // The skipping patterns are applied a second time, now to the finished samples, as the first
  // skipper covers only the excitation.
  output = CreateGenerationSkipper(output, configuration, 0.0, voice.GetGlobalOptions().number_of_states);
  if (output == nullptr) return StatusCode::CODE_IO_ERROR;
  output_ = CreatePrefetcher(
      output, frame_period_,
      SecondsToFrameCount(configuration.VOCODER_PREFETCHING_TIME, sampling_frequency_, frame_period_));
  // CreatePrefetcher hands back the stage it was given when no frames are wanted, so a different
  // pointer proves a prefetcher was made and makes the cast valid. Otherwise output_prefetcher_
  // stays null, which SetBlockFlag, Prefetch and the readiness queries test for.
  if (output_ != output) output_prefetcher_ = static_cast<ParameterPrefetcher<double>*>(output_);
  return StatusCode::CODE_SUCCESS;
}

// Each voice adds exactly one constant, even one without an MGC stream or an ALPHA option, which
// gets DEFAULT_ALPHA. That keeps the number and order of stages in step with the ratios.
IRandomAccessParameter<double>* HmmSynthesizer::CreateAlphaGenerator() {
  const HmmVoiceSet& set = *VoiceSet();
  std::vector<IRandomAccessParameter<double>*> alphas;
  for (std::size_t i = 0; i < set.GetNumVoices(); ++i) {
    const HmmStream* stream = set.GetVoice(i)->GetStreamPtr("MGC");
    const std::string option = stream != nullptr ? stream->GetOption("ALPHA") : std::string();
    const double alpha = option.empty() ? DEFAULT_ALPHA : FromStr<double>(option);
    alphas.push_back(modules_.Push(std::make_unique<ConstantParameterGenerator<double>>(std::vector<double>{alpha})));
  }
  return CreateParameterInterpolator(alphas);
}

// A constant 0 run through a shifter turns the user's change into a stream of its own, limited to
// -1 to 1. Registering the shifter as the "ALPHA" changer is what lets GetChanger find it.
IRandomAccessParameter<double>* HmmSynthesizer::CreateAlphaShift() {
  auto* zero = modules_.Push(std::make_unique<ConstantParameterGenerator<double>>(std::vector<double>{0.0}));
  auto* shifter = modules_.Push(
      std::make_unique<ParameterShifter<double>>(*zero, ParameterLimits({-1.0}, {1.0}), "ALPHA"));
  AddChangerToMap("ALPHA", shifter);
  return shifter;
}

IRandomAccessParameter<double>* HmmSynthesizer::CreateParameterOverwriter(IRandomAccessParameter<double>* stage,
                                                                          const std::string& name,
                                                                          const std::vector<double>& minimums,
                                                                          const std::vector<double>& maximums) {
  if (stage == nullptr) return nullptr;
  auto overwriter = std::make_unique<KeptParameterOverwriter>(*stage, ParameterLimits(minimums, maximums), name);
  // On a name already taken the local pointer still owns the overwriter and destroys it, and the
  // null result tells the caller.
  if (!overwriters_.Add(name, overwriter.get())) return nullptr;
  return modules_.Push(std::move(overwriter));
}

IRandomAccessParameter<double>* HmmSynthesizer::CreateAlphaAdder(IRandomAccessParameter<double>* alpha,
                                                                 IRandomAccessParameter<double>* shift) {
  if (alpha == nullptr) return nullptr;
  if (shift == nullptr) return alpha;
  auto adder = std::make_unique<ParameterAdder>();
  adder->PushBackGenerator(alpha);
  adder->PushBackGenerator(shift);
  // Weights follow the order of the pushes: alpha counts fully, the shift by 0.05. An alpha of
  // 0.55 with a shift of 1 gives 0.60, and with -1 gives 0.50.
  adder->SetWeights({1.0, ALPHA_SHIFT_WEIGHT});
  return modules_.Push(std::move(adder));
}

IRandomAccessParameter<double>* HmmSynthesizer::CreateGenerationSkipper(IRandomAccessParameter<double>* stage,
                                                                        const SynthesisConfiguration& configuration,
                                                                        double fill, std::size_t states) {
  if (stage == nullptr) return nullptr;
  // No patterns means no extra stage, while patterns that are not accepted give null and fail the
  // build.
  if (configuration.GENERATION_SKIPPING_PATTERNS.empty()) return stage;
  auto skipper = std::make_unique<GenerationSkipper<double>>(*stage, timing_, analyzer_, fill, states);
  if (!skipper->SetSkippingPatterns(configuration.GENERATION_SKIPPING_PATTERNS)) return nullptr;
  return modules_.Push(std::move(skipper));
}

IRandomAccessParameter<double>* HmmSynthesizer::CreateFadeOutMaker(IRandomAccessParameter<double>* stage,
                                                                   std::uint64_t frames) {
  if (stage == nullptr || frames == 0) return stage;
  return modules_.Push(std::make_unique<FadeOutMaker>(*stage, timing_, frames));
}

IRandomAccessParameter<double>* HmmSynthesizer::CreatePrefetcher(IRandomAccessParameter<double>* stage,
                                                                 std::size_t vector_length, std::size_t frames) {
  if (stage == nullptr || frames == 0) return stage;
  auto prefetcher = std::make_unique<ParameterPrefetcher<double>>(*stage, &pool_, vector_length, frames);
  // Each prefetcher must be in both lists: the first lets its background work be stopped, the
  // second lets its stored frames be dropped.
  async_generators_.push_back(prefetcher.get());
  cache_releasers_.push_back(prefetcher.get());
  return modules_.Push(std::move(prefetcher));
}

IRandomAccessParameter<double>* HmmSynthesizer::CreateParameterInterpolator(
    const std::vector<IRandomAccessParameter<double>*>& stages) {
  // Stages are matched to ratios by position, so their number must equal that of the global
  // ratios, and callers must pass them in voice order.
  if (stages.size() != global_ratios_.Size()) return nullptr;
  auto interpolator = std::make_unique<HmmParameterInterpolator>(phoneme_ratios_, timing_, false);
  for (IRandomAccessParameter<double>* stage : stages) interpolator->PushBackGenerator(stage);
  return modules_.Push(std::move(interpolator));
}

bool HmmSynthesizer::AddGeneratorToMap(const std::string& name, IRandomAccessParameter<double>* stage) {
  return stage != nullptr && generators_.emplace(name, stage).second;
}

bool HmmSynthesizer::AddChangerToMap(const std::string& name, IParameterChanger<double>* changer) {
  return changer != nullptr && changers_.emplace(name, changer).second;
}

HmmStreamParameterGenerator* HmmSynthesizer::GetStreamGenerator(const std::string& name) const {
  const auto it = stream_generators_.find(name);
  return it == stream_generators_.end() ? nullptr : it->second;
}

IRandomAccessParameter<double>* HmmSynthesizer::GetGenerator(const std::string& name) const {
  const auto it = generators_.find(name);
  if (it != generators_.end()) return it->second;
  return GetStreamGenerator(name);
}

IParameterChanger<double>* HmmSynthesizer::GetChanger(const std::string& name) const {
  const auto it = changers_.find(name);
  return it == changers_.end() ? nullptr : it->second;
}

// An empty label is refused before anything is touched, so a label opened earlier stays open. A
// non-empty one closes the earlier label first. False after that point leaves label_ filled, which
// makes the next Open close again before it starts.
bool HmmSynthesizer::Open(const ILabelWithTime& label) {
  if (output_ == nullptr) throw SynthesizerException("HmmSynthesizer::Open() Not constructed.");
  const HmmVoiceSet* set = VoiceSet();
  if (set == nullptr) throw SynthesizerException("HmmSynthesizer::Open() No voice is loaded.");
  if (label.GetNumPhonemes() == 0) return false;
  if (label_.GetNumPhonemes() != 0) Close();
  const HmmGlobalOptions& options = set->GetVoice(0)->GetGlobalOptions();
  if (options.frame_period == 0) throw SynthesizerException("HmmSynthesizer::Synthesize() Frame period is zero.");
  const double frames_per_second = static_cast<double>(options.sampling_frequency) / options.frame_period;
  // Only positive times are scaled; zero and negative ones pass unchanged, so the -1 of a label
  // without times keeps its meaning. At 48000 Hz and 240 samples per frame, 0.5 seconds become 100
  // frames.
  const auto to_frames = [&](double seconds) { return seconds > 0.0 ? seconds * frames_per_second : seconds; };
  for (std::size_t i = 0; i < label.GetNumPhonemes(); ++i) {
    AnalyzedLabel::LabelLine line;
    line.time.SetBeginTime(to_frames(label.GetBeginTime(i)));
    line.time.SetEndTime(to_frames(label.GetEndTime(i)));
    line.context = label.GetContext(i);
    line.language = label.GetLanguage(i);
    label_.AddLine(std::move(line));
  }
  // The voice may have been loaded after this synthesizer was made.
  state_info_.SetStatesPerUnit(options.number_of_states);
  // The state information opens before the timing, because the timing was built on
  // phoneme_ratios_, which in turn uses state_info_.
  if (!state_info_.Open(label_) || !timing_.Open(label_)) return false;
  // Forced timing outlives Close and Open like the other forced parameters.
  if (!forced_timing_.empty() && !timing_.SetForcedTimingParameters(forced_timing_)) return false;
  // The graph is opened with the stored copy in frames, not the caller's label in seconds, so
  // label_ must stay unchanged until Close.
  return output_->Open(label_);
}

// Background work stops first, so that no prefetcher is still reading stages while they close. The
// output closes before the timing its stages read. Without a graph only the label is dropped.
void HmmSynthesizer::Close() {
  CloseMyself();
  if (output_ == nullptr) return;
  output_->Close();
  timing_.Close();
  state_info_.ReleaseCache();
}

void HmmSynthesizer::CloseMyself() {
  StopAsyncProcessing();
  label_.Clear();
}

std::size_t HmmSynthesizer::Read(std::size_t frames, IParameters<double>& out) {
  if (output_ == nullptr) throw SynthesizerException("HmmSynthesizer::Read() Not opened.");
  return output_->Read(frames, out);
}

// With a prefetcher the answer is true whatever flag was set; without one it repeats the request,
// so false tells the caller that non-blocking reads are not to be had.
bool HmmSynthesizer::SetBlockFlag(bool block) {
  if (output_prefetcher_ == nullptr) return block;
  output_prefetcher_->SetBlockFlag(block);
  return true;
}

void HmmSynthesizer::Prefetch() {
  if (output_prefetcher_ != nullptr) output_prefetcher_->Prefetch();
}

bool HmmSynthesizer::IsPrefetched() { return output_prefetcher_ == nullptr || output_prefetcher_->IsPrefetched(); }

// Without a prefetcher any number of frames counts as ready, because a read then makes them
// itself.
bool HmmSynthesizer::IsReadyAhead(std::size_t frames) {
  return output_prefetcher_ == nullptr || output_prefetcher_->ReadyAhead() >= frames;
}

std::size_t HmmSynthesizer::Seek(int offset, std::ios_base::seekdir direction) {
  if (output_ == nullptr) throw SynthesizerException("HmmSynthesizer::Seek() Not opened.");
  return output_->Seek(offset, direction);
}

std::size_t HmmSynthesizer::GetPosition() {
  if (output_ == nullptr) throw SynthesizerException("HmmSynthesizer::GetPosition() Not opened.");
  return output_->GetPosition();
}

std::size_t HmmSynthesizer::GetFramePeriod() const {
  if (output_ == nullptr) throw SynthesizerException("HmmSynthesizer::GetFramePeriod() Not constructed.");
  return frame_period_;
}

std::size_t HmmSynthesizer::GetSamplingFrequency() const {
  if (output_ == nullptr) throw SynthesizerException("HmmSynthesizer::GetSamplingFrequency() Not constructed.");
  return sampling_frequency_;
}

// Later stages pull from earlier ones, so going backwards stops the vocoder's prefetcher before
// the excitation's and the streams it draws on.
void HmmSynthesizer::StopAsyncProcessing() {
  for (auto it = async_generators_.rbegin(); it != async_generators_.rend(); ++it) (*it)->StopAsyncProcessing();
}

// The pool is held before the stages are stopped, so that it has no chance to start further work
// between the two calls. ResumeAsyncProcessing must follow to let the pool go again.
void HmmSynthesizer::PauseAsyncProcessing() {
  pool_.Hold();
  StopAsyncProcessing();
}

void HmmSynthesizer::ResumeAsyncProcessing() { pool_.Release(); }

void HmmSynthesizer::ReleaseCache() {
  StopAsyncProcessing();
  for (IParameterCacheReleaser* releaser : cache_releasers_) releaser->ReleaseCache();
  // Reached even when no graph is built and the list above is empty, so the timing gives up its
  // cache in that case too.
  timing_.ReleaseCache();
}

// Also runs on a half-built or empty synthesizer, so each step must cope with nothing being there.
void HmmSynthesizer::Clear() {
  StopAsyncProcessing();
  label_.Clear();
  // Work is stopped and the pool finalised before any stage is destroyed, since its tasks run on
  // those stages.
  pool_.Finalize();
  cache_releasers_.clear();
  timing_buffer_.clear();
  forced_timing_.clear();
  frame_buffer_.clear();
  realtime_speed_control_ = false;
  changers_.clear();
  generators_.clear();
  // The stages go before the filter and the timing they use. From here until the maps and pointers
  // below are reset, those still hold addresses of destroyed stages and must not be followed.
  modules_.Delete();
  overwriters_.Clear();
  // Back to the single voice of the constructor; Build sets the ratios again to match the number
  // of voices it finds.
  global_ratios_.SetGlobalRatio({1.0});
  phoneme_ratios_.SetOverwritingParameters({});
  output_ = nullptr;
  output_prefetcher_ = nullptr;
  stream_generators_.clear();
  filter_.reset();
  timing_.Clear();
  sampling_frequency_ = 0;
  frame_period_ = 0;
  async_generators_.clear();
}

}  // namespace dwsinger2
