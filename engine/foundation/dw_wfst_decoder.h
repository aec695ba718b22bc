#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/foundation/dw_wfst_network.h"

namespace dwsinger2 {

// A beam search through a WfstNetwork that takes one input symbol at a time and keeps, per state, the best
// hypothesis under the chosen policy.
class WfstDecoder {
 public:
  static constexpr unsigned char MAXIMIZE_SCORE = 0;
  static constexpr unsigned char MINIMIZE_SCORE = 1;
  static constexpr unsigned long MAX_SEARCH_BAND_WIDTH = std::numeric_limits<unsigned long>::max();

  struct Hypothesis {
    // The states passed; the last one is the current state.
    std::vector<unsigned long long> states;
    // One output symbol per arc taken, epsilon included.
    std::vector<unsigned long long> outputs;
    double score = 0.0;
  };
  using HypothesisPointer = std::unique_ptr<Hypothesis>;

  // Spare hypotheses kept for reuse, so that decoding allocates only while the pool is empty.
  class HypothesisPool {
   public:
    virtual ~HypothesisPool() = default;
    // A spare hypothesis with empty sequences (their storage kept) and score 0, or a new one.
    HypothesisPointer Take();
    void GiveBack(HypothesisPointer hypothesis);
    void Clear() { spare_.clear(); }

   private:
    std::vector<HypothesisPointer> spare_;
  };

  // Builds the hypotheses of one step: at most one per network state, the best under the policy.
  class HypothesisAdder {
   public:
    explicit HypothesisAdder(HypothesisPool& pool) : pool_(pool) {}

    // Clears, sizes the table for states 0 to maxState and seeds state 0 with an empty path.
    void Initialize(unsigned char policy, unsigned long maxState);
    // Gives every hypothesis of the table back to the pool.
    void Clear();
    // Relaxes `arc` from `from`: the hypothesis of the arc's next state when it changed, else null.
    Hypothesis* Generate(const Hypothesis& from, const WfstArc& arc);
    // Runs the epsilon closure from the hypothesis of every state touched so far.
    void ExpandEpsArcs(const WfstNetwork& network);
    // Appends the hypotheses of the touched states, in the order they were first touched, to `list`.
    void MoveHypothesesTo(std::vector<HypothesisPointer>& list);

   private:
    void AddNextEpsHypothesis(const WfstNetwork& network, unsigned long long state);

    HypothesisPool& pool_;
    std::vector<HypothesisPointer> table_;
    unsigned char policy_ = MAXIMIZE_SCORE;
    std::vector<unsigned long long> touched_;
    // Per state: the epsilon arcs its hypothesis took in the closure being run.
    std::vector<unsigned long long> eps_steps_;
    // The closure's work: a state and the position of its next epsilon arc.
    std::vector<std::pair<unsigned long long, unsigned long>> eps_stack_;
  };

  explicit WfstDecoder(const WfstNetwork& network) : network_(network), adder_(pool_) {}
  WfstDecoder(const WfstDecoder&) = delete;
  WfstDecoder& operator=(const WfstDecoder&) = delete;
  virtual ~WfstDecoder() = default;

  void SetPolicy(unsigned char policy);
  void SetSearchBandWidth(unsigned long width);

  // Advances every hypothesis by one input symbol; true while at least one survives.
  bool Decode(unsigned long symbol);
  // Keeps the hypotheses in final states, with their final weights added, best first.
  bool Finish();
  unsigned long GetNumHypothesis() const { return hypotheses_.size(); }
  // The output symbols of hypothesis `index` without epsilon; returns its score.
  double GetResult(unsigned long index, std::vector<unsigned long>& outputs) const;

  // ClearHypothesis(), the settings back to their defaults and the pool emptied.
  void Clear();
  void ClearHypothesis();

 private:
  void AddNextHypothesis(unsigned long symbol, Hypothesis& h, HypothesisAdder& adder);
  void ExpandArcs(unsigned long symbol);
  void SortHypothesisList(std::vector<HypothesisPointer>& list) const;
  // Seeds the adder when the network has states.
  void Seed();

  const WfstNetwork& network_;
  std::vector<HypothesisPointer> hypotheses_;
  std::vector<HypothesisPointer> finished_;
  HypothesisPool pool_;
  HypothesisAdder adder_;
  unsigned char policy_ = MAXIMIZE_SCORE;
  unsigned long band_width_ = MAX_SEARCH_BAND_WIDTH;
};

}  // namespace dwsinger2
