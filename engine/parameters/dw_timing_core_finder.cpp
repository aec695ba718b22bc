/*
 * Rewrites the phoneme ends of a label so that note onsets fall on the best-scored phonemes, then
 * hands the result to the inner generator. Open reads all scores in one go and closes their stream
 * before the inner generator starts. The rewritten label is kept until Close.
 */
#include "engine/parameters/dw_timing_core_finder.h"

#include <algorithm>
#include <limits>

#include "engine/parameters/dw_generated_parameters.h"

namespace dwsinger2 {

namespace {

// Ends, in `modified`, the phoneme before each note's best-scored phoneme on the note's onset.
void MoveOnsetsToCores(const ILabelWithTime& label, const GeneratedParameters<double>& scores,
                       LabelWithModifiedTime& modified) {
  const std::size_t phonemes = label.GetNumPhonemes();
  double best = std::numeric_limits<double>::lowest();
  std::size_t core = 0;
  double previous_end = 0;
  for (std::size_t i = 0; i < phonemes; ++i) {
    const bool starts_note = label.GetBeginTime(i) > 0;
    // A note's first phoneme beats any score below the smallest negative one.
    const double against = starts_note ? -std::numeric_limits<double>::min() : best;
    const double score = scores.FrameParameterVector(i)[0];
    // Scores -3, -1, 0.2 within a note after the first make the third phoneme the core; -3, -1
    // keep the first. The strict comparison settles ties.
    if (score > against || starts_note) core = i;
    best = std::max(score, against);
    if (i + 1 == phonemes || label.GetEndTime(i) > 0) {
      // The end of the previous note serves as this note's onset. A core at phoneme 0 has no
      // phoneme before it to end there.
      if (core > 0) modified.SetEndTime(core - 1, previous_end);
      previous_end = label.GetEndTime(i);
    }
  }
  modified.SetEndTime(phonemes - 1, previous_end);
}

}  // namespace

bool TimingCoreFinder::Open(const ILabelWithTime& label) {
  if (modified_ != nullptr) Close();
  auto modified = std::make_unique<LabelWithModifiedTime>(label);
  const std::size_t phonemes = label.GetNumPhonemes();
  if (phonemes > 0) {
    if (!scores_.Open(label)) return false;
    GeneratedParameters<double> scores(phonemes, 2);
    const std::size_t read = scores_.Read(phonemes, scores);
    scores_.Close();
    if (read < phonemes) return false;
    MoveOnsetsToCores(label, scores, *modified);
  }
  if (!inner_.Open(*modified)) return false;
  // Moving the pointer leaves the label at the same address, so the reference given to the inner
  // generator stays valid.
  modified_ = std::move(modified);
  return true;
}

void TimingCoreFinder::Close() {
  scores_.Close();
  // The inner generator is closed before the label it was opened with is destroyed.
  inner_.Close();
  modified_.reset();
}

}  // namespace dwsinger2
