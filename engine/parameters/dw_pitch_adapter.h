#pragma once

#include <cstddef>
#include <ios>
#include <optional>
#include <string>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

// Turns log F0 that a voice models relative to the note into absolute log F0: adds the log frequency
// of each phoneme's note to one element of every vector. Note names carry a signed octave ("C-1").
// Neither the upstream nor the timing getter is owned.
class PitchAdapter : public IRandomAccessParameter<double> {
 public:
  // `note` names the note-name field; `element_index` is the element that gets the note added.
  PitchAdapter(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing, const LabelContextExtractor& note,
               std::size_t element_index);

  // The note number of a name, pitch class + 12 × octave (C0 = 0, A4 = 57); an octave that does not
  // parse counts as 0. None for a name without a pitch class.
  static std::optional<double> NoteNumber(const std::string& name);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Forgets the label without closing the upstream.
  void CloseMyself() { label_ = nullptr; }
  // Throws SynthesizerException while closed. Undefined values stay; note number -1 adds nothing; a
  // position without a timing record ends the walk, leaving the rest of the read unchanged.
  std::size_t Read(std::size_t count, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

 private:
  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  LabelContextExtractor note_;
  std::size_t element_index_;
  const ILabelWithTime* label_ = nullptr;
};

}  // namespace dwsinger2
