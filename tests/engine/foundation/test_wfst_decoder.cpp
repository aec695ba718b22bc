/*
 * Checks how WfstDecoder searches a network: score policy, epsilon arcs, band width, restarts and
 * refusals. Networks are written as text, where a line with two states and two symbols is an arc
 * and a line with one state marks it final, each with an optional weight at the end. Net loads the
 * text, DecodeAll feeds symbols one at a time and then calls Finish, and the ids of the best
 * hypothesis are turned back into texts. The last test compares the decoder with a plain recursive
 * search on small random networks.
 */
#include "engine/foundation/dw_wfst_decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <stdexcept>

#include "engine/foundation/dw_string_id_map.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

// Keeps the network together with the two maps that gave out its ids, since an id means nothing
// without the map it came from. The constructor uses EXPECT_TRUE because the ASSERT macros return
// from the function, which a constructor does not allow.
struct Net {
  WfstNetwork network;
  StringIdMap inputs;
  StringIdMap outputs;

  explicit Net(const std::string& text) {
    dwtest::ScriptedInputStream in(text);
    EXPECT_TRUE(network.LoadFromAsciiStream(in, inputs, outputs, false));
  }
  unsigned long In(const std::string& s) const { return inputs.GetId(s); }
  std::vector<std::string> Outputs(const std::vector<unsigned long>& ids) const {
    std::vector<std::string> texts;
    for (const unsigned long id : ids) texts.push_back(outputs.GetString(id));
    return texts;
  }
};

// The best output and score after decoding `symbols` and finishing.
struct Result {
  bool ok = false;
  std::vector<std::string> outputs;
  double score = 0.0;
};

// Stops at the first symbol or Finish that gives false and returns a Result with ok false, no
// outputs and score 0. Check ok before the score, as 0 can also be a real score. The decoder is
// not cleared here, so callers pass one with no symbols decoded yet.
Result DecodeAll(const Net& net, WfstDecoder& decoder, const std::vector<std::string>& symbols) {
  Result r;
  for (const std::string& s : symbols)
    if (!decoder.Decode(net.In(s))) return r;
  if (!decoder.Finish()) return r;
  std::vector<unsigned long> ids;
  r.score = decoder.GetResult(0, ids);
  r.outputs = net.Outputs(ids);
  r.ok = true;
  return r;
}

TEST(WfstDecoder, PolicyChoosesTheSmallestOrLargestScore) {
  // Both arcs read a and end in state 1, so their hypotheses meet there and only the better one
  // survives, which is why the count is 1.
  const Net net("0 1 a x 1\n0 1 a y 2\n1\n");
  WfstDecoder minimizing(net.network);
  minimizing.SetPolicy(WfstDecoder::MINIMIZE_SCORE);
  const Result min = DecodeAll(net, minimizing, {"a"});
  ASSERT_TRUE(min.ok);
  EXPECT_EQ(minimizing.GetNumHypothesis(), 1u);
  EXPECT_EQ(min.outputs, std::vector<std::string>{"x"});
  EXPECT_EQ(min.score, 1.0);

  // No policy is set here: a new decoder maximizes, so tests that need the smallest score must
  // call SetPolicy.
  WfstDecoder maximizing(net.network);
  const Result max = DecodeAll(net, maximizing, {"a"});
  ASSERT_TRUE(max.ok);
  EXPECT_EQ(max.outputs, std::vector<std::string>{"y"});
  EXPECT_EQ(max.score, 2.0);
}

