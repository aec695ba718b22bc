#include "engine/lyrics/dw_korean_lyric_analyzer.h"

#include <exception>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_dict_bundle.h"
#include "engine/lyrics/dw_lyric_char.h"
#include "engine/lyrics/dw_score_flags.h"
#include "engine/text/dw_language.h"

namespace dwsinger2 {
namespace {

// The information text every Korean syllable carries.
const std::string INFO_STR = "0";

// Collects the phonemes KoreanInfo hands over for one syllable.
class PhonemeAdder : public ILanguageInfo::IPhonemeAdder {
 public:
  explicit PhonemeAdder(std::vector<ScorePhonemeInfo>& phonemes) : phonemes_(phonemes) {}
  void Add(const std::string& type, const std::string& phoneme, unsigned char score_flags) override {
    phonemes_.emplace_back(type, phoneme, score_flags);
  }

 private:
  std::vector<ScorePhonemeInfo>& phonemes_;
};

std::string LanguageFolder(const std::string& root) { return root + "/" + Language::ko_KR; }

}  // namespace

// The syllables one note of a conversion collects before they are written into it.
class KoreanLyricAnalyzer::InfoAdder {
 public:
  using Syllable = std::vector<std::string>;

  InfoAdder(IConvertable& note, const KoreanInfo& info, unsigned char flags) : note_(&note), info_(&info), flags_(flags) {}

  // Appends a copy of a non-empty syllable; an empty one is ignored.
  void AddSyllable(const Syllable& phonemes) {
    if (!phonemes.empty()) syllables_.push_back(phonemes);
  }
  bool HasSyllables() const { return !syllables_.empty(); }

  // Stretches the last syllable of `previous` into this record while it has no syllable of its own;
  // the continuation brings the previous note's flags unless they are 255.
  void Expand(InfoAdder& previous) {
    if (HasSyllables() || !previous.HasSyllables()) return;
    Syllable continuation;
    unsigned long continuation_flags = 0;
    if (!info_->Stretch(previous.syllables_.back(), previous.flags_, continuation, continuation_flags)) return;
    AddSyllable(continuation);
    if (continuation_flags <= 254) flags_ = static_cast<unsigned char>(continuation_flags);
  }

  // One AddInfo per syllable, every phoneme typed by the language information and carrying the
  // record's flags; a record without syllables leaves its note for the next converter.
  void WriteOut() const {
    for (const Syllable& syllable : syllables_) {
      std::vector<ScorePhonemeInfo> phonemes;
      PhonemeAdder adder(phonemes);
      for (const std::string& phoneme : syllable) info_->AddPhoneme(phoneme, flags_, adder);
      note_->AddInfo(phonemes, info_->GetLanguage(), INFO_STR);
    }
  }

