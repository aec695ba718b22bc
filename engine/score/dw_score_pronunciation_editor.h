#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/score/dw_phoneme_sequence.h"
#include "engine/score/dw_temporal_score.h"

namespace dwsinger2 {

class ICharRange;
class ScoreConverter;

// A recorded score whose notes are grouped into pronunciation units (a note and the notes tied to
// it) so that the pronunciations written into the lyrics in brackets, "ka[k,a]", can be removed, or
// filled in from the lyric converters, optionally following a given phoneme sequence. Replaying the
// editor gives the score with the edited lyrics.
class ScorePronunciationEditor : public TemporalScore {
 public:
  // One recorded note.
  class NotePronData : public TemporalScore::ITempData {
   public:
    explicit NotePronData(const ScoreNote& note) : note_(note) {}
    void Write(IScoreWritable& sink) const override { sink.AddNote(note_); }
    const ScoreNote& GetNote() const { return note_; }
    void SetLyric(const std::string& lyric) { note_.SetLyric(lyric); }
    void SetBreath(bool breath) { note_.SetBreathToNext(breath); }
    // Appends "[pronunciation]" to the lyric.
    void AddPronunciation(const std::string& pronunciation);
    // Strips the bracketed pronunciations from the lyric; false, lyric unchanged, for a "[" without
    // its "]".
    bool RemovePronunciation(const ICharRange* range);

   private:
    ScoreNote note_;
  };

  // One syllable a converter gave a unit.
  struct SyllableInfo {
    std::vector<ScorePhonemeInfo> phonemes;
    AnalysisLanguage language = AnalysisLanguage::UNKNOWN;
    std::string info;
  };

  // One pronunciation unit as the converters see it. Its times are seconds from the score's start.
  class NotePronConv : public IConvertable {
   public:
    NotePronConv(double begin_time, double end_time) : begin_time_(begin_time), end_time_(end_time) {}

    // Adds a note (not owned) and, for a sung note, its role, breath and lyric.
    void AddNotePronData(NotePronData& data);
    // Strips the written pronunciation and forgets it; false for a "[" without its "]".
    bool RemovePronunciation(const ICharRange* range);
    // Writes the converted syllables, in brackets, after the first note's lyric.
    // std::runtime_error for a unit without notes.
    void FixPronunciation(const ScoreConverter& converter);
    // Lays the phonemes of `given` over the converted ones, writes them like FixPronunciation and
    // gives the unit the given breath. False, nothing written, when either side has no phoneme.
    bool FixPronunciation(const ScoreConverter& converter, const PhonemeSequence::ScoreNote& given);
    // "k,a|N": syllables joined by "|", phonemes by ",", each vowel followed by its language's text
    // for the syllable's information read as a hexadecimal number.
    static std::string GetPronunciationStr(const std::vector<SyllableInfo>& syllables, const ScoreConverter& converter);

    double GetBeginTime() const { return begin_time_; }
    double GetEndTime() const { return end_time_; }
    void AddTime(double seconds) { end_time_ += seconds; }
    const std::vector<SyllableInfo>& GetSyllables() const { return syllables_; }

    // std::runtime_error for a unit without notes.
    bool IsRest() const override;
    bool IsConverted() const override { return converted_; }
    bool AnalyzePresetPronunciation(const ICharRange* range) override;
    std::string GetLyric() const override { return lyric_; }
    // The language of the only note that names one; UNKNOWN when none or several do.
    AnalysisLanguage GetLanguage() const override;
    ScoreSyllabic GetSyllabic() const override { return syllabic_; }
    bool HasBreathToNext() const override { return breath_; }
    const std::vector<std::vector<std::string>>& GetPresetPronunciation() const override { return preset_; }
    void AddInfo(const std::vector<ScorePhonemeInfo>& phonemes, AnalysisLanguage language,
                 const std::string& info) override;

   private:
    void CheckNotes(const char* message) const;
    // Replaces the converted phonemes by `given` along the best alignment of names.
    bool AlignTo(const std::vector<std::string>& given);

    std::vector<NotePronData*> notes_;
    bool converted_ = false;
    std::string collected_lyric_;
    std::string lyric_;
    bool breath_ = false;
    std::vector<std::vector<std::string>> preset_;
    std::vector<SyllableInfo> syllables_;
    ScoreSyllabic syllabic_ = ScoreSyllabic::SINGLE;
    double begin_time_ = -1.0;
    double end_time_ = -1.0;
  };

  ScorePronunciationEditor() = default;

  void SetEncoding(const std::string& encoding) override;
  void AddTempoMark(double tempo) override;
  // Records the note and adds it to the open unit when it continues a tie, else to a new one.
  void AddNote(const ScoreNote& note) override;
  // Forgets the encoding, the units and every recorded event; the tempo stays.
  void Clear() override;

  // Strips every written pronunciation from the recorded lyrics.
  void RemovePronunciation(const ScoreConverter& converter);
  // Writes the converters' pronunciation of every unit into its first lyric.
  void AddPronunciation(const ScoreConverter& converter);
  // The same, but a unit that begins with a note of `sequence` takes that note's phonemes and
  // breath. False when such a note ends elsewhere than the unit or cannot be laid over it; units
  // handled before keep their edits.
  bool AddPronunciation(const ScoreConverter& converter, const PhonemeSequence& sequence);

  const std::vector<std::unique_ptr<NotePronConv>>& GetUnits() const { return units_; }

 private:
  void Convert(const ScoreConverter& converter);

  std::string encoding_;
  std::vector<std::unique_ptr<NotePronConv>> units_;
  bool tie_ = false;
  double tempo_ = 100.0;
};

}  // namespace dwsinger2
