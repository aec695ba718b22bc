/*
 * Splits an English word into syllables by asking a loaded text analyser for boundaries and
 * cutting the word there. Separate needs an earlier successful Load and returns a logic error
 * without one. Both report their outcome as a status number.
 */
#include "engine/synthesis/api/dw_syllable_separator.h"

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/text/dw_english_text_analyzer.h"
#include "engine/text/dw_language.h"

namespace dwsinger2 {

class DWSyllableSeparatorImpl {
 public:
  std::unique_ptr<EnglishTextAnalyzer> analyzer_;
};

DWSyllableSeparator::DWSyllableSeparator() : impl_(std::make_unique<DWSyllableSeparatorImpl>()) {}

DWSyllableSeparator::~DWSyllableSeparator() = default;

unsigned long DWSyllableSeparator::Load(const std::string& language, const std::string& dictionary_directory,
                                        const std::string& configuration_path) {
  // Dropped first, so after a failed Load no analyser is left, rather than the former one.
  impl_->analyzer_.reset();
  if (ConvertFromLanguageStr(language) != AnalysisLanguage::ENGLISH && language != "e")
    return StatusCode(StatusCode::CODE_INVALID_INPUT_ERROR).ToNumber();
  auto analyzer = std::make_unique<EnglishTextAnalyzer>();
  if (!analyzer->Load(dictionary_directory, "", true)) return StatusCode(StatusCode::CODE_IO_ERROR).ToNumber();
  if (!configuration_path.empty()) {
    Configuration configuration;
    if (!configuration.Load(configuration_path) || !analyzer->SetAdditionalConfiguration(configuration))
      return StatusCode(StatusCode::CODE_IO_ERROR).ToNumber();
  }
  impl_->analyzer_ = std::move(analyzer);
  return StatusCode(StatusCode::CODE_SUCCESS).ToNumber();
}

unsigned long DWSyllableSeparator::Separate(const std::string& word, std::vector<std::string>& syllables) const {
  syllables.clear();
  if (!impl_->analyzer_) return StatusCode(StatusCode::CODE_LOGIC_ERROR).ToNumber();
  // The analyser refuses the empty word, which simply has no syllables.
  if (word.empty()) return StatusCode(StatusCode::CODE_SUCCESS).ToNumber();
  std::vector<size_t> boundaries;
  const ISyllableSeparator& separator = *impl_->analyzer_;
  // The loop below indexes the boundaries by position in the word, so the sizes must match.
  if (!separator.GetSyllableBoundaries(word, boundaries) || boundaries.size() != word.size())
    return StatusCode(StatusCode::CODE_INVALID_INPUT_ERROR).ToNumber();
  size_t cut = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    // How many syllables end at this position: "table" with 0, 1, 0, 0, 1 gives "ta" and "ble".
    const size_t ends = boundaries[i];
    if (ends == 0) continue;
    syllables.push_back(word.substr(cut, i + 1 - cut));
    // Further syllables ending here have no letters left and become empty strings, so a count of 2
    // adds one. Zero was skipped above, so the subtraction cannot wrap.
    syllables.insert(syllables.end(), ends - 1, std::string());
    cut = i + 1;
  }
  return StatusCode(StatusCode::CODE_SUCCESS).ToNumber();
}

}  // namespace dwsinger2