 private:
  IConvertable* note_;      // not owned
  const KoreanInfo* info_;  // not owned
  unsigned char flags_;
  std::vector<Syllable> syllables_;  // none of them empty
};

void KoreanLyricAnalyzer::Clear() {
  info_.Clear();
  phoneme_table_.Clear();
  score_marks_.clear();
  macrons_.clear();
}

bool KoreanLyricAnalyzer::LoadDict(StreamDictionary& dictionary) {
  Clear();
  try {
    DictBundleReader bundle(dictionary.Get(Language::ko_KR, DICT_FILE.c_str()));
    if (LoadBundle(bundle)) return true;
  } catch (const std::exception&) {
    // A missing entry, an empty or cut-short table, or a damaged stream: nothing is kept.
  }
  Clear();
  return false;
}

bool KoreanLyricAnalyzer::LoadBundle(DictBundleReader& bundle) {
  Configuration configuration;
  if (!bundle.ReadHeader(configuration)) return false;
  if (!info_.SetConfiguration(configuration)) return false;
  score_marks_ = ReadScoreMarks(configuration.Get(SCORE_MARKS), &char_range_);
  Configuration::ListGetter macrons(macrons_, ',');
  if (!configuration.GetList(MACRON, macrons)) return false;
  // An empty mark would match at every position of every lyric and never be used up.
  std::erase(macrons_, std::string());
  return bundle.LoadSection([this](IInputStream& table) { return phoneme_table_.LoadFromStream(table); });
}

bool KoreanLyricAnalyzer::LoadDict(const std::string& directory) {
  Clear();
  const std::string path = LanguageFolder(directory) + DICT_FILE;
  InputFile file(path, InputFile::TYPE_BINARY);
  if (!file.IsValid()) return false;
  StreamDictionary dictionary;
  dictionary.Add(true, path, file);
  return LoadDict(dictionary);
}

bool KoreanLyricAnalyzer::CompileDict(const std::string& source, const std::string& target) {
  return CompileDictBundle(LanguageFolder(source) + CONF_FILE, {LanguageFolder(source) + TABLE_FILE},
                           LanguageFolder(target) + DICT_FILE);
}

bool KoreanLyricAnalyzer::EraseMacron(std::string& lyric) const { return EraseLeadingMark(lyric, macrons_); }

bool KoreanLyricAnalyzer::SkipMacron(std::string_view& lyric) const { return SkipLeadingMark(lyric, macrons_); }

bool KoreanLyricAnalyzer::Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) const {
  if (first == last) return true;
  std::vector<InfoAdder> records;
  records.reserve(static_cast<size_t>(last - first));
  // Whether the last note read as hangul; a preset note with an empty lyric relies on it.
  bool valid = false;
  for (ConvertableIterator it = first; it != last; ++it) {
    std::string lyric = (*it)->GetLyric();
    CutBlanks(lyric);
    const unsigned char flags = AnalyzeScoreFlags(lyric, &char_range_, score_marks_);
    InfoAdder& record = records.emplace_back(**it, info_, flags);
    InfoAdder* previous = records.size() > 1 ? &records[records.size() - 2] : nullptr;
    const std::vector<std::vector<std::string>>& preset = (*it)->GetPresetPronunciation();
    if (preset.empty()) {
      ConvertLyric(lyric, previous, record, valid);
    } else {
      ConvertPreset(lyric, preset, record, valid);
    }
  }
  for (const InfoAdder& record : records) record.WriteOut();
  return true;
}

void KoreanLyricAnalyzer::ConvertLyric(std::string_view lyric, InfoAdder* previous, InfoAdder& record,
                                       bool& valid) const {
  if (lyric.empty() && previous != nullptr) record.Expand(*previous);
  valid = false;
  while (!lyric.empty()) {
    if (SkipMacron(lyric)) {
      if (previous != nullptr) record.Expand(*previous);
      continue;
    }
    const PhonemeTable::Result syllable = phoneme_table_.Find(lyric);
    if (!syllable.IsValid()) return;  // the rest of the lyric is not read
    lyric.remove_prefix(syllable.GetMatchedLength());
    record.AddSyllable(*syllable.GetPhonemeList());
    valid = true;
  }
}

void KoreanLyricAnalyzer::ConvertPreset(std::string_view lyric, const std::vector<std::vector<std::string>>& preset,
                                        InfoAdder& record, bool& valid) const {
  // An empty lyric follows the note before it; otherwise the lyric must read as hangul throughout.
  if (!lyric.empty()) {
    valid = true;
    while (!lyric.empty() && valid) {
      if (SkipMacron(lyric)) continue;
      const PhonemeTable::Result syllable = phoneme_table_.Find(lyric);
      if (syllable.IsValid()) {
        lyric.remove_prefix(syllable.GetMatchedLength());
      } else {
        valid = false;
      }
    }
  }
  if (!valid) return;
  for (const std::vector<std::string>& syllable : preset) record.AddSyllable(syllable);
}

bool KoreanLyricAnalyzer::GetLanguageDependentFlagStr(unsigned long, AnalysisLanguage language,
                                                      std::string& out) const {
  if (!IsSameLanguage(language)) return false;
  out.clear();
  return true;
}

}  // namespace dwsinger2
