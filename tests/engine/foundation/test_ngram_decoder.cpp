/*
 * Checks NgramDecoder against an exhaustive search and against small hand-built models. For the
 * search, Enumerate walks every path of a random lattice and ScorePath scores it from the
 * definition; the decoder is fed the same lattice one position at a time through Decode, and
 * GetResult(ids, i) must then return the matching i-th best score. Beam width and recombination
 * are set before the first Decode, as both change which hypotheses survive. The hand-built models
 * cover cases where the exact ids, counts or scores can be stated in advance.
 */
#include "engine/foundation/dw_ngram_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>

#include "engine/foundation/dw_full_ngrammar.h"
#include "tests/support/dw_expect_message.h"

namespace dwsinger2 {
namespace {

using Candidate = NgramDecoder::Candidate;
using Lattice = std::vector<std::vector<Candidate>>;

// One id per lattice position, with the total score of the whole path.
struct Path {
  std::vector<unsigned long> ids;
  double score = 0.0;
};

// The score of one path computed from its definition: the candidates' scores plus, from the second position
// on, the log of the n-gram value with as much history as the path and the order allow (-1e10 for 0).
double ScorePath(const INgrammar& model, const std::vector<unsigned long>& ids, double candidate_scores) {
  double score = candidate_scores;
  const unsigned long order = model.GetNumber();
  // Starts at 1 because the first position has no history and counts with its candidate score
  // alone.
  for (unsigned long i = 1; i < ids.size(); ++i) {
    const unsigned long length = std::min<unsigned long>(i + 1, order);
    // The window ends at ids[i]. With order 3, i = 1 reads ids 0 and 1, while i = 3 reads ids 1 to
    // 3.
    const double p = model.GetProb(ids.data() + i + 1 - length, length);
    // The finite penalty replaces a logarithm of minus infinity, so paths with an unseen n-gram
    // can still be ranked among themselves.
    score += p > 0.0 ? std::log(p) : -1e10;
  }
  return score;
}

// Every path through the lattice, best first.
std::vector<Path> Enumerate(const INgrammar& model, const Lattice& lattice) {
  std::vector<Path> paths;
  std::vector<unsigned long> ids;
  // Depth-first walk, held in a std::function so that the lambda can call itself. It shares one
  // ids vector, so each push needs its pop before the next candidate is tried; finished paths
  // store a copy.
  std::function<void(unsigned long, double)> walk = [&](unsigned long position, double candidate_scores) {
    if (position == lattice.size()) {
      paths.push_back({ids, ScorePath(model, ids, candidate_scores)});
      return;
    }
    for (const Candidate& c : lattice[position]) {
      ids.push_back(c.id);
      walk(position + 1, candidate_scores + c.score);
      ids.pop_back();
    }
  };
  walk(0, 0.0);
  std::stable_sort(paths.begin(), paths.end(), [](const Path& a, const Path& b) { return a.score > b.score; });
  return paths;
}

// A trigram model over ids 0..2 with random counts, some n-grams left at 0.
FullNgrammar MakeRandomTrigramModel(std::mt19937& random) {
  FullNgrammar model;
  model.AllocateMemory({3, 3, 3});
  std::uniform_int_distribution<unsigned long> id(0, 2);
  // Twelve draws reach at most 12 of the 27 possible trigrams, so at least 15 stay unseen. The
  // added counts cycle through 1, 2 and 3.
  for (int i = 0; i < 12; ++i) {
    // Braces fix the evaluation order from left to right, which keeps the random sequence
    // reproducible.
    const unsigned long trigram[] = {id(random), id(random), id(random)};
    model.Add(trigram, 3, 1.0 + i % 3);
  }
  return model;
}

Lattice MakeRandomLattice(std::mt19937& random, unsigned long positions) {
  std::uniform_int_distribution<unsigned long> id(0, 2);
  std::uniform_int_distribution<int> count(1, 3);
  std::uniform_real_distribution<double> score(-2.0, 0.0);
  Lattice lattice(positions);
  for (auto& step : lattice) {
    const int n = count(random);
    // Ids are drawn independently, so one step can hold the same id twice. These are separate
    // candidates and lead to separate paths.
    for (int i = 0; i < n; ++i) step.push_back({id(random), score(random)});
  }
  return lattice;
}

// A failed ASSERT leaves only this function; the calling test goes on with its own checks.
void DecodeAll(NgramDecoder& decoder, const Lattice& lattice) {
  for (const auto& step : lattice) ASSERT_TRUE(decoder.Decode(step));
}

TEST(NgramDecoder, UnlimitedBeamHoldsEveryPathInScoreOrder) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    const FullNgrammar model = MakeRandomTrigramModel(random);
    // One to four positions with up to three candidates each, so the search covers at most 81
    // paths.
    const Lattice lattice = MakeRandomLattice(random, 1 + trial % 4);
    const std::vector<Path> oracle = Enumerate(model, lattice);

