/*
 * Parses a voice's language list and builds its converters through the table of rows. For each
 * language SetLanguagesFrom finds a row, and the row's build calls back into AddConverter,
 * AddJConf and the other row methods. The groups hold plain pointers that fix the order of trial,
 * while owned_converters_ keeps the objects alive. A group filled by SetDefaultConfs therefore
 * stays usable only until the next Clear or SetLanguages, or the manager's end.
 */
#include "engine/lyrics/dw_lyric_converter_manager.h"

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_lyric_converter_manager_internal.h"
#include "engine/text/dw_language.h"

namespace dwsinger2 {

namespace detail {

namespace {

// The language of a one-letter code; UNKNOWN for any other character.
AnalysisLanguage LanguageOfLetter(char letter) {
  switch (letter) {
    case 'j': return AnalysisLanguage::JAPANESE;
    case 'e': return AnalysisLanguage::ENGLISH;
    case 'c': return AnalysisLanguage::MANDARIN;
    case 't': return AnalysisLanguage::TAIWANESE;
    case 'k': return AnalysisLanguage::KOREAN;
    case 'f': return AnalysisLanguage::FRENCH;
    default: return AnalysisLanguage::UNKNOWN;
  }
}

}  // namespace

std::optional<std::vector<AnalysisLanguage>> AnalyzeLanguages(const std::string& languages) {
  std::vector<std::string> tokens;
  StringTokenizer(languages, ",", true, &tokens);
  std::vector<AnalysisLanguage> result;
  for (std::string& token : tokens) {
    if (CutBlanks(token).empty()) continue;
    // The whole token is tried as a language code before its letters. Read by letters, "ko" would
    // fail at 'o', whereas "je" names no code and gives Japanese, then English.
    const AnalysisLanguage named = ConvertFromLanguageStr(token);
    if (named != AnalysisLanguage::UNKNOWN) {
      result.push_back(named);
      continue;
    }
    for (const char letter : token) {
      const AnalysisLanguage language = LanguageOfLetter(letter);
      // One unknown letter discards the languages collected so far as well, so the caller builds
      // nothing from a partly readable list.
      if (language == AnalysisLanguage::UNKNOWN) return std::nullopt;
      result.push_back(language);
    }
  }
  return result;
}

}  // namespace detail

LyricConverterManager::LyricConverterManager(std::vector<LanguageRow> rows) : rows_(std::move(rows)) {}

LyricConverterManager::~LyricConverterManager() { Clear(); }

void LyricConverterManager::Clear() {
  // The plain pointers go first, then the converters they point to, and only then the language
  // information and analysers those converters read. rows_ stays, so languages can be set again
  // afterwards.
  japanese_analyzer_ = nullptr;
  japanese_group_ = nullptr;
  converters_.Clear();
  owned_converters_.clear();
  language_infos_.clear();
  english_analyzer_.Clear();
  french_analyzer_.Clear();
}

const ILanguageInfo& LyricConverterManager::AddLanguageInfo(std::unique_ptr<ILanguageInfo> info) {
  language_infos_.push_back(std::move(info));
  // The reference survives later additions: growing the vector moves the unique_ptrs, not the
  // objects they hold.
  return *language_infos_.back();
}

bool LyricConverterManager::SetLanguages(const std::string& languages, const std::string& directory,
                                         const Configuration& configuration) {
  return SetLanguagesFrom(languages, LanguageData{directory, configuration});
}

bool LyricConverterManager::SetLanguages(const std::string& languages, StreamDictionary& dictionary,
                                         const Configuration& configuration) {
  return SetLanguagesFrom(languages, LanguageData{&dictionary, configuration});
}

bool LyricConverterManager::SetLanguagesFrom(const std::string& languages, const LanguageData& data) {
  // Clearing comes before parsing, so even a malformed list leaves the manager without its earlier
  // converters.
  Clear();
  const std::optional<std::vector<AnalysisLanguage>> list = detail::AnalyzeLanguages(languages);
  if (!list) return false;
  for (const AnalysisLanguage language : *list) {
    const LanguageRow* row = FindRow(language);
    // A language this engine has no converter for fails like a language whose data is missing.
    if (row == nullptr || !row->build(*this, data)) return false;
  }
  return true;
}

const LanguageRow* LyricConverterManager::FindRow(AnalysisLanguage language) const {
  for (const LanguageRow& row : rows_) {
    if (row.language == language) return &row;
  }
  return nullptr;
}

void LyricConverterManager::AddConverter(std::unique_ptr<ILyricConverter> converter) {
  // The pointer is registered before the move, which would leave `converter` null and make Add
  // throw.
  converters_.Add(converter.get());
  owned_converters_.push_back(std::move(converter));
}

void LyricConverterManager::AddJConf(std::unique_ptr<ILyricConverter> converter) {
  // The group takes its top-level place once, and later members join it there. AddJConf,
  // AddConverter, AddJConf thus leave two top-level entries: the group with both its members, then
  // the other converter.
  if (japanese_group_ == nullptr) {
    auto group = std::make_unique<LyricConverterGroup>();
    japanese_group_ = group.get();
    AddConverter(std::move(group));
  }
  japanese_group_->Add(converter.get());
  owned_converters_.push_back(std::move(converter));
}

void LyricConverterManager::SetDefaultConfs(LyricConverterGroup& group) const {
  // The assignment replaces what `group` held with a copy of the pointer list; ownership stays
  // here. The unknown-language converter goes last, so it is offered only notes the others left
  // unconverted.
  group = converters_;
  group.Add(&unknown_converter_);
}

void LyricConverterManager::AnalyzePresetPronunciation(const std::string& encoding, ConvertableIterator first,
                                                       ConvertableIterator last) const {
  const ICharRange* range = GetCharRange(encoding);
  // Each note's answer is ignored, so an unclosed bracket in one lyric does not keep the following
  // notes from being analysed.
  for (ConvertableIterator it = first; it != last; ++it) (*it)->AnalyzePresetPronunciation(range);
}

const ICharRange* LyricConverterManager::GetCharRange(const std::string& encoding) const {
  if (japanese_analyzer_ == nullptr || !japanese_analyzer_->CheckEncoding(encoding)) return nullptr;
  return japanese_analyzer_->GetMultibyteCharRange();
}

}  // namespace dwsinger2
