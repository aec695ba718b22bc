#pragma once

#include <limits>
#include <vector>

#include "engine/foundation/dw_ngrammar.h"
#include "engine/foundation/dw_non_thread_safe_shared_pointer.h"

namespace dwsinger2 {

// An incremental beam search over a lattice: each Decode offers the candidates of one position, and every
// surviving path is extended with every candidate, the step scored by the n-gram model.
class NgramDecoder {
 public:
  struct Candidate {
    unsigned long id = 0;
    // Added unchanged to the score of every path that takes this candidate.
    double score = 0.0;
  };

  // The end of one path; paths that share a beginning share its hypotheses.
  class Hypothesis {
   public:
    Hypothesis() = default;
    Hypothesis(const Hypothesis&) = delete;
    Hypothesis& operator=(const Hypothesis&) = delete;
    ~Hypothesis();

    // The score becomes `score` plus the previous hypothesis's score.
    void Set(unsigned long id, double score, const NonThreadSafeSharedPointer<Hypothesis>& previous);

    unsigned long GetId() const { return id_; }
    double GetScore() const { return score_; }
    // The number of hypotheses on the path, this one included.
    unsigned long GetHistoryLength() const;
    // The ids of the whole path, oldest first.
    void GetHistory(std::vector<unsigned long>& ids) const;
    // Writes the last min(max, length) ids of the path, oldest first, and returns how many it wrote.
    unsigned long GetHistory(unsigned long* ids, unsigned long max) const;

   private:
    unsigned long id_ = 0;
    double score_ = 0.0;
    NonThreadSafeSharedPointer<Hypothesis> previous_;
  };

  using HypothesisPointer = NonThreadSafeSharedPointer<Hypothesis>;

  // Orders id lists lexicographically; a proper prefix comes first.
  struct LessIdList {
    bool operator()(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) const;
  };

  explicit NgramDecoder(const INgrammar& model) : model_(model) {}
  NgramDecoder(const NgramDecoder&) = delete;
  NgramDecoder& operator=(const NgramDecoder&) = delete;
  virtual ~NgramDecoder() = default;

  void SetBeamWidth(unsigned long width) { beam_width_ = width; }
  void SetRecombination(bool on) { recombination_ = on; }

  // One step of the search; false, with nothing changed, for an empty step or a model of order 0.
  bool Decode(const std::vector<Candidate>& candidates);
  unsigned long GetNumHypothesis() const { return hypotheses_.size(); }
  // Fills ids with the path of hypothesis `index` (0 is the best), oldest first, and returns its score.
  double GetResult(std::vector<unsigned long>& ids, unsigned long index) const;
  void Clear() { hypotheses_.clear(); }

  static bool CompareHypothesis(const HypothesisPointer& a, const HypothesisPointer& b);

 private:
  // Extends `from` with every candidate; `history` holds its last ids followed by one free slot.
  void AddHypothesis(const HypothesisPointer& from, std::vector<unsigned long>& history,
                     const std::vector<Candidate>& candidates, std::vector<HypothesisPointer>& extended) const;

  const INgrammar& model_;
  unsigned long beam_width_ = std::numeric_limits<unsigned long>::max();
  bool recombination_ = false;
  std::vector<HypothesisPointer> hypotheses_;
};

}  // namespace dwsinger2
