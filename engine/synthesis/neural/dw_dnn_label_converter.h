#pragma once

#include <cstddef>
#include <ios>
#include <utility>
#include <vector>

#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"

namespace dwsinger2 {

// Passes its upstream's frames through and writes the label compiler's answers for each frame's phoneme
// context and timing into chosen index ranges of the frame vector. Its position is the upstream's.
// Neither the compiler, the upstream nor the timing getter is owned. With a pool, the frames of one read are
// compiled side by side on the pool's shared workers; the timing records are taken first, on the reader's thread.
class DnnLabelConverter : public IRandomAccessParameter<double> {
 public:
  DnnLabelConverter(const DnnLabelCompiler& compiler, IRandomAccessParameter<double>& upstream,
                    ITimingInfoGetter& timing)
      : compiler_(compiler), upstream_(upstream), timing_(timing) {}

  // Dimensions begin <= i < end; without any range every dimension is written.
  void AddIndexRange(std::size_t begin, std::size_t end) { ranges_.emplace_back(begin, end); }
  // The pool a read's frames share out on (not owned; null: one after another on the reader's thread).
  void SetPool(TaskManager* pool) { pool_ = pool; }

  // Opens the upstream and keeps the label when it opens.
  bool Open(const ILabelWithTime& label) override;
  // Forgets the label; the upstream stays open.
  void Close() override { CloseMyself(); }
  // Stops at the first frame without a valid timing record or whose compilation fails, leaving the upstream
  // at that frame.
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

  // Forgets the label and the index ranges.
  void Clear();
  void CloseMyself() { label_ = nullptr; }

 private:
  // One past the highest dimension a read writes.
  std::size_t WrittenLength() const;
  // Writes the compiler's answers for one frame; false when its record is invalid or a question refuses.
  bool CompileFrame(const ITimingInfoGetter::TimingInfo& timing, double* vector) const;

  const DnnLabelCompiler& compiler_;
  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  const ILabelWithTime* label_ = nullptr;  // null while closed
  std::vector<std::pair<std::size_t, std::size_t>> ranges_;
  TaskManager* pool_ = nullptr;
  // Per frame of a read shared out: its timing record and whether it compiled.
  std::vector<ITimingInfoGetter::TimingInfo> timings_;
  std::vector<unsigned char> compiled_;
};

}  // namespace dwsinger2
