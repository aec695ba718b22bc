#include "engine/lyrics/dw_grapheme_to_pinyin_converter.h"

#include <deque>
#include <memory>
#include <vector>

#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_score_flags.h"

namespace dwsinger2 {
namespace {

// A note seen through a lyric of its own: the later stages read the rewritten lyric, and whatever
// they add lands on the wrapped note.
class ConvertableWrapper : public IConvertable {
 public:
  explicit ConvertableWrapper(IConvertable& note) : note_(note) {}

  bool IsRest() const override { return note_.IsRest(); }
  bool IsConverted() const override { return note_.IsConverted(); }
  bool AnalyzePresetPronunciation(const ICharRange* range) override { return note_.AnalyzePresetPronunciation(range); }
  std::string GetLyric() const override { return lyric_; }
  AnalysisLanguage GetLanguage() const override { return note_.GetLanguage(); }
  ScoreSyllabic GetSyllabic() const override { return note_.GetSyllabic(); }
  bool HasBreathToNext() const override { return note_.HasBreathToNext(); }
  const std::vector<std::vector<std::string>>& GetPresetPronunciation() const override {
    return note_.GetPresetPronunciation();
  }
  void AddInfo(const std::vector<ScorePhonemeInfo>& phonemes, AnalysisLanguage language,
               const std::string& info) override {
    note_.AddInfo(phonemes, language, info);
  }

  void SetLyric(const std::string& lyric) { lyric_ = lyric; }
  // The wrapped note's own lyric, flag marks included.
  std::string GetNoteLyric() const { return note_.GetLyric(); }

 private:
  IConvertable& note_;
  std::string lyric_;
};

// One note of the word being converted: the part of its lyric not yet converted and its flag
// marks, which it gets back once all of its grapheme has been converted.
class NoteUnit {
 public:
  NoteUnit(ConvertableWrapper& wrapper, std::string grapheme, unsigned char flags)
      : wrapper_(&wrapper), grapheme_(std::move(grapheme)), flags_(flags) {}

  std::string& Grapheme() { return grapheme_; }

  // Takes `length` bytes off the front of the grapheme and gives the note `piece`.
  void AddPinyinLyric(const std::string& piece, std::uint64_t length) {
    grapheme_.erase(0, length);
    std::string lyric = wrapper_->GetLyric() + piece;
    if (flags_ != 0 && grapheme_.empty()) {
      lyric += RestoreScoreFlag(flags_);
      flags_ = 0;
    }
    wrapper_->SetLyric(lyric);
  }

 private:
  ConvertableWrapper* wrapper_;  // not owned
  std::string grapheme_;
  unsigned char flags_;
};

// Converts the joined graphemes of the pending notes and empties the list.
void ConvertWord(const GraphemeToPinyinConverter& converter, std::deque<NoteUnit>& pending) {
  std::string text;
  for (NoteUnit& unit : pending) text += unit.Grapheme();
  std::uint64_t position = 0;
  while (position < text.size() && !pending.empty()) {
    std::uint64_t blanks = 0;
    while (position + blanks < text.size() && IsBlank(text[position + blanks])) ++blanks;
    position += blanks;
    pending.front().Grapheme().erase(0, blanks);
    if (position >= text.size()) break;

    const GraphemeToPinyinConverter::Result result = converter.ConvertGrapheme(text.substr(position));
    if (result.GetPinyin().empty()) {
      position += pending.front().Grapheme().size();
      pending.pop_front();
      continue;
    }
    std::string pinyin = result.GetPinyin();
    std::uint64_t rest = result.GetLength();
    position += rest;
    while (rest > 0 && !pending.empty()) {
      NoteUnit& unit = pending.front();
      const std::uint64_t size = unit.Grapheme().size();
      if (rest > size) {
        // A match running past this note leaves it one byte of the pinyin.
        std::string piece;
        if (pinyin.size() > 1) {
          piece = pinyin.substr(0, 1);
          pinyin.erase(0, 1);
        }
        unit.AddPinyinLyric(piece, size);
        rest -= size;
      } else {
        unit.AddPinyinLyric(pinyin, rest);
        pinyin.clear();
        rest = 0;
      }
      if (unit.Grapheme().empty()) pending.pop_front();
    }
  }
  pending.clear();
}

}  // namespace

GraphemeToPinyinConverter::Result GraphemeToPinyinConverter::ConvertGrapheme(const std::string& text) const {
  const PinyinTable::Result found = table_.Find(text);
  if (!found.IsValid()) return Result();
  return Result(found.GetPinyin(), found.GetLength());
}

bool GraphemeToPinyinConverter::Convert(const std::string& encoding, ConvertableIterator first,
                                        ConvertableIterator last) const {
  std::vector<std::unique_ptr<ConvertableWrapper>> wrappers;
  std::deque<NoteUnit> pending;
  for (ConvertableIterator it = first; it != last; ++it) {
    IConvertable& note = **it;
    std::string lyric = note.GetLyric();
    const unsigned char flags = AnalyzeScoreFlags(lyric, nullptr);
    CutBlanks(lyric);
    ConvertableWrapper& wrapper = *wrappers.emplace_back(std::make_unique<ConvertableWrapper>(note));
    if (lyric.empty()) {
      // Only flag marks, or nothing: the note takes part in no word and closes none.
      wrapper.SetLyric(RestoreScoreFlag(flags));
      continue;
    }
    pending.emplace_back(wrapper, std::move(lyric), flags);
    const ScoreSyllabic syllabic = note.GetSyllabic();
    if (!(syllabic == ScoreSyllabic::BEGIN || syllabic == ScoreSyllabic::MIDDLE)) ConvertWord(*this, pending);
  }
  // A word left open by the range's last note ends with the range.
  if (!pending.empty()) ConvertWord(*this, pending);

  std::vector<IConvertable*> notes;
  for (const std::unique_ptr<ConvertableWrapper>& wrapper : wrappers) {
    if (wrapper->GetLyric().empty()) wrapper->SetLyric(wrapper->GetNoteLyric());
    notes.push_back(wrapper.get());
  }
  return next_.Convert(encoding, notes.begin(), notes.end());
}

}  // namespace dwsinger2
