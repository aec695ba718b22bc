#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

// Writes the log F0 of the score note of each frame's phoneme into one dimension, bridging phonemes
// without a note by a straight line between the notes around them; the ends hold the nearest note.
// Neither the upstream nor the timing getter is owned.
class LabelLogF0Generator : public IRandomAccessParameter<double> {
 public:
  // ln 20 Hz and ln 20000 Hz: the range a note's log F0 is limited to.
  static constexpr double MIN_LOG_F0 = 2.995732273553991;
  static constexpr double MAX_LOG_F0 = 9.903487552536127;

  // The extractor names the note-name field ("A4", "Bb3") of a phoneme's context.
  LabelLogF0Generator(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                      const LabelContextExtractor& extractor, std::size_t dimension = 0);

  // The log F0 of a note name, or SYNTHESIZER_NO_DATA when it names no note. Only flats are known;
  // an octave that does not parse, or starts with "-", counts as octave 0.
  static double NoteLogF0(const std::string& note);

  // False when the extractor names no field or the upstream refuses the label.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Refused while closed; frames too narrow for the dimension throw SynthesizerException after the
  // upstream has been read.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

  // The note log F0 of each phoneme of the opened label.
  const std::vector<double>& GetNoteLogF0() const { return note_log_f0_; }

 private:
  // The note value at frame t, whose timing record is given, bridged over phonemes without a note.
  double ValueAt(std::size_t t, const ITimingInfoGetter::TimingInfo& record);

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  LabelContextExtractor extractor_;
  std::size_t dimension_;
  const ILabelWithTime* label_ = nullptr;
  std::vector<double> note_log_f0_;  // per phoneme
};

}  // namespace dwsinger2
