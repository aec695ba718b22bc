#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_vector_modifier.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

// Lets a list of modifiers rewrite each vector of its upstream, giving each frame its own phoneme
// context and state even when a read starts inside a phoneme. Its position is the upstream's.
// Neither the upstream, the timing getter nor the modifiers are owned.
class ParameterModifier : public IRandomAccessParameter<double> {
 public:
  ParameterModifier(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing)
      : upstream_(upstream), timing_(timing) {}
  ~ParameterModifier() override { Clear(); }

  // Throws std::invalid_argument for null. Modifiers run in the order pushed.
  void PushModifier(const IParameterVectorModifier* modifier);
  // Empties the modifier list and forgets the label.
  void Clear();

  // Closes first when open; keeps the label when the upstream opens.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

 private:
  void CloseMyself() { label_ = nullptr; }
  // Walks the states of the phoneme holding `frame` from its first frame and runs the modifiers over
  // its frames in [begin, end) (out's frame 0 being `begin`); returns where the walk stopped.
  std::size_t ModifyPhoneme(std::size_t frame, std::size_t begin, std::size_t end, IParameters<double>& out);

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  std::vector<const IParameterVectorModifier*> modifiers_;
  const ILabelWithTime* label_ = nullptr;  // null while closed
};

}  // namespace dwsinger2
