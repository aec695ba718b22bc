/*
 * Turns a timed label file into sung notes, taking one line at a time and grouping phonemes by
 * their times. A line joins the newest note while that note is open, meaning its end time is
 * negative, or when it repeats that note's begin time; otherwise it has to start a new note.
 * Breath phonemes are grouped like ordinary ones and become flags in a second pass, which runs
 * only after the whole file has been accepted.
 */
#include "engine/score/dw_phoneme_sequence.h"

#include <stdexcept>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/score/dw_score_phoneme_labeler.h"

namespace dwsinger2 {
namespace {

constexpr double SECONDS_PER_UNIT = 0.0000001;
const char* const FULL_LABEL_MARK = "/A:";

// Splits at every blank; adjacent blanks give empty pieces.
std::vector<std::string> SplitAtBlanks(const std::string& line) {
  // Starting with one piece means that "0  5 a", with two blanks after the zero, gives four
  // pieces, which AddLine refuses.
  std::vector<std::string> pieces(1);
  for (char ch : line) {
    if (IsBlank(ch)) {
      pieces.emplace_back();
    } else {
      pieces.back() += ch;
    }
  }
  return pieces;
}

// Folds every negative time into exactly -1.0, the unset value; 5000000 units become 0.5 seconds.
double ReadTime(const std::string& piece) {
  const double seconds = FromStr<double>(piece) * SECONDS_PER_UNIT;
  return seconds < 0.0 ? -1.0 : seconds;
}

// The current phoneme of a full singing label, or the label itself when it is a monophone.
std::string ToMonophone(const std::string& label) {
  // In "a-k+i/A:1" the marks "-" and "+" stand at 1 and 3, so the result is "k".
  const size_t full_mark = label.find(FULL_LABEL_MARK);
  if (full_mark == std::string::npos) return label;
  const size_t left = label.find('-');
  const size_t right = left == std::string::npos ? std::string::npos : label.find('+', left + 1);
  if (right == std::string::npos || right > full_mark || right == left + 1) {
    throw StreamException("PhonemeSequence full2mono() Failed to convert full label to mono label");
  }
  return label.substr(left + 1, right - left - 1);
}

}  // namespace

void PhonemeSequence::ScoreNote::Clear() {
  phonemes_.clear();
  begin_time_ = -1.0;
  end_time_ = -1.0;
  breath_ = false;
}

const std::string& PhonemeSequence::ScoreNote::GetPhoneme(size_t i) const {
  if (i >= phonemes_.size()) throw std::out_of_range("PhonemeSequence::ScoreNote::GetPhoneme() index is out of range.");
  return phonemes_[i];
}

void PhonemeSequence::ScoreNote::ErasePhoneme(size_t i) {
  if (i >= phonemes_.size()) {
    throw std::out_of_range("PhonemeSequence::ScoreNote::erasePhoneme() index is out of range.");
  }
  phonemes_.erase(phonemes_.begin() + static_cast<std::ptrdiff_t>(i));
}

const PhonemeSequence::ScoreNote* PhonemeSequence::GetNote(size_t i) const {
  if (i >= notes_.size()) throw std::out_of_range("PhonemeSequence::GetNote() index is out of range.");
  return notes_[i].get();
}

bool PhonemeSequence::Read(const std::string& path) {
  Clear();
  InputFile file(path, InputFile::TYPE_NONE);
  if (!file.IsValid()) return false;
  for (std::string line; file.ReadLine(line);) {
    CutBlanks(line);
    if (line.empty()) continue;
    if (!AddLine(line)) return false;
  }
  // AddLine refuses to begin a note while another is open, so only the last note can still lack an
  // end here.
  if (!notes_.empty() && notes_.back()->GetEndTime() < 0.0) return false;
  return MoveBreaths();
}

bool PhonemeSequence::AddLine(const std::string& line) {
  const std::vector<std::string> pieces = SplitAtBlanks(line);
  if (pieces.size() != 3) return false;
  double begin = ReadTime(pieces[0]);
  const double end = ReadTime(pieces[1]);
  const std::string phoneme = ToMonophone(pieces[2]);

  ScoreNote* last = notes_.empty() ? nullptr : notes_.back().get();
  // Reopening the note sends the line into the joining path below: after "0 5000000 k", the line
  // "0 5000000 a" adds a second phoneme and sets the end to 0.5 again.
  if (last != nullptr && begin == last->GetBeginTime()) {
    last->SetEndTime(-1.0);
    begin = -1.0;
  }
  if (begin >= 0.0) {
    if (last != nullptr && last->GetEndTime() < 0.0) return false;
    notes_.push_back(std::make_unique<ScoreNote>());
    last = notes_.back().get();
    last->SetBeginTime(begin);
  } else if (last == nullptr || last->GetEndTime() >= 0.0) {
    return false;
  }
  last->AddPhoneme(phoneme);
  last->SetEndTime(end);
  return true;
}

bool PhonemeSequence::MoveBreaths() {
  const std::string& breath = ScorePhonemeLabeler::BREATH_PHONEME;
  for (size_t i = 0; i < notes_.size(); ++i) {
    ScoreNote& note = *notes_[i];
    // Phoneme 0 exists because AddLine gives every new note a phoneme at once.
    if (note.GetPhoneme(0) == breath) {
      if (i == 0) return false;
      notes_[i - 1]->SetBreath(true);
      note.ErasePhoneme(0);
    }
    // Has to come before the next step: with no phonemes left, the count minus one would wrap to a
    // huge index and GetPhoneme would throw.
    if (note.GetPhonemeNum() == 0) return false;
    if (note.GetPhoneme(note.GetPhonemeNum() - 1) == breath) {
      note.SetBreath(true);
      note.ErasePhoneme(note.GetPhonemeNum() - 1);
      // A note of two breaths has nothing left to sing either.
      if (note.GetPhonemeNum() == 0) return false;
    }
  }
  return true;
}

}  // namespace dwsinger2
