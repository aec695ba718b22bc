/*
 * Loads groups of HMM voices and looks them up by language. Both ways of loading a set, from paths
 * or from a packed stream, end in Append, which adds a voice only once it has loaded. The manager
 * builds each language module on the side and takes it over only when its set succeeded, so a
 * failed addition leaves the existing modules alone. Settings are taken from the first voice, with
 * a fixed answer for an empty set.
 */
#include "engine/parameters/dw_hmm_voice_set.h"

#include <stdexcept>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_size_restricted_input_stream.h"

namespace dwsinger2 {

namespace {

// What an empty voice set gives as its slur smoothing patterns.
const LabelAnalyzer DUMMY_LABEL_ANALYZER;
// The three objects must stay in this order: the pool is built from the analyzer and the list from
// the pool. They live as long as the program because GetSlurSmoothingPatterns returns a reference.
LabelPatternPool DUMMY_LABEL_PATTERN_POOL(DUMMY_LABEL_ANALYZER);
const LabelPatternList DUMMY_LABEL_PATTERN_LIST(DUMMY_LABEL_PATTERN_POOL);

}  // namespace

// A stream that is not null takes precedence, and the path is then ignored.
bool HmmVoiceSet::Append(const LabelAnalyzer& analyzer, IInputRandomAccessStream* stream, const std::string& path) {
  auto voice = std::make_unique<HmmVoice>(analyzer);
  if (!(stream != nullptr ? voice->Load(*stream, false) : voice->Load(path, false))) return false;
  voices_.push_back(std::move(voice));
  return true;
}

bool HmmVoiceSet::Load(const LabelAnalyzer& analyzer, const std::vector<std::string>& paths) {
  Clear();
  for (const std::string& path : paths) {
    if (!Append(analyzer, nullptr, path)) return false;
  }
  return true;
}

bool HmmVoiceSet::Load(const LabelAnalyzer& analyzer, IInputStream& stream) {
  Clear();
  // The u8 count limits a packed set to 255 voices.
  std::uint8_t count = 0;
  stream >> count;
  for (unsigned i = 0; i < count; ++i) {
    unsigned long long length = 0;
    stream >> length;
    // The memory stream grows with the bytes that arrive, not with the announced length.
    SizeRestrictedInputStream record(stream, length);
    // Append needs random access, which the incoming stream does not offer, so each record is
    // copied into memory first. The copy lasts for one round only, so the voice must be done with
    // it when Append returns.
    MemoryStream bytes;
    bytes.FromStream(record);
    bytes.ResetPointer();
    if (!Append(analyzer, &bytes, "")) return false;
  }
  return true;
}

// The set keeps ownership: the pointer is valid until Clear or another Load.
HmmVoice* HmmVoiceSet::GetVoice(size_t index) const {
  if (index >= voices_.size()) throw std::out_of_range("HmmVoiceSet::GetVoice() Voice index is out of range.");
  return voices_[index].get();
}

std::uint32_t HmmVoiceSet::GetNumStreams() const {
  return voices_.empty() ? 0 : voices_.front()->GetGlobalOptions().number_of_streams;
}

std::uint32_t HmmVoiceSet::GetSamplingFrequency() const {
  return voices_.empty() ? 0 : voices_.front()->GetGlobalOptions().sampling_frequency;
}

std::uint32_t HmmVoiceSet::GetFramePeriod() const {
  return voices_.empty() ? 0 : voices_.front()->GetGlobalOptions().frame_period;
}

const LabelPatternList& HmmVoiceSet::GetSlurSmoothingPatterns() const {
  return voices_.empty() ? DUMMY_LABEL_PATTERN_LIST : voices_.front()->GetSlurSmoothingPatterns();
}

unsigned char HmmVoiceSet::GetSmoothingType() const {
  return voices_.empty() ? 0 : voices_.front()->GetSmoothingType();
}

// One body serves both AddVoiceSet overloads; the type of source picks the matching
// HmmVoiceSet::Load.
template <typename Source>
bool HmmVoiceSetManager::Add(AnalysisLanguage language, const LabelAnalyzer& analyzer,
                             const std::vector<std::vector<double>>& ratio_matrix, Source& source) {
  auto module = std::make_unique<LanguageModule>(language);
  if (!module->GetVoiceSet().Load(analyzer, source)) return false;
  module->SetRatioMatrix(ratio_matrix);
  modules_.push_back(std::move(module));
  return true;
}

bool HmmVoiceSetManager::AddVoiceSet(AnalysisLanguage language, const LabelAnalyzer& analyzer,
                                     const std::vector<std::vector<double>>& ratio_matrix,
                                     const std::vector<std::string>& paths) {
  return Add(language, analyzer, ratio_matrix, paths);
}

bool HmmVoiceSetManager::AddVoiceSet(AnalysisLanguage language, const LabelAnalyzer& analyzer,
                                     const std::vector<std::vector<double>>& ratio_matrix, IInputStream& stream) {
  return Add(language, analyzer, ratio_matrix, stream);
}

const HmmVoiceSetManager::LanguageModule* HmmVoiceSetManager::GetLanguageModule(size_t index) const {
  return index < modules_.size() ? modules_[index].get() : nullptr;
}

const HmmVoiceSetManager::LanguageModule* HmmVoiceSetManager::FindLanguageModule(AnalysisLanguage language) const {
  // The wanted language is searched through all modules before UNKNOWN gets its turn, so an
  // UNKNOWN module added earlier does not hide an exact match.
  for (const AnalysisLanguage wanted : {language, AnalysisLanguage::UNKNOWN}) {
    for (const auto& module : modules_) {
      if (module->GetLanguage() == wanted) return module.get();
    }
  }
  return nullptr;
}

// Popping from the back fixes the order of destruction, which std::vector::clear() does not
// promise.
void HmmVoiceSetManager::Clear() {
  while (!modules_.empty()) modules_.pop_back();
}

}  // namespace dwsinger2
