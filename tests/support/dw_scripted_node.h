#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwtest {

// One Read as the node saw it: its position and the frames asked for.
struct NodeRead {
  std::size_t start;
  std::size_t count;
  bool operator==(const NodeRead&) const = default;
};

// A parameter node whose frame values come from a function, ending at a set frame. It logs its seeks
// (the positions sought) and reads, and can misbehave on request, to prove how readers use their
// upstream.
template <typename T>
class ScriptedNode : public dwsinger2::IRandomAccessParameter<T> {
 public:
  using ValueFunction = std::function<T(std::size_t frame, std::size_t dimension)>;

  ScriptedNode(std::size_t dimensions, std::size_t end, ValueFunction values)
      : dimensions_(dimensions), end_(end), values_(std::move(values)) {}

  // Answers every later seek with the position sought + 1 (the node still moves to the right frame).
  ScriptedNode& AnswerSeeksWrongly(bool wrong = true) { wrong_seeks_ = wrong; return *this; }
  // Delivers at most k frames per read.
  ScriptedNode& MaxPerRead(std::size_t k) { max_per_read_ = k; return *this; }
  // Throws a SynthesizerException on the n-th read (counted from 1, over the node's life).
  ScriptedNode& ThrowOnRead(std::size_t n) { throw_on_read_ = n; return *this; }
  // Delivers nothing on the n-th read (counted as above), like a stream whose frames are not ready yet.
  ScriptedNode& StallOnRead(std::size_t n) { stall_on_read_ = n; return *this; }
  // Makes Open answer false.
  ScriptedNode& RefuseOpen(bool refuse = true) { refuse_open_ = refuse; return *this; }
  // Stops or resumes logging, for long measured runs.
  ScriptedNode& KeepLog(bool keep) { keep_log_ = keep; return *this; }
  // Room for this many log entries, so that logging allocates nothing in a measured loop.
  ScriptedNode& ReserveLog(std::size_t entries) {
    seeks_.reserve(entries);
    reads_.reserve(entries);
    return *this;
  }

  bool Open(const dwsinger2::ILabelWithTime& label) override {
    ++opens_;
    position_ = 0;
    if (refuse_open_) return false;
    label_ = &label;
    return true;
  }

  void Close() override {
    ++closes_;
    label_ = nullptr;
  }

  std::size_t Read(std::size_t frames, dwsinger2::IParameters<T>& out) override {
    if (keep_log_) reads_.push_back({position_, frames});
    if (++read_calls_ == throw_on_read_) throw dwsinger2::SynthesizerException("ScriptedNode::Read() scripted failure");
    if (read_calls_ == stall_on_read_) return 0;
    if (out.GetParameterVectorLength() != dimensions_)
      throw dwsinger2::SynthesizerException("ScriptedNode::Read() Vector length is wrong.");
    const std::size_t left = position_ < end_ ? end_ - position_ : 0;
    const std::size_t count = std::min({frames, left, max_per_read_});
    for (std::size_t i = 0; i < count; ++i) {
      T* vector = out.FrameParameterVector(i);
      for (std::size_t d = 0; d < dimensions_; ++d) vector[d] = values_(position_ + i, d);
    }
    position_ += count;
    return count;
  }

  std::size_t Seek(int offset, std::ios_base::seekdir direction) override {
    position_ = dwsinger2::CalculateNewPosition(position_, offset, direction);
    if (keep_log_) seeks_.push_back(position_);
    return wrong_seeks_ ? position_ + 1 : position_;
  }

  std::size_t GetPosition() override { return position_; }

  const std::vector<std::size_t>& Seeks() const { return seeks_; }
  const std::vector<NodeRead>& Reads() const { return reads_; }
  // Empties the logs, keeping their room.
  void ClearLog() {
    seeks_.clear();
    reads_.clear();
  }
  std::size_t Opens() const { return opens_; }
  std::size_t Closes() const { return closes_; }
  // The label of the last successful Open, null when closed.
  const dwsinger2::ILabelWithTime* OpenLabel() const { return label_; }
  std::size_t GetDimensions() const { return dimensions_; }
  T Value(std::size_t frame, std::size_t dimension) const { return values_(frame, dimension); }

 private:
  std::size_t dimensions_;
  std::size_t end_;
  ValueFunction values_;
  std::size_t position_ = 0;
  bool wrong_seeks_ = false;
  std::size_t max_per_read_ = static_cast<std::size_t>(-1);
  std::size_t throw_on_read_ = 0;
  std::size_t stall_on_read_ = 0;
  std::size_t read_calls_ = 0;
  bool refuse_open_ = false;
  std::size_t opens_ = 0;
  std::size_t closes_ = 0;
  const dwsinger2::ILabelWithTime* label_ = nullptr;
  bool keep_log_ = true;
  std::vector<std::size_t> seeks_;
  std::vector<NodeRead> reads_;
};

// A double stream of D values per frame: frame f, dimension d holds f * 1000 + d unless a value
// function is given (for example to place SYNTHESIZER_NO_DATA frames).
class RampNode : public ScriptedNode<double> {
 public:
  static double Ramp(std::size_t frame, std::size_t dimension) { return frame * 1000.0 + dimension; }

  RampNode(std::size_t dimensions, std::size_t end) : ScriptedNode(dimensions, end, &RampNode::Ramp) {}
  RampNode(std::size_t dimensions, std::size_t end, ValueFunction values)
      : ScriptedNode(dimensions, end, std::move(values)) {}
};

// A stream serving fixed rows, one per frame; all rows have the first row's length.
template <typename T>
class RowTableNode : public ScriptedNode<T> {
 public:
  explicit RowTableNode(std::vector<std::vector<T>> rows)
      : ScriptedNode<T>(rows.empty() ? 0 : rows.front().size(), rows.size(),
                        [rows](std::size_t frame, std::size_t dimension) { return rows.at(frame).at(dimension); }) {}
};

// Boundary streams.
using TableNode = RowTableNode<unsigned long>;
// Per-phoneme model outputs such as duration means and variances.
using DoubleTableNode = RowTableNode<double>;

}  // namespace dwtest