    NgramDecoder decoder(model);
    DecodeAll(decoder, lattice);
    ASSERT_EQ(decoder.GetNumHypothesis(), oracle.size());
    for (unsigned long i = 0; i < oracle.size(); ++i) {
      std::vector<unsigned long> ids;
      // Only scores and lengths are compared, because paths with equal scores may be ranked in a
      // different order.
      EXPECT_DOUBLE_EQ(decoder.GetResult(ids, i), oracle[i].score);
      EXPECT_EQ(ids.size(), lattice.size());
    }
  }
}

// Recombination discards hypotheses that share a history, so the full ranking no longer matches
// the search. The best path must survive, since a discarded hypothesis has a better one with the
// same future.
TEST(NgramDecoder, RecombinationKeepsTheBestPath) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    const FullNgrammar model = MakeRandomTrigramModel(random);
    const Lattice lattice = MakeRandomLattice(random, 2 + trial % 4);
    const std::vector<Path> oracle = Enumerate(model, lattice);

    NgramDecoder decoder(model);
    decoder.SetRecombination(true);
    DecodeAll(decoder, lattice);
    std::vector<unsigned long> ids;
    EXPECT_DOUBLE_EQ(decoder.GetResult(ids, 0), oracle[0].score);
  }
}

TEST(NgramDecoder, BeamKeepsOnlyTheBestHypotheses) {
  std::mt19937 random(3);
  const FullNgrammar model = MakeRandomTrigramModel(random);
  const Lattice lattice = {{{0, -0.5}, {1, -0.1}, {2, -0.3}}, {{1, 0.0}, {2, -1.0}}};
  const std::vector<Path> oracle = Enumerate(model, lattice);

  NgramDecoder decoder(model);
  decoder.SetBeamWidth(2);
  ASSERT_TRUE(decoder.Decode(lattice[0]));
  ASSERT_EQ(decoder.GetNumHypothesis(), 2u);
  std::vector<unsigned long> ids;
  // At the first position the score is the candidate's own, so exact equality holds.
  EXPECT_EQ(decoder.GetResult(ids, 0), -0.1);
  EXPECT_EQ(ids, std::vector<unsigned long>{1});
  EXPECT_EQ(decoder.GetResult(ids, 1), -0.3);

  ASSERT_TRUE(decoder.Decode(lattice[1]));
  ASSERT_EQ(decoder.GetNumHypothesis(), 2u);
  // The paths through candidate 0 of the first position were cut, so the best two come from ids 1 and 2.
  std::vector<Path> survivors;
  // The search result is already sorted, and filtering keeps that order, so the first two
  // survivors are the expected pair.
  for (const Path& p : oracle)
    if (p.ids[0] != 0) survivors.push_back(p);
  for (unsigned long i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(decoder.GetResult(ids, i), survivors[i].score);
}

TEST(NgramDecoder, FirstStepSortsCandidatesByScore) {
  FullNgrammar model;
  // No counts are added: the first position is scored without the model.
  model.AllocateMemory({3, 3});
  NgramDecoder decoder(model);
  ASSERT_TRUE(decoder.Decode({{0, -2.0}, {1, -1.0}, {2, -3.0}}));
  ASSERT_EQ(decoder.GetNumHypothesis(), 3u);
  std::vector<unsigned long> ids;
  const unsigned long expected[] = {1, 0, 2};
  for (unsigned long i = 0; i < 3; ++i) {
    decoder.GetResult(ids, i);
    EXPECT_EQ(ids, std::vector<unsigned long>{expected[i]});
  }
}

TEST(NgramDecoder, RecombinationExtendsOneHypothesisPerHistory) {
  FullNgrammar model;
  model.AllocateMemory({3, 3});
  for (unsigned long a = 0; a < 3; ++a)
    for (unsigned long b = 0; b < 3; ++b) {
      const unsigned long bigram[] = {a, b};
      // Nine equal counts give each bigram the value 1/9. This is the share of all bigrams, not a
      // probability given the first id.
      model.Add(bigram, 2, 1.0);
    }
  // Two first-position hypotheses end in id 1; only the better one (-0.5) is extended.
  const std::vector<Candidate> first = {{1, -2.0}, {0, -1.0}, {1, -0.5}};
  // Without recombination 3 hypotheses times 2 candidates give 6. With order 2 the history is the
  // last id alone, so only ids 1 and 0 remain to be extended, giving 4.
  const std::vector<Candidate> second = {{0, 0.0}, {2, 0.0}};

  NgramDecoder plain(model);
  ASSERT_TRUE(plain.Decode(first));
  ASSERT_TRUE(plain.Decode(second));
  EXPECT_EQ(plain.GetNumHypothesis(), 6u);

  NgramDecoder recombining(model);
  recombining.SetRecombination(true);
  ASSERT_TRUE(recombining.Decode(first));
  ASSERT_TRUE(recombining.Decode(second));
  ASSERT_EQ(recombining.GetNumHypothesis(), 4u);
  const double step = std::log(1.0 / 9.0);
  for (unsigned long i = 0; i < 4; ++i) {
    std::vector<unsigned long> ids;
    const double score = recombining.GetResult(ids, i);
    // Paths from id 1 score -0.5 + log(1/9), about -2.70, and those from id 0 about -3.20. A path
    // built on the -2.0 duplicate would match neither.
    EXPECT_EQ(score, (ids[0] == 1 ? -0.5 : -1.0) + step);
  }
}

// With order 1 there is no history to tell hypotheses apart, so they all recombine into the best
// one, id 1 at -0.5.
TEST(NgramDecoder, UnigramRecombinationExtendsOnlyTheBest) {
  FullNgrammar model;
  model.AllocateMemory({2});
  const unsigned long unigrams[] = {0, 1};
  model.Add(unigrams, 1, 1.0);
  model.Add(unigrams + 1, 1, 1.0);
  NgramDecoder decoder(model);
  decoder.SetRecombination(true);
  ASSERT_TRUE(decoder.Decode({{0, -1.0}, {1, -0.5}}));
  ASSERT_TRUE(decoder.Decode({{0, 0.0}, {1, 0.0}}));
  ASSERT_EQ(decoder.GetNumHypothesis(), 2u);
  std::vector<unsigned long> ids;
  // Looks at the lower-ranked result, which must also start from id 1.
  decoder.GetResult(ids, 1);
  EXPECT_EQ(ids[0], 1u);
}

TEST(NgramDecoder, ZeroProbabilityScoresMinusTenToTheTen) {
  FullNgrammar model;
  model.AllocateMemory({2, 2});
  const unsigned long seen[] = {0, 0};
  model.Add(seen, 2, 1.0);
  NgramDecoder decoder(model);
  ASSERT_TRUE(decoder.Decode({{0, 0.0}}));
  // Only the bigram 0, 0 was counted, so its value is 1 and its logarithm 0. Id 0 ends at -1.0 and
  // beats id 1 despite the latter's candidate score of 5.0.
  ASSERT_TRUE(decoder.Decode({{1, 5.0}, {0, -1.0}}));
  std::vector<unsigned long> ids;
  EXPECT_EQ(decoder.GetResult(ids, 0), -1.0);
  EXPECT_EQ(decoder.GetResult(ids, 1), -1e10 + 5.0);
  EXPECT_EQ(ids, (std::vector<unsigned long>{0, 1}));
}

// Decode returns false for a model without an order and for a step without candidates. After the
// refused empty step, both hypotheses are still there and still one id long.
TEST(NgramDecoder, RefusedStepsChangeNothing) {
  FullNgrammar empty_model;
  NgramDecoder without_order(empty_model);
  EXPECT_FALSE(without_order.Decode({{0, 0.0}}));
  EXPECT_EQ(without_order.GetNumHypothesis(), 0u);

  FullNgrammar model;
  model.AllocateMemory({2});
  NgramDecoder decoder(model);
  ASSERT_TRUE(decoder.Decode({{0, 0.0}, {1, -1.0}}));
  EXPECT_FALSE(decoder.Decode({}));
  EXPECT_EQ(decoder.GetNumHypothesis(), 2u);
  std::vector<unsigned long> ids;
  decoder.GetResult(ids, 0);
  EXPECT_EQ(ids.size(), 1u);
}

TEST(NgramDecoder, GetResultRefusesAnIndexBeyondTheHypotheses) {
  FullNgrammar model;
  model.AllocateMemory({2});
  NgramDecoder decoder(model);
  ASSERT_TRUE(decoder.Decode({{0, 0.0}, {1, -1.0}}));
  std::vector<unsigned long> ids;
  // Two hypotheses have the indices 0 and 1, so 2 is the first one refused. After Clear even 0 is.
  dwtest::ExpectThrowWithText<std::logic_error>([&] { decoder.GetResult(ids, 2); },
                                                "NgramDecoder::GetResult() Index is too large.");
  decoder.Clear();
  EXPECT_EQ(decoder.GetNumHypothesis(), 0u);
  EXPECT_THROW(decoder.GetResult(ids, 0), std::logic_error);
}

TEST(NgramDecoder, HypothesisHistoryReadsTheLastIdsOldestFirst) {
  using Pointer = NgramDecoder::HypothesisPointer;
  Pointer path;
  for (unsigned long id = 1; id <= 4; ++id) {
    auto next = std::make_unique<NgramDecoder::Hypothesis>();
    // Links each hypothesis to the one before it and adds its score to the running total, four
    // times 1.0 here. The first gets an empty pointer and so starts the path.
    next->Set(id, 1.0, path);
    path = Pointer(std::move(next));
  }
  EXPECT_EQ(path->GetHistoryLength(), 4u);
  EXPECT_EQ(path->GetScore(), 4.0);
  unsigned long last[3] = {0, 0, 0};
  // Asks for two of the four ids and gets 3 and 4; the return value is the number of ids written.
  EXPECT_EQ(path->GetHistory(last, 2), 2u);
  EXPECT_EQ(last[0], 3u);
  EXPECT_EQ(last[1], 4u);
  EXPECT_EQ(path->GetHistory(last, 0), 0u);
  std::vector<unsigned long> all;
  path->GetHistory(all);
  EXPECT_EQ(all, (std::vector<unsigned long>{1, 2, 3, 4}));
}

TEST(NgramDecoder, DropsAVeryLongPathWithoutDeepRecursion) {
  FullNgrammar model;
  model.AllocateMemory({1});
  const unsigned long only[] = {0};
  model.Add(only, 1, 1.0);
  NgramDecoder decoder(model);
  // Every step links one more hypothesis to its predecessor. Releasing 300000 of them through
  // nested destructor calls could exhaust the stack, which would show as a crash rather than a
  // failed expectation.
  for (int i = 0; i < 300000; ++i) ASSERT_TRUE(decoder.Decode({{0, 0.0}}));
  decoder.Clear();
  EXPECT_EQ(decoder.GetNumHypothesis(), 0u);
}

}  // namespace
}  // namespace dwsinger2
