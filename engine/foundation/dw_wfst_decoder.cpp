/*
 * Runs a beam search over a weighted transducer, one input symbol per Decode call. Each step
 * follows the matching arcs of the live hypotheses into the adder's per-state table, closes the
 * table over epsilon arcs, moves the winners back to the list and cuts that to the band width.
 * Finish turns the list into the ranked result that GetResult reads. Hypothesis objects circulate
 * between list, table and a shared pool, so one may be given back only when its path is no longer
 * read. The network is held by reference and must outlive the decoder.
 */
#include "engine/foundation/dw_wfst_decoder.h"

#include <algorithm>
#include <stdexcept>

#include "engine/foundation/dw_string_id_mapper.h"

namespace dwsinger2 {

namespace {

bool AccendingSortFunction(const WfstDecoder::HypothesisPointer& a, const WfstDecoder::HypothesisPointer& b) {
  return a->score < b->score;
}

bool DescendingSortFunction(const WfstDecoder::HypothesisPointer& a, const WfstDecoder::HypothesisPointer& b) {
  return a->score > b->score;
}

}  // namespace

WfstDecoder::HypothesisPointer WfstDecoder::HypothesisPool::Take() {
  if (spare_.empty()) return std::make_unique<Hypothesis>();
  HypothesisPointer h = std::move(spare_.back());
  spare_.pop_back();
  h->states.clear();
  h->outputs.clear();
  h->score = 0.0;
  return h;
}

void WfstDecoder::HypothesisPool::GiveBack(HypothesisPointer hypothesis) {
  spare_.push_back(std::move(hypothesis));
}

// touched_ names the filled slots, so clearing costs as much as the step used, not as much as the
// network has states.
void WfstDecoder::HypothesisAdder::Clear() {
  for (const unsigned long long state : touched_) pool_.GiveBack(std::move(table_[state]));
  touched_.clear();
}

void WfstDecoder::HypothesisAdder::Initialize(unsigned char policy, unsigned long maxState) {
  // Must come before the resize: touched_ holds indices into the old table, which may be larger
  // than the new one.
  Clear();
  table_.resize(maxState + 1);
  eps_steps_.assign(maxState + 1, 0);
  policy_ = policy;
  HypothesisPointer start = pool_.Take();
  start->states.push_back(0);
  // The epsilon entry keeps outputs as long as states; GetResult filters it out.
  start->outputs.push_back(IStringIdMapper::INVALID_ID);
  table_[0] = std::move(start);
  touched_.push_back(0);
}

WfstDecoder::Hypothesis* WfstDecoder::HypothesisAdder::Generate(const Hypothesis& from, const WfstArc& arc) {
  const double score = from.score + arc.GetWeight();
  const unsigned long long target = arc.GetNextState();
  HypothesisPointer& slot = table_[target];
  if (slot) {
    // The comparison is strict, so on a tie the path found first stays. This also ends an epsilon
    // cycle of weight 0, which comes back with an equal score.
    const bool better = policy_ == MINIMIZE_SCORE ? score < slot->score : score > slot->score;
    if (!better) return nullptr;
  } else {
    slot = pool_.Take();
    touched_.push_back(target);
  }
  // An epsilon arc leading back to its own state relaxes the slot from itself; the path is already
  // in place and only grows by one step.
  if (slot.get() != &from) {
    slot->states = from.states;
    slot->outputs = from.outputs;
  }
  slot->states.push_back(target);
  slot->outputs.push_back(arc.GetOutput());
  slot->score = score;
  return slot.get();
}

void WfstDecoder::HypothesisAdder::ExpandEpsArcs(const WfstNetwork& network) {
  const unsigned long long started = touched_.size();
  // All counters are reset before the first closure runs, since the closure of one state may
  // improve another started state and set its counter.
  for (unsigned long long i = 0; i < started; ++i) eps_steps_[touched_[i]] = 0;
  // States first reached during the closure are appended to touched_ but lie beyond `started`; the
  // stack has already expanded them.
  for (unsigned long long i = 0; i < started; ++i) AddNextEpsHypothesis(network, touched_[i]);
}

void WfstDecoder::HypothesisAdder::AddNextEpsHypothesis(const WfstNetwork& network, unsigned long long state) {
  // Depth first over epsilon arcs, as a recursion would go, with the frames kept on eps_stack_.
  eps_stack_.clear();
  eps_stack_.emplace_back(state, WfstArcList(network, state).GetLowerBound(IStringIdMapper::INVALID_ID));
  while (!eps_stack_.empty()) {
    auto& [current, position] = eps_stack_.back();
    const WfstArcList arcs(network, current);
    if (position >= arcs.GetSize() || arcs.GetArc(position).GetInput() != IStringIdMapper::INVALID_ID) {
      eps_stack_.pop_back();
      continue;
    }
    // The position advances inside the stack frame, so the frame resumes at the following arc once
    // the states pushed above it are done. The later emplace_back may move the frames, after which
    // these references must not be used.
    const WfstArc arc = arcs.GetArc(position++);
    const unsigned long long source = current;
    // The slot is read afresh for each arc, because a deeper state may have improved the path of
    // `source` meanwhile.
    if (Generate(*table_[source], arc) == nullptr) continue;
    // Without a cycle that keeps improving the score, a hypothesis never passes one state twice in a
    // closure; more epsilon steps than there are states mean such a cycle, which would never end.
    const unsigned long long next = arc.GetNextState();
    eps_steps_[next] = eps_steps_[source] + 1;
    if (eps_steps_[next] >= table_.size())
      throw std::runtime_error("WfstDecoder::Decode() An epsilon cycle through state " + std::to_string(next) +
                               " improves the score without end.");
    eps_stack_.emplace_back(next, WfstArcList(network, next).GetLowerBound(IStringIdMapper::INVALID_ID));
  }
}

void WfstDecoder::HypothesisAdder::MoveHypothesesTo(std::vector<HypothesisPointer>& list) {
  // Leftovers of the list go back to the pool first, so the list ends up holding the table's
  // hypotheses alone.
  for (HypothesisPointer& h : list) pool_.GiveBack(std::move(h));
  list.clear();
  for (const unsigned long long state : touched_) list.push_back(std::move(table_[state]));
  touched_.clear();
}

void WfstDecoder::Seed() {
  // The adder takes the highest state number, not the count; with no states, 0 - 1 would wrap
  // around.
  if (network_.GetNumStates() > 0) adder_.Initialize(policy_, network_.GetNumStates() - 1);
}

void WfstDecoder::SetPolicy(unsigned char policy) {
  if (policy != MAXIMIZE_SCORE && policy != MINIMIZE_SCORE)
    throw std::logic_error("WfstDecoder::SetPolicy() Unknown policy.");
  policy_ = policy;
  Seed();
}

void WfstDecoder::SetSearchBandWidth(unsigned long width) {
  if (width == 0) throw std::logic_error("WfstDecoder::SetSearchBandWidth(). Zero is not allowed.");
  band_width_ = width;
}

void WfstDecoder::AddNextHypothesis(unsigned long symbol, Hypothesis& h, HypothesisAdder& adder) {
  const WfstArcList arcs(network_, h.states.back());
  // With arc inputs 1, 3, 3, 5 and symbol 3, the search starts at position 1 and stops at position
  // 3. For an absent symbol the first arc looked at already differs.
  for (unsigned long p = arcs.GetLowerBound(symbol); p < arcs.GetSize(); ++p) {
    const WfstArc arc = arcs.GetArc(p);
    if (arc.GetInput() != symbol) break;
    adder.Generate(h, arc);
  }
}

void WfstDecoder::ExpandArcs(unsigned long symbol) {
  for (HypothesisPointer& h : hypotheses_) {
    AddNextHypothesis(symbol, *h, adder_);
    pool_.GiveBack(std::move(h));
  }
  hypotheses_.clear();
}

bool WfstDecoder::Decode(unsigned long symbol) {
  // Epsilon is not an input: it would match the epsilon arcs that the closure follows by itself.
  if (symbol == IStringIdMapper::INVALID_ID) return false;
  if (network_.GetNumStates() == 0) return false;
  try {
    // An empty list, at the start or after a symbol that no path survived, restarts the search
    // from state 0.
    if (hypotheses_.empty()) {
      Seed();
      adder_.ExpandEpsArcs(network_);
      adder_.MoveHypothesesTo(hypotheses_);
    }
    ExpandArcs(symbol);
    adder_.ExpandEpsArcs(network_);
    adder_.MoveHypothesesTo(hypotheses_);
  } catch (...) {
    // An epsilon cycle error leaves half-built hypotheses in the adder; dropping them lets the
    // next Decode start over.
    ClearHypothesis();
    throw;
  }
  // Sorting happens only when something must be cut: scores 5, 9, 7 with width 2 keep 9 and 7 when
  // maximizing. Otherwise the list stays in the order its states were first reached.
  if (band_width_ < hypotheses_.size()) {
    SortHypothesisList(hypotheses_);
    for (unsigned long i = band_width_; i < hypotheses_.size(); ++i) pool_.GiveBack(std::move(hypotheses_[i]));
    hypotheses_.resize(band_width_);
  }
  return !hypotheses_.empty();
}

void WfstDecoder::SortHypothesisList(std::vector<HypothesisPointer>& list) const {
  if (policy_ == MINIMIZE_SCORE) {
    std::stable_sort(list.begin(), list.end(), AccendingSortFunction);
  } else if (policy_ == MAXIMIZE_SCORE) {
    std::stable_sort(list.begin(), list.end(), DescendingSortFunction);
  } else {
    throw std::logic_error("WfstDecoder::SortHypothesisList() Unknown policy.");
  }
}

// Call it once, after the last symbol, because the final weight is added to the score in place.
// The swap keeps the storage of both lists for later use.
bool WfstDecoder::Finish() {
  finished_.clear();
  for (HypothesisPointer& h : hypotheses_) {
    const unsigned long long state = h->states.back();
    if (network_.IsFinalState(state)) {
      h->score += network_.GetFinalWeight(state);
      finished_.push_back(std::move(h));
    } else {
      pool_.GiveBack(std::move(h));
    }
  }
  hypotheses_.clear();
  SortHypothesisList(finished_);
  hypotheses_.swap(finished_);
  return !hypotheses_.empty();
}

double WfstDecoder::GetResult(unsigned long index, std::vector<unsigned long>& outputs) const {
  if (index >= hypotheses_.size())
    throw std::logic_error("Failed to get WFST result. Hypothesis index is too large.");
  const Hypothesis& h = *hypotheses_[index];
  outputs.clear();
  for (const unsigned long long output : h.outputs)
    if (output != IStringIdMapper::INVALID_ID) outputs.push_back(output);
  return h.score;
}

void WfstDecoder::ClearHypothesis() {
  for (HypothesisPointer& h : hypotheses_) pool_.GiveBack(std::move(h));
  hypotheses_.clear();
  adder_.Clear();
}

void WfstDecoder::Clear() {
  // Runs before the pool is emptied, so that the hypotheses given back here are freed too. The
  // adder takes over the reset policy at the next Seed.
  ClearHypothesis();
  policy_ = MAXIMIZE_SCORE;
  band_width_ = MAX_SEARCH_BAND_WIDTH;
  pool_.Clear();
}

}  // namespace dwsinger2
