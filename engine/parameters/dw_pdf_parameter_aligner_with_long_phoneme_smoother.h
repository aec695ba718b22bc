#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/parameters/dw_vuv_threshold_setter.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_list.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// Expands a PDF stream to frames as PdfParameterAligner does and, inside a phoneme, replaces the steps
// between long states by a straight line: where two states both last at least the minimum long-state
// frames, with at most two short states between them, the frames from the centre of the first to the
// centre of the second are interpolated between the two states' vectors. On a multi-space stream only
// states whose voicing weight is above the threshold take part; on other streams only phonemes whose
// context matches the patterns. Neither the upstream, the timing getter nor the analyser is owned.
class PdfParameterAlignerWithLongPhonemeSmoother : public IRandomAccessParameter<double>, public IVuvThresholdSetter {
 public:
  static constexpr std::size_t DEFAULT_MIN_LONG_STATE_FRAMES = 20;

  // Which elements are smoothed, and which element holds the voicing weight (-1: none).
  struct SmoothingInfo {
    std::uint64_t begin_dimension = 0;
    std::uint64_t dimension_count = 0;  // cut at the vector's end
    std::int64_t msd_weight_index = -1;
  };

  PdfParameterAlignerWithLongPhonemeSmoother(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                                             std::size_t states, const LabelAnalyzer& analyzer,
                                             const SmoothingInfo& info);
  ~PdfParameterAlignerWithLongPhonemeSmoother() override { Clear(); }

  // Closes first when open.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  void SetVuvThreshold(double threshold) override { threshold_ = ClampVuvThreshold(threshold); }
  double GetVuvThreshold() const override { return threshold_; }
  // Walks every phoneme touched from its first frame, and on to the state that ends a ramp begun
  // inside the read, so any read gives the values of a read of the whole phoneme. Throws SynthesizerException when the upstream cannot be
  // sought to a phoneme or delivers fewer than S PDFs for it.
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

  // The comma-separated patterns that select phonemes on a stream without voicing. Blanks around a
  // piece are removed and empty pieces skipped; the first refused piece gives false, the pieces
  // before it stay.
  bool SetPatternsForNotMsdStream(const std::string& patterns);

  // Copies one vector into frames [from, to).
  static void CopyParameters(const double* vector, std::size_t from, std::size_t to, IParameters<double>& frames);
  // For a read of [start, start + count): copies the phoneme at the position, state by state, from the
  // position on, and advances the position past what was copied.
  void CopyPhonemeParameters(std::size_t start, std::size_t count, IParameters<double>& phoneme_buffer,
                             IParameters<double>& frames);
  // For a read of [start, start + count): the ramp from the anchor frame to the centre frame.
  void SmoothParameters(std::size_t start, std::size_t count, std::size_t anchor, std::size_t centre,
                        IParameters<double>& phoneme_buffer, IParameters<double>& frames);

  // Forgets the utterance and sets every setting back, the patterns included.
  void Clear();

  std::size_t min_long_state_frames = DEFAULT_MIN_LONG_STATE_FRAMES;

 private:
  void CloseMyself();
  void LoadPhoneme(std::size_t phoneme);

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  std::size_t states_;
  LabelPatternPool pool_;
  LabelPatternList patterns_;
  SmoothingInfo info_;
  double threshold_ = DEFAULT_VUV_THRESHOLD;
  GeneratedParameters<double> phoneme_buffer_;
  std::vector<double> slope_;
  const ILabelWithTime* label_ = nullptr;  // null while closed
  std::size_t position_ = 0;
};

}  // namespace dwsinger2
