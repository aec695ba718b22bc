/*
 * Collects the lyrics of a word's notes as text and writes finished syllables back into the notes.
 * Analyze fills each note's lyric, score flags and preset syllables and joins the lyrics into the
 * word's text, which GetString strings together for the sentence. AddInfo then descends from
 * sentence to word, note and syllable, where the phonemes reach the IConvertable. Analyze must run
 * before syllables are assigned, because it empties the list that AddInfo later writes out.
 */
#include "engine/lyrics/dw_score_sentence.h"

#include <cstdio>
#include <stdexcept>

#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_score_flags.h"

namespace dwsinger2 {
namespace {

// Collects the phonemes a language information hands over for one syllable.
class PhonemeAdder : public ILanguageInfo::IPhonemeAdder {
 public:
  // Keeps only a reference, so the vector must outlive the adder.
  explicit PhonemeAdder(std::vector<ScorePhonemeInfo>& infos) : infos_(infos) {}
  void Add(const std::string& type, const std::string& phoneme, unsigned char score_flags) override {
    infos_.emplace_back(type, phoneme, score_flags);
  }

 private:
  std::vector<ScorePhonemeInfo>& infos_;
};

std::string HexFlags(unsigned long flags) {
  // Two digits for each byte of the type plus the terminator, so no value is cut: 0 gives "00",
  // 0x30 "30" and 0x100 "100".
  char digits[2 * sizeof(flags) + 1];
  std::snprintf(digits, sizeof(digits), "%02lx", flags);
  return digits;
}

}  // namespace

void ScoreSyllable::AddInfo(const ILanguageInfo& info, IConvertable& note, unsigned char score_flags) const {
  std::vector<ScorePhonemeInfo> infos;
  infos.reserve(phonemes.size());
  PhonemeAdder adder(infos);
  for (const std::string& phoneme : phonemes) info.AddPhoneme(phoneme, score_flags, adder);
  note.AddInfo(infos, info.GetLanguage(), HexFlags(flags));
}

void ScoreSyllable::Clear() {
  phonemes.clear();
  flags = 0;
}

// Starts from an empty syllable list, so a repeated call doesn't double the presets. The note
// pointer must be set, although the constructor defaults it to null.
bool ScoreWord::ScoreNote::Analyze(const ILanguageInfo& info) {
  syllables.clear();
  lyric = convertable->GetLyric();
  score_flags = AnalyzeScoreFlags(lyric, nullptr);
  CutBlanks(lyric);
  for (const std::vector<std::string>& preset : convertable->GetPresetPronunciation()) {
    ScoreSyllable syllable;
    for (std::string phoneme : preset) {
      syllable.flags |= info.EraseSyllableInfo(phoneme);
      // A symbol left empty once its syllable information is taken out adds no phoneme, but its
      // flags stay with the syllable.
      if (!CutBlanks(phoneme).empty()) syllable.phonemes.push_back(std::move(phoneme));
    }
    syllables.push_back(std::move(syllable));
  }
  return true;
}

void ScoreWord::ScoreNote::AddInfo(const ILanguageInfo& info) const {
  for (const ScoreSyllable& syllable : syllables) syllable.AddInfo(info, *convertable, score_flags);
}

// Does nothing on a note without syllables. In a word with a single syllable this and the
// last-syllable flag meet on it: 0x10 | 0x20 = 0x30.
void ScoreWord::ScoreNote::SetFirstSyllableInWordFlag() {
  if (!syllables.empty()) syllables.front().flags |= ScoreSyllable::FIRST_IN_WORD_FLAG;
}

void ScoreWord::ScoreNote::SetLastSyllableInWordFlag() {
  if (!syllables.empty()) syllables.back().flags |= ScoreSyllable::LAST_IN_WORD_FLAG;
}

void ScoreWord::ScoreNote::Clear() {
  convertable = nullptr;
  lyric.clear();
  syllables.clear();
  score_flags = 0;
}

bool ScoreWord::Analyze(const ILanguageInfo& info) {
  std::string buffer;
  for (ScoreNote& note : notes) {
    note.Analyze(info);
    // Joined without a separator, so notes "hel" and "lo" form the word "hello".
    buffer += note.lyric;
  }
  text = CutBlanks(buffer);
  // Only the last note counts, so a breath between notes of the word doesn't mark it. The mark is
  // set here but never reset; Clear does that.
  if (!notes.empty() && notes.back().convertable->HasBreathToNext()) not_to_connect_to_next = true;
  return true;
}

void ScoreWord::Append(const ScoreWord& other) { notes.insert(notes.end(), other.notes.begin(), other.notes.end()); }

void ScoreWord::AddInfo(const ILanguageInfo& info) const {
  for (const ScoreNote& note : notes) note.AddInfo(info);
}

void ScoreWord::Clear() {
  text.clear();
  notes.clear();
  not_to_connect_to_next = false;
}

ScoreWord& ScoreSentence::Word(size_t index) {
  // The cast is sound because this overload runs on a non-const sentence; the range check stays in
  // one place.
  return const_cast<ScoreWord&>(static_cast<const ScoreSentence&>(*this).Word(index));
}

const ScoreWord& ScoreSentence::Word(size_t index) const {
  if (index >= words_.size()) throw std::out_of_range("ScoreSentence::Word() idx is out of range.");
  return *words_[index];
}

// A breath after the first of the words "you" and "and" gives "you/ and".
std::string ScoreSentence::GetString() const {
  std::string result;
  for (size_t i = 0; i < words_.size(); ++i) {
    if (i > 0) result += ' ';
    result += words_[i]->text;
    if (words_[i]->not_to_connect_to_next) result += STR_NOT_TO_CONNECT_TO_NEXT;
  }
  return result;
}

void ScoreSentence::AddInfo(const ILanguageInfo& info) const {
  for (const std::unique_ptr<ScoreWord>& word : words_) word->AddInfo(info);
}

}  // namespace dwsinger2
