#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace dwsinger2 {

// The sung notes of a timed label file: per note its begin and end time, its phonemes in order,
// and whether a breath follows it.
class PhonemeSequence {
 public:
  // One note of the file (not the score's ScoreNote). Times are seconds, -1.0 when unset.
  class ScoreNote {
   public:
    virtual ~ScoreNote() = default;

    void Clear();
    void AddPhoneme(const std::string& phoneme) { phonemes_.push_back(phoneme); }
    // std::out_of_range beyond the phonemes.
    const std::string& GetPhoneme(size_t i) const;
    // Removes phoneme i; std::out_of_range beyond the phonemes.
    void ErasePhoneme(size_t i);
    size_t GetPhonemeNum() const { return phonemes_.size(); }

    double GetBeginTime() const { return begin_time_; }
    double GetEndTime() const { return end_time_; }
    bool HasBreath() const { return breath_; }
    void SetBeginTime(double seconds) { begin_time_ = seconds; }
    void SetEndTime(double seconds) { end_time_ = seconds; }
    void SetBreath(bool breath) { breath_ = breath; }

   private:
    std::vector<std::string> phonemes_;
    double begin_time_ = -1.0;
    double end_time_ = -1.0;
    bool breath_ = false;
  };

  PhonemeSequence() = default;
  virtual ~PhonemeSequence() = default;
  PhonemeSequence(const PhonemeSequence&) = delete;
  PhonemeSequence& operator=(const PhonemeSequence&) = delete;

  // Replaces the content with the notes of a file of lines "begin end label", times in units of
  // 100 ns (negative: unset), the label a phoneme or a full singing label. The phonemes of one note
  // either all carry the note's begin time, or follow a first line with unset begin times, the last
  // one carrying the end time. "br" first in a note marks a breath after the note before; last in a
  // note, a breath after it. False for an unreadable file, a line that is not three fields
  // separated by single blanks, lines that break the grouping, a note left open, a breath before
  // the first note or a note holding only breaths. StreamException for a full label without a
  // phoneme between "-" and "+" before "/A:". Notes read before a failure stay.
  bool Read(const std::string& path);
  void Clear() { notes_.clear(); }
  bool Empty() const { return notes_.empty(); }
  // std::out_of_range beyond the notes.
  const ScoreNote* GetNote(size_t i) const;
  size_t GetNoteNum() const { return notes_.size(); }

 private:
  bool AddLine(const std::string& line);
  bool MoveBreaths();

  std::vector<std::unique_ptr<ScoreNote>> notes_;
};

}  // namespace dwsinger2
