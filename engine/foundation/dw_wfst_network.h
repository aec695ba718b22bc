#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

class IStringIdMapper;

// A weighted finite-state transducer over symbol ids (0 is epsilon). States are numbered from 0, the start
// state; the arcs of one state are a contiguous run of the arc arrays, sorted by input symbol.
class WfstNetwork : public IStreamReadable, public IStreamWritable {
 public:
  // Written for epsilon by writers of network text.
  static const std::string EPS_STR;
  // Read as epsilon by the text loader.
  static const std::vector<std::string> EPS_STR_LIST;

  void Clear();

  // Clear(), then LoadAdditionallyFromAsciiStream().
  bool LoadFromAsciiStream(IInputStream& in, IStringIdMapper& inputSymbols, IStringIdMapper& outputSymbols,
                           bool flag);
  // Adds the network text to what the network holds. A line of 1 or 2 fields is a final state and its weight,
  // a line of 4 or 5 fields an arc: source, next state, input, output, weight. Any other line, or an arc of a
  // state before the last one of an earlier load, clears the whole network and gives false. `flag` is unused.
  bool LoadAdditionallyFromAsciiStream(IInputStream& in, IStringIdMapper& inputSymbols,
                                       IStringIdMapper& outputSymbols, bool flag);

  bool IsFinalState(unsigned long long state) const;
  // 0.0 for a state that is not final.
  double GetFinalWeight(unsigned long long state) const;

  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

  unsigned long long GetNumStates() const { return first_arc_.size(); }
  unsigned long long GetNumArcs() const { return input_.size(); }
  unsigned long long GetNumFinalStates() const { return final_state_.size(); }

 private:
  friend class WfstArc;
  friend class WfstArcList;

  // Refuses a network read from a stream whose arrays could send a look-up outside them.
  void CheckStructure() const;
  // Appends states without arcs until `state` exists.
  void AddStatesUpTo(unsigned long long state);
  // Orders the final states for binary search; of two entries for one state the first stays.
  void SortFinalStates();

  std::vector<unsigned long long> first_arc_;
  std::vector<unsigned int> arc_count_;
  std::vector<unsigned long long> input_;
  std::vector<unsigned long long> output_;
  std::vector<unsigned long long> next_state_;
  std::vector<double> weight_;
  std::vector<unsigned long long> final_state_;
  std::vector<double> final_weight_;
};

// One arc of a network.
class WfstArc {
 public:
  WfstArc(const WfstNetwork& network, unsigned long long index) : network_(network), index_(index) {}
  virtual ~WfstArc() = default;

  unsigned long long GetInput() const { return network_.input_[index_]; }
  unsigned long long GetOutput() const { return network_.output_[index_]; }
  unsigned long long GetNextState() const { return network_.next_state_[index_]; }
  double GetWeight() const { return network_.weight_[index_]; }

 private:
  const WfstNetwork& network_;
  unsigned long long index_;
};

// The arcs of one state; positions count from the state's first arc.
class WfstArcList {
 public:
  // Throws std::out_of_range for a state the network does not have.
  WfstArcList(const WfstNetwork& network, unsigned long long state);
  virtual ~WfstArcList() = default;

  unsigned long GetSize() const { return count_; }
  // Throws std::out_of_range for a position at or beyond GetSize().
  WfstArc GetArc(unsigned long position) const;

  // The first position whose input is not smaller than `symbol`, or GetSize(). For epsilon the result is 0
  // when the state has epsilon arcs and GetSize() when it has none.
  unsigned long GetLowerBound(unsigned long symbol) const;
  // The first position whose input is greater than `symbol`, or GetSize(); epsilon as for GetLowerBound.
  unsigned long GetUpperBound(unsigned long symbol) const;
  // The same within positions first to end - 1; the epsilon rule then gives first or end.
  unsigned long GetLowerBound(unsigned long first, unsigned long end, unsigned long symbol) const;
  unsigned long GetUpperBound(unsigned long first, unsigned long end, unsigned long symbol) const;

 private:
  const WfstNetwork& network_;
  unsigned long long first_;
  unsigned long count_;
};

// The record in which the text loader collects arcs before ordering them.
struct SortableArc {
  unsigned long long source = 0;
  unsigned long long next = 0;
  unsigned long long input = 0;
  unsigned long long output = 0;
  double weight = 0.0;
};

// True for the four epsilon texts of WfstNetwork::EPS_STR_LIST.
bool IsEpsilonStr(const std::string& s);
// Replaces a text of exactly "0x" and two hex digits by the one byte of that value.
void ConvertHexToChar(std::string& s);
// Orders by source state, input, next state, output, then weight.
bool CompareArcs(const SortableArc& a, const SortableArc& b);

}  // namespace dwsinger2
