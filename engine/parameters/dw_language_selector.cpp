/*
 * Splits each read into runs of phonemes that share one resolved language and lets that language's
 * module write straight into its part of the caller's block. After each run the other modules are
 * sought to the same frame, so the next run can change module without losing its place. The first
 * module in the map speaks for the position of all. Read and the language lookup depend on the
 * label that Open stores.
 */
#include "engine/parameters/dw_language_selector.h"

#include <algorithm>
#include <stdexcept>

#include "engine/parameters/dw_parameter_accessor.h"
#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

bool LanguageSelector::AddLanguageModule(AnalysisLanguage language, IRandomAccessParameter<double>* module) {
  if (module == nullptr) return false;
  return modules_.emplace(language, module).second;
}

void LanguageSelector::Clear() {
  label_ = nullptr;
  modules_.clear();
}

bool LanguageSelector::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  for (const auto& [language, module] : modules_)
    if (!module->Open(label)) return false;
  // Set only once each module has opened, so Read after a refused Open still throws.
  label_ = &label;
  return true;
}

void LanguageSelector::Close() {
  for (const auto& [language, module] : modules_) module->Close();
  label_ = nullptr;
}

AnalysisLanguage LanguageSelector::GetLanguage(std::size_t phoneme) const {
  const std::size_t n = label_->GetNumPhonemes();
  if (phoneme >= n) throw std::logic_error("phoneme_index is out of range in language selector.");
  if (label_->GetLanguage(phoneme) != AnalysisLanguage::UNKNOWN) return label_->GetLanguage(phoneme);
  // The test decrements first, so the search starts at phoneme − 1 and phoneme 0 skips it. With
  // languages ?, A, ?, B, phoneme 2 gives A and phoneme 0 falls through to the forward search,
  // also A.
  for (std::size_t i = phoneme; i-- > 0;)
    if (label_->GetLanguage(i) != AnalysisLanguage::UNKNOWN) return label_->GetLanguage(i);
  for (std::size_t i = phoneme + 1; i < n; ++i)
    if (label_->GetLanguage(i) != AnalysisLanguage::UNKNOWN) return label_->GetLanguage(i);
  return AnalysisLanguage::UNKNOWN;
}

void LanguageSelector::SeekOthers(const IRandomAccessParameter<double>* except, std::size_t position) {
  for (const auto& [language, module] : modules_)
    if (module != except) module->Seek(static_cast<int>(position), std::ios_base::beg);
}

std::size_t LanguageSelector::Read(std::size_t count, IParameters<double>& frames) {
  if (modules_.empty()) return 0;
  if (label_ == nullptr) throw SynthesizerException("LanguageSelector::Read() Not opened.");
  const std::size_t n = label_->GetNumPhonemes();
  const std::size_t p0 = modules_.begin()->second->GetPosition();
  const std::size_t end = p0 + count;
  std::size_t p = p0;
  while (p < end) {
    const ITimingInfoGetter::TimingInfo record = timing_.GetTimingInfo(p);
    if (!record.IsValid()) break;
    const AnalysisLanguage language = GetLanguage(record.phoneme);

    // The run of phonemes of this language, up to the end of the read or of the label.
    std::size_t run_end = p - record.frame_in_phoneme + record.phoneme_frames;
    // run_end starts at the first frame after the current phoneme: p = 12, two frames into a
    // phoneme of 5, gives 12 − 2 + 5 = 15. Resolved languages are compared, so a phoneme without
    // its own language extends the run.
    while (run_end < end) {
      const ITimingInfoGetter::TimingInfo next = timing_.GetTimingInfo(run_end);
      // The bound on the phoneme comes before GetLanguage, which would throw for it.
      if (!next.IsValid() || next.phoneme >= n || GetLanguage(next.phoneme) != language) break;
      run_end += next.phoneme_frames;
    }

    const auto found = modules_.find(language);
    IRandomAccessParameter<double>* module = (found != modules_.end() ? found : modules_.begin())->second;
    const std::size_t wanted = std::min(run_end, end) - p;
    ParameterAccessor<double> window(frames, p - p0, 0, frames.GetParameterVectorLength());
    const std::size_t read = module->Read(wanted, window);
    // Uses the frames actually read, so the modules also agree after a short read.
    SeekOthers(module, p + read);
    p += read;
    if (read < wanted) break;
  }
  return p - p0;
}

std::size_t LanguageSelector::Seek(int offset, std::ios_base::seekdir direction) {
  if (modules_.empty()) return 0;
  IRandomAccessParameter<double>* first = modules_.begin()->second;
  const std::size_t position = first->Seek(offset, direction);
  // The offset is resolved once, by the first module; the others go to the resulting frame, so a
  // seek from the end cannot spread modules of different length.
  for (const auto& [language, module] : modules_)
    if (module != first) SeekToFrame(*module, position, "LanguageSelector::Seek() Failed to seek.");
  return position;
}

std::size_t LanguageSelector::GetPosition() { return modules_.empty() ? 0 : modules_.begin()->second->GetPosition(); }

}  // namespace dwsinger2
