#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/lyrics/dw_language_info.h"
#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// One syllable a note will receive: its phonemes and its language-dependent flags.
class ScoreSyllable {
 public:
  static constexpr unsigned long FIRST_IN_WORD_FLAG = 0x10;
  static constexpr unsigned long LAST_IN_WORD_FLAG = 0x20;

  ScoreSyllable() = default;
  ScoreSyllable(const ScoreSyllable&) = default;
  ScoreSyllable& operator=(const ScoreSyllable&) = default;
  virtual ~ScoreSyllable() = default;

  // Writes the syllable into `note` as one AddInfo call: each phoneme through `info`, all carrying
  // `score_flags`, and the flags as lower-case hexadecimal of at least two digits.
  void AddInfo(const ILanguageInfo& info, IConvertable& note, unsigned char score_flags) const;
  void Clear();
  // Takes the phoneme symbols of an analysed syllable and the decimal number at the start of its
  // "_lang_dependent_flag" attribute (0 when absent or not a number).
  void Set(const StructuredText::Syllable& syllable);

  std::vector<std::string> phonemes;
  unsigned long flags = 0;
};

// One word of the score, sung over one or more notes.
class ScoreWord {
 public:
  // One note of a word with the syllables it will receive.
  class ScoreNote {
   public:
    explicit ScoreNote(IConvertable* note = nullptr) : convertable(note) {}
    ScoreNote(const ScoreNote&) = default;
    ScoreNote& operator=(const ScoreNote&) = default;
    virtual ~ScoreNote() = default;

    // Reads the note's lyric without its score-flag markers and blanks, and takes its preset
    // pronunciation, if any, as its syllables. Always true.
    bool Analyze(const ILanguageInfo& info);
    void AddInfo(const ILanguageInfo& info) const;
    void SetFirstSyllableInWordFlag();
    void SetLastSyllableInWordFlag();
    void Clear();

    IConvertable* convertable;  // not owned
    std::string lyric;
    std::vector<ScoreSyllable> syllables;
    unsigned char score_flags = 0;
  };

  ScoreWord() = default;
  ScoreWord(const ScoreWord&) = default;
  ScoreWord& operator=(const ScoreWord&) = default;
  virtual ~ScoreWord() = default;

  void AddNote(IConvertable& note) { notes.emplace_back(&note); }
  // Analyses every note and joins their lyrics into `text`; marks the word when a breath follows it.
  // Always true.
  bool Analyze(const ILanguageInfo& info);
  // Appends copies of `other`'s notes; the text and the breath mark stay.
  void Append(const ScoreWord& other);
  void AddInfo(const ILanguageInfo& info) const;
  void Clear();

  // How many of `syllable_count` syllables each note gets, by the weight of its lyric; `counts` gets
  // one entry per note.
  void EstimateSyllableAssignment(const ILanguageInfo& info, size_t syllable_count, std::vector<size_t>& counts) const;
  // Spreads the analysed syllables of this word over its notes, holding a syllable over notes that
  // get none; notes with preset syllables keep them. False when the first of several notes gets
  // no syllable.
  bool ApplyAnalyzedResult(const ILanguageInfo& info, const std::vector<const StructuredText::Syllable*>& syllables);

  std::string text;
  std::vector<ScoreNote> notes;
  bool not_to_connect_to_next = false;
};

// The words of a run of notes, in score order.
class ScoreSentence {
 public:
  // Written after a word that must not be joined with the next one.
  inline static const std::string STR_NOT_TO_CONNECT_TO_NEXT = "/";

  ScoreSentence() = default;
  ScoreSentence(const ScoreSentence&) = delete;
  ScoreSentence& operator=(const ScoreSentence&) = delete;
  virtual ~ScoreSentence() = default;

  void PushBack(const ScoreWord& word) { words_.push_back(std::make_unique<ScoreWord>(word)); }
  // Throws std::out_of_range for an index not below Size().
  ScoreWord& Word(size_t index);
  const ScoreWord& Word(size_t index) const;
  size_t Size() const { return words_.size(); }
  // The words' texts separated by one blank, "/" directly after a word followed by a breath.
  std::string GetString() const;
  void AddInfo(const ILanguageInfo& info) const;
  void Clear() { words_.clear(); }

  // Matches the analysed words of `text` to the score words and gives each score word the syllables
  // of the analysed words that fell in it. False when a word cannot take its syllables.
  bool ApplyAnalyzedResult(const ILanguageInfo& info, const StructuredText& text);

 private:
  std::vector<std::unique_ptr<ScoreWord>> words_;
};

}  // namespace dwsinger2