TEST(WfstDecoder, EpsilonArcsAreFollowedAndLeftOutOfResults) {
  // The path through the epsilon arcs scores 1 + 1 + 1 + 0.5 = 3.5 and beats the direct arc with 5
  // + 0.5 = 5.5. The third arc has an epsilon output, which adds its weight but no text.
  const Net net("0 1 a x 1\n1 2 <eps> y 1\n2 3 <eps> <eps> 1\n0 3 a z 5\n3 0.5\n");
  WfstDecoder decoder(net.network);
  decoder.SetPolicy(WfstDecoder::MINIMIZE_SCORE);
  const Result r = DecodeAll(net, decoder, {"a"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.outputs, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(r.score, 3.5);
}

TEST(WfstDecoder, EpsilonSymbolChangesNothing) {
  const Net net("0 1 a x\n1\n");
  WfstDecoder decoder(net.network);
  ASSERT_TRUE(decoder.Decode(net.In("a")));
  // False here does not mean a dead end: the hypothesis from the first symbol stays, and Finish
  // still succeeds. A symbol that no arc takes also gives false but drops the hypotheses.
  EXPECT_FALSE(decoder.Decode(IStringIdMapper::INVALID_ID));
  EXPECT_EQ(decoder.GetNumHypothesis(), 1u);
  EXPECT_TRUE(decoder.Finish());
}

TEST(WfstDecoder, DeadSymbolRestartsFromTheStartState) {
  const Net net("0 1 a x\n1 2 b y\n2\n");
  WfstDecoder decoder(net.network);
  ASSERT_TRUE(decoder.Decode(net.In("a")));
  EXPECT_FALSE(decoder.Decode(net.In("a")));  // state 1 takes no a
  EXPECT_EQ(decoder.GetNumHypothesis(), 0u);
  ASSERT_TRUE(decoder.Decode(net.In("a")));  // from state 0 again
  ASSERT_TRUE(decoder.Decode(net.In("b")));
  ASSERT_TRUE(decoder.Finish());
  std::vector<unsigned long> ids;
  decoder.GetResult(0, ids);
  EXPECT_EQ(net.Outputs(ids), (std::vector<std::string>{"x", "y"}));
}

TEST(WfstDecoder, BandWidthOneKeepsTheBestHypothesis) {
  // After a, three states are alive with scores 2, 1 and 3. Width 1 keeps 1 when minimizing and 3
  // when maximizing, and width 2 keeps two of the three.
  const Net net("0 1 a x 2\n0 2 a y 1\n0 3 a z 3\n1 4 b x 0\n2 4 b y 0\n3 4 b z 0\n4\n");
  for (const unsigned char policy : {WfstDecoder::MINIMIZE_SCORE, WfstDecoder::MAXIMIZE_SCORE}) {
    SCOPED_TRACE(static_cast<int>(policy));
    WfstDecoder decoder(net.network);
    decoder.SetPolicy(policy);
    decoder.SetSearchBandWidth(1);
    ASSERT_TRUE(decoder.Decode(net.In("a")));
    EXPECT_EQ(decoder.GetNumHypothesis(), 1u);
    std::vector<unsigned long> ids;
    // GetResult may be called before Finish; it then gives the score so far.
    EXPECT_EQ(decoder.GetResult(0, ids), policy == WfstDecoder::MINIMIZE_SCORE ? 1.0 : 3.0);

    decoder.SetSearchBandWidth(2);
    // Without this the second a would be decoded from the state that was kept, which takes only b,
    // and Decode would give false.
    decoder.ClearHypothesis();
    ASSERT_TRUE(decoder.Decode(net.In("a")));
    EXPECT_EQ(decoder.GetNumHypothesis(), 2u);
  }
}

TEST(WfstDecoder, FinalStatesListedOutOfOrderStillEndPaths) {
  // The final lines name states 3, 1 and 2 in that order, the first one ahead of the arcs. For b
  // the arc has no weight and counts 0, so the score is the final weight of state 2, which is 4.
  const Net net("3\n0 1 a x\n0 2 b y\n0 3 c z\n1\n2 4\n");
  for (const char* symbol : {"a", "b", "c"}) {
    SCOPED_TRACE(symbol);
    WfstDecoder decoder(net.network);
    EXPECT_TRUE(DecodeAll(net, decoder, {symbol}).ok);
  }
  WfstDecoder decoder(net.network);
  EXPECT_EQ(DecodeAll(net, decoder, {"b"}).score, 4.0);
}

TEST(WfstDecoder, RefusesBadSettingsAndIndexes) {
  const Net net("0 1 a x\n1\n");
  WfstDecoder decoder(net.network);
  dwtest::ExpectThrowWithText<std::logic_error>([&] { decoder.SetPolicy(2); },
                                                "WfstDecoder::SetPolicy() Unknown policy.");
  dwtest::ExpectThrowWithText<std::logic_error>([&] { decoder.SetSearchBandWidth(0); },
                                                "WfstDecoder::SetSearchBandWidth(). Zero is not allowed.");
  // One symbol leaves a single hypothesis, so index 1 is the first one out of range.
  ASSERT_TRUE(DecodeAll(net, decoder, {"a"}).ok);
  std::vector<unsigned long> ids;
  dwtest::ExpectThrowWithText<std::logic_error>([&] { decoder.GetResult(1, ids); },
                                                "Failed to get WFST result. Hypothesis index is too large.");
}

TEST(WfstDecoder, NetworkWithoutStatesGivesNoHypotheses) {
  const WfstNetwork empty;
  WfstDecoder decoder(empty);
  decoder.SetPolicy(WfstDecoder::MINIMIZE_SCORE);
  EXPECT_FALSE(decoder.Decode(1));
  EXPECT_FALSE(decoder.Finish());
}

TEST(WfstDecoder, RefusesAnEpsilonCycleThatKeepsImproving) {
  // Each round of 1 to 2 and back adds -2, so when minimizing there is always a better score and
  // the search would not end by itself. The decoder throws instead of giving false, and it keeps
  // no hypotheses.
  const Net net("0 1 a x 1\n1 2 <eps> y -1\n2 1 <eps> z -1\n2\n");
  WfstDecoder decoder(net.network);
  decoder.SetPolicy(WfstDecoder::MINIMIZE_SCORE);
  EXPECT_THROW(decoder.Decode(net.In("a")), std::runtime_error);
  EXPECT_EQ(decoder.GetNumHypothesis(), 0u);

  // The same cycle under the other policy, and a cycle of weight 0, end.
  WfstDecoder maximizing(net.network);
  // When maximizing, a round makes the score worse, so the return to state 1 loses against the
  // hypothesis already there.
  EXPECT_TRUE(DecodeAll(net, maximizing, {"a"}).ok);
  // This cycle adds 1 - 1 = 0. An equal score is no improvement, so the search ends with 1 + 1 = 2
  // in state 2.
  const Net level("0 1 a x 1\n1 2 <eps> y 1\n2 1 <eps> z -1\n2\n");
  WfstDecoder minimizing(level.network);
  minimizing.SetPolicy(WfstDecoder::MINIMIZE_SCORE);
  const Result r = DecodeAll(level, minimizing, {"a"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.score, 2.0);
}

TEST(WfstDecoder, SelfLoopThatImprovesIsRefused) {
  // The loop sits on the start state and a leads away from it, so epsilon arcs must already be
  // followed before the first symbol is read. Its weight of 1 improves the score under the default
  // maximizing policy.
  const Net net("0 0 <eps> x 1\n0 1 a y\n1\n");
  WfstDecoder decoder(net.network);
  EXPECT_THROW(decoder.Decode(net.In("a")), std::runtime_error);
}

TEST(WfstDecoder, BestScoreEqualsExhaustiveSearchOnRandomNetworks) {
  // The fixed seed makes a failing trial come back with the same network on the same standard
  // library.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> state(0, 4);
  std::uniform_int_distribution<int> symbol(0, 2);  // 0: epsilon
  std::uniform_int_distribution<int> weight(0, 9);
  const char* names[] = {"<eps>", "a", "b"};
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    std::string text;
    struct Arc {
      int from, to, input, weight;
    };
    std::vector<Arc> arcs;
    for (int i = 0; i < 10; ++i) {
      // Braces evaluate their parts from left to right, so the order of the random draws is fixed;
      // a function call would not promise that.
      Arc arc{state(random), state(random), symbol(random), weight(random)};
      // Epsilon arcs only lead forward, so epsilon paths end.
      if (arc.input == 0 && arc.to <= arc.from) continue;
      arcs.push_back(arc);
      text += std::to_string(arc.from) + " " + std::to_string(arc.to) + " " + names[arc.input] + " o" +
              std::to_string(i) + " " + std::to_string(arc.weight) + "\n";
    }
    // If the drawn state is 4, it gets two final lines and the first one, with 0.5, counts.
    const int final_state = state(random);
    text += std::to_string(final_state) + " 0.5\n4\n";
    // Names every symbol, so that ids exist even when no arc reads them.
    text += "4 4 a <eps> 100\n4 4 b <eps> 100\n";
    // The reference search must see the same two loops that were added to the text, or the two
    // sides would search different networks.
    arcs.push_back({4, 4, 1, 100});
    arcs.push_back({4, 4, 2, 100});
    const Net net(text);

    std::vector<int> input;
    // Draws 0, 1 and 2 become 1, 2 and 1, so the input never holds epsilon.
    for (int i = 0; i < 3; ++i) input.push_back(1 + symbol(random) % 2);
    // Infinity plus a weight stays infinity, so a dead branch never wins the minimum and needs no
    // special case.
    constexpr double NONE = std::numeric_limits<double>::infinity();
    // Gives the smallest score from state s to an accepted end with pos symbols already read. It
    // ends because a step either reads a symbol or follows an epsilon arc to a higher state.
    // Epsilon arcs are tried even after the last symbol, as the decoder must do too. std::function
    // is used because a lambda cannot call itself by name.
    std::function<double(int, size_t)> best = [&](int s, size_t pos) {
      double result = NONE;
      if (pos == input.size()) {
        // The first final line of a state gives its weight.
        if (s == final_state) result = 0.5;
        else if (s == 4) result = 0.0;
      }
      for (const Arc& arc : arcs) {
        if (arc.from != s) continue;
        if (arc.input == 0) result = std::min(result, arc.weight + best(arc.to, pos));
        if (pos < input.size() && arc.input == input[pos])
          result = std::min(result, arc.weight + best(arc.to, pos + 1));
      }
      return result;
    };
    const double expected = best(0, 0);

    WfstDecoder decoder(net.network);
    decoder.SetPolicy(WfstDecoder::MINIMIZE_SCORE);
    bool ok = true;
    // Once ok is false no further symbol is decoded. The decoder would otherwise restart at state
    // 0 and might accept the rest of the input as if it were the whole.
    for (const int s : input) ok = ok && decoder.Decode(net.In(names[s]));
    ok = ok && decoder.Finish();
    if (expected == NONE) {
      EXPECT_FALSE(ok);
    } else {
      ASSERT_TRUE(ok);
      std::vector<unsigned long> ids;
      // The scores are sums of small whole numbers and 0.5, which a double holds exactly, so plain
      // equality is enough.
      EXPECT_EQ(decoder.GetResult(0, ids), expected);
    }
  }
}

}  // namespace
}  // namespace dwsinger2
