/*
 * Reads frames from the upstream, then overwrites chosen dimensions of each with the compiler's
 * answers. Open must succeed before Read, and the label has to outlive its use because just its
 * address is kept. Read checks the vector length, lets the upstream fill the frames, and calls
 * CompileFrame for each, directly or in pieces on the pool. Dimensions outside the ranges keep the
 * upstream's values.
 */
#include "engine/synthesis/neural/dw_dnn_label_converter.h"

#include <algorithm>
#include <string>

#include "engine/foundation/dw_parallel_pieces.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {
namespace {

// Frames one piece of a shared-out read compiles: enough that a piece outweighs handing it out.
constexpr std::size_t FRAMES_PER_PIECE = 16;

}  // namespace

bool DnnLabelConverter::Open(const ILabelWithTime& label) {
  // Closing first means a failed open leaves no earlier label in use.
  CloseMyself();
  const bool opened = upstream_.Open(label);
  if (opened) label_ = &label;
  return opened;
}

void DnnLabelConverter::Clear() {
  CloseMyself();
  ranges_.clear();
}

std::size_t DnnLabelConverter::WrittenLength() const {
  const std::size_t dimensions = compiler_.GetNumDimensions();
  if (ranges_.empty()) return dimensions;
  std::size_t length = 0;
  for (const auto& [begin, end] : ranges_) {
    // With 12 dimensions, the ranges 0 to 5 and 8 to 20 give 12, since the compiler clamps the end
    // likewise; a range from 15 to 20 writes nothing and is skipped.
    const std::size_t stop = std::min(end, dimensions);
    if (begin < stop) length = std::max(length, stop);
  }
  return length;
}

std::size_t DnnLabelConverter::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("Failed to seek. Label compiler is not opened.");
  if (frames == 0) return 0;
  // The compiler writes dimension i at index i: a voice whose questions outnumber the graph's vector would
  // write past every frame.
  const std::size_t written = WrittenLength();
  if (written > out.GetParameterVectorLength()) {
    throw SynthesizerException("DnnLabelConverter::Read() Dimension " + std::to_string(written - 1) +
                               " lies past the vector length " + std::to_string(out.GetParameterVectorLength()) +
                               ".");
  }
  // Taken before the read moves the position, as timing records are looked up by absolute frame.
  const std::size_t start = upstream_.GetPosition();
  const std::size_t read = upstream_.Read(frames, out);
  if (pool_ == nullptr || read < 2 * FRAMES_PER_PIECE) {
    for (std::size_t k = 0; k < read; ++k) {
      if (!CompileFrame(timing_.GetTimingInfo(start + k), out.FrameParameterVector(k))) {
        // If start is 100 and frame 3 fails, the upstream goes back to 103 and 3 is returned, so
        // the next read begins at the failed frame.
        upstream_.Seek(static_cast<int>(start + k), std::ios_base::beg);
        return k;
      }
    }
    return read;
  }
  // Records are copied here: a getter need not answer from several threads, and a later call may move them.
  timings_.resize(read);
  // One byte per frame lets workers write their flags without sharing an element; the packed bits
  // of vector<bool> would race.
  compiled_.assign(read, 0);
  for (std::size_t k = 0; k < read; ++k) timings_[k] = timing_.GetTimingInfo(start + k);
  // Rounds up: 40 frames make 3 pieces, the last covering frames 32 to 39.
  RunPieces(pool_, (read + FRAMES_PER_PIECE - 1) / FRAMES_PER_PIECE, [&](std::size_t piece) {
    const std::size_t end = std::min(read, (piece + 1) * FRAMES_PER_PIECE);
    for (std::size_t k = piece * FRAMES_PER_PIECE; k < end; ++k) {
      compiled_[k] = CompileFrame(timings_[k], out.FrameParameterVector(k)) ? 1 : 0;
    }
  });
  // Scanning in frame order reports the earliest failure, whichever piece finished first, though
  // later frames may already hold compiled values.
  for (std::size_t k = 0; k < read; ++k) {
    if (compiled_[k] == 0) {
      upstream_.Seek(static_cast<int>(start + k), std::ios_base::beg);
      return k;
    }
  }
  return read;
}

bool DnnLabelConverter::CompileFrame(const ITimingInfoGetter::TimingInfo& timing, double* vector) const {
  // Checked first because the phoneme of an invalid record must not be used to look up a context.
  if (!timing.IsValid()) return false;
  const AnalyzedContext& context = label_->GetContext(timing.phoneme);
  if (ranges_.empty()) {
    return compiler_.Compile(context, timing, vector, 0, compiler_.GetNumDimensions()) == StatusCode::CODE_SUCCESS;
  }
  for (const auto& [begin, end] : ranges_) {
    if (!(compiler_.Compile(context, timing, vector, begin, end) == StatusCode::CODE_SUCCESS)) return false;
  }
  return true;
}

}  // namespace dwsinger2
