/*
 * Grows sentence paths one position at a time and keeps the best by accumulated log score. Paths
 * are linked backwards through shared hypotheses, so extending one costs a single node and common
 * beginnings are stored once. Decode builds the extensions of the current paths, sorts them, cuts
 * them to the beam width and only then replaces the old list. Clear, or a list left empty, makes
 * the next Decode start a new search.
 */
#include "engine/foundation/dw_ngram_decoder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace dwsinger2 {

namespace {

// The probability at or below which no logarithm is taken: exp(-1e10), which is 0 in double precision.
constexpr double MINLARGE = 0.0;
// Finite, unlike log(0), so path scores stay comparable: a path with one impossible step still
// ranks above a similar one with two.
constexpr double LOG_OF_NOTHING = -1e10;

}  // namespace

NgramDecoder::Hypothesis::~Hypothesis() {
  // Frees a long unshared chain of predecessors one by one instead of by nested destructor calls.
  while (previous_.UseCount() == 1) {
    // The predecessor's own link is taken out before the predecessor is released, so its
    // destructor finds nothing to follow. The loop stops at a node another path still shares.
    HypothesisPointer next = std::move(previous_->previous_);
    previous_ = std::move(next);
  }
}

void NgramDecoder::Hypothesis::Set(unsigned long id, double score, const HypothesisPointer& previous) {
  id_ = id;
  previous_ = previous;
  score_ = previous ? score + previous->score_ : score;
}

unsigned long NgramDecoder::Hypothesis::GetHistoryLength() const {
  unsigned long length = 1;
  for (const Hypothesis* h = previous_.Get(); h != nullptr; h = h->previous_.Get()) ++length;
  return length;
}

void NgramDecoder::Hypothesis::GetHistory(std::vector<unsigned long>& ids) const {
  ids.resize(GetHistoryLength());
  GetHistory(ids.data(), ids.size());
}

// Counts first, then fills from the back, because the links run from newest to oldest. For path 4,
// 7, 9 and max 2 it writes 7, 9 and returns 2; max 0 writes nothing.
unsigned long NgramDecoder::Hypothesis::GetHistory(unsigned long* ids, unsigned long max) const {
  // Walks no further back than needed: decoding asks for the last N - 1 ids of paths of any length.
  unsigned long count = 0;
  for (const Hypothesis* h = this; h != nullptr && count < max; h = h->previous_.Get()) ++count;
  const Hypothesis* h = this;
  for (unsigned long i = count; i > 0; --i) {
    ids[i - 1] = h->id_;
    h = h->previous_.Get();
  }
  return count;
}

bool NgramDecoder::LessIdList::operator()(const std::vector<unsigned long>& a,
                                          const std::vector<unsigned long>& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

bool NgramDecoder::CompareHypothesis(const HypothesisPointer& a, const HypothesisPointer& b) {
  return a->GetScore() > b->GetScore();
}

void NgramDecoder::AddHypothesis(const HypothesisPointer& from, std::vector<unsigned long>& history,
                                 const std::vector<Candidate>& candidates,
                                 std::vector<HypothesisPointer>& extended) const {
  for (const Candidate& candidate : candidates) {
    // Only the last slot changes between candidates; the ids before it stay as the context. With
    // order 3, path 4, 7, 9 and candidate 5, the model is asked about 7, 9, 5.
    history.back() = candidate.id;
    const double p = model_.GetProb(history.data(), history.size());
    const double step = p <= MINLARGE ? LOG_OF_NOTHING : std::log(p);
    auto next = std::make_unique<Hypothesis>();
    next->Set(candidate.id, step + candidate.score, from);
    extended.emplace_back(std::move(next));
  }
}

bool NgramDecoder::Decode(const std::vector<Candidate>& candidates) {
  const unsigned long order = model_.GetNumber();
  if (order == 0 || candidates.empty()) return false;

  std::vector<HypothesisPointer> extended;
  if (hypotheses_.empty()) {
    // The first position has no context, so its paths carry the candidate scores alone and the
    // model is not consulted.
    for (const Candidate& candidate : candidates) {
      auto first = std::make_unique<Hypothesis>();
      first->Set(candidate.id, candidate.score, HypothesisPointer());
      extended.emplace_back(std::move(first));
    }
  } else if (!recombination_) {
    std::vector<unsigned long> history(order);
    for (const HypothesisPointer& h : hypotheses_) {
      // GetHistory needs room for order - 1 ids, but a young path has fewer, so the buffer is cut
      // to the ids written plus the free slot. With order 3 and a path of one id it becomes 2
      // long, and is widened again for the next path.
      history.resize(h->GetHistory(history.data(), order - 1) + 1);
      AddHypothesis(h, history, candidates, extended);
      history.resize(order);
    }
  } else {
    // Paths that end in the same history of N - 1 ids score every extension alike, so only the best of
    // them (the first among equals) is extended.
    std::map<std::vector<unsigned long>, HypothesisPointer, LessIdList> best;
    std::vector<unsigned long> key(order - 1);
    for (const HypothesisPointer& h : hypotheses_) {
      key.resize(order - 1);
      key.resize(h->GetHistory(key.data(), order - 1));
      // With order 2, paths 1, 3 and 2, 3 share the key 3 and only the better goes on. With order
      // 1 every key is empty, so a single path is extended.
      auto [it, inserted] = best.try_emplace(key, h);
      if (!inserted && h->GetScore() > it->second->GetScore()) it->second = h;
    }
    std::vector<unsigned long> history;
    for (const auto& [ids, h] : best) {
      history = ids;
      history.push_back(0);
      AddHypothesis(h, history, candidates, extended);
    }
  }

  // Sorting has to precede the cut, which drops the tail. Being stable, it lets equal scores keep
  // the order they were generated in, so ties at the beam's edge are settled repeatably.
  std::stable_sort(extended.begin(), extended.end(), CompareHypothesis);
  if (extended.size() > beam_width_) extended.resize(beam_width_);
  // Dropped paths are released here, while nodes that survivors link to live on through their
  // shared pointers.
  hypotheses_ = std::move(extended);
  return true;
}

double NgramDecoder::GetResult(std::vector<unsigned long>& ids, unsigned long index) const {
  // Thrown before `ids` is touched. Indices refer to the ranking of the latest Decode and change
  // meaning with the next one.
  if (index >= hypotheses_.size()) throw std::logic_error("NgramDecoder::GetResult() Index is too large.");
  hypotheses_[index]->GetHistory(ids);
  return hypotheses_[index]->GetScore();
}

}  // namespace dwsinger2
