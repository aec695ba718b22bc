/*
 * Checks WfstNetwork from its text form to its binary stream form, and the arc searches that
 * WfstArcList offers on one state. Text is loaded through Loaded, whose two maps hand out symbol
 * ids by first appearance, so expected ids follow from the order of the lines. Encode writes a
 * network to bytes, and the U64, U32 and F64 helpers build such bytes by hand to state the exact
 * layout or to break one part of it. Failed loads and reads must leave the network empty, even if
 * it held something before.
 */
#include "engine/foundation/dw_wfst_network.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/foundation/dw_string_id_map.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

// The maps outlive a single load, so LoadMore finds the ids from the first Load again: an a that
// had id 1 keeps it.
struct Loaded {
  WfstNetwork network;
  StringIdMap inputs;
  StringIdMap outputs;

  bool Load(const std::string& text) {
    dwtest::ScriptedInputStream in(text);
    return network.LoadFromAsciiStream(in, inputs, outputs, false);
  }
  bool LoadMore(const std::string& text) {
    dwtest::ScriptedInputStream in(text);
    return network.LoadAdditionallyFromAsciiStream(in, inputs, outputs, false);
  }
};

std::string Encode(const WfstNetwork& network) {
  dwtest::ScriptedOutputStream out;
  out << network;
  return out.Written();
}

// Copies the number as it lies in memory, so the bytes follow the machine's byte order, and the
// expected streams hold only where the network's form has that order too.
std::string U64(unsigned long long v) {
  return std::string(reinterpret_cast<const char*>(&v), 8);
}
std::string U32(unsigned int v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string F64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

// The inputs of a state's arcs in position order.
std::vector<unsigned long long> Inputs(const WfstNetwork& network, unsigned long long state) {
  // The list covers one state only, so position 0 is that state's first arc and not the first of
  // the network.
  const WfstArcList arcs(network, state);
  std::vector<unsigned long long> inputs;
  for (unsigned long p = 0; p < arcs.GetSize(); ++p) inputs.push_back(arcs.GetArc(p).GetInput());
  return inputs;
}

TEST(WfstNetwork, LoadsTheSmallestNetworkAndWritesItsStreamForm) {
  // The second text is the same network with tabs and CRLF line ends; both must give identical
  // bytes.
  for (const char* text : {"0 1 a x 0.5\n1\n", "0\t1\ta\tx\t0.5\r\n1\r\n"}) {
    SCOPED_TRACE(text);
    Loaded l;
    ASSERT_TRUE(l.Load(text));
    EXPECT_EQ(l.network.GetNumStates(), 2u);
    EXPECT_EQ(l.network.GetNumArcs(), 1u);
    const WfstArc arc = WfstArcList(l.network, 0).GetArc(0);
    EXPECT_EQ(arc.GetInput(), 1u);
    EXPECT_EQ(arc.GetOutput(), 1u);
    EXPECT_EQ(arc.GetNextState(), 1u);
    EXPECT_EQ(arc.GetWeight(), 0.5);
    EXPECT_EQ(WfstArcList(l.network, 1).GetSize(), 0u);
    EXPECT_TRUE(l.network.IsFinalState(1));
    EXPECT_FALSE(l.network.IsFinalState(0));
    EXPECT_EQ(l.network.GetFinalWeight(1), 0.0);

    // First come the counts of states, arcs and final states (24 bytes), then each state's first
    // arc (16) and number of arcs (8). The arc columns follow: input, output, next state and
    // weight (32), and last the final states and their weights (16), together 96. State 1 has no
    // arcs, yet its first arc is given as 1, the end of the arc arrays.
    const std::string expected = U64(2) + U64(1) + U64(1) + U64(0) + U64(1) + U32(1) + U32(0) + U64(1) + U64(1) +
                                 U64(1) + F64(0.5) + U64(1) + F64(0.0);
    ASSERT_EQ(expected.size(), 96u);
    EXPECT_EQ(Encode(l.network), expected);
  }
}

TEST(WfstNetwork, BadFieldCountsClearEverything) {
  for (const char* text : {"0 1 a\n", "0 1 a x 0.5 7\n", "0  1 a x 0.5\n", "0 1 a x\n1\n2 3\n"}) {
    SCOPED_TRACE(text);
    Loaded l;
    ASSERT_TRUE(l.Load("0 1 b y\n1\n"));
    // The network from the earlier Load is lost as well, not just the refused lines.
    EXPECT_FALSE(l.LoadMore(text));
    EXPECT_EQ(l.network.GetNumStates(), 0u);
    EXPECT_EQ(l.network.GetNumArcs(), 0u);
    EXPECT_EQ(l.network.GetNumFinalStates(), 0u);
  }
}

TEST(WfstNetwork, SymbolTextsGoThroughEpsilonAndHexRules) {
  // The same text is used as input and as output, so both sides are held to the same rules. An
  // empty symbol can stand for epsilon because no case expects a real empty text.
  struct Case {
    const char* text;
    std::string symbol;  // empty: epsilon
  };
  // Epsilon is known only in all lower or all upper case. A hex text needs a lower-case x and
  // exactly two hex digits, which may be of either case: 0x4a is 74, the code of J. A blank
  // separates fields, so as a symbol it is written 0x20.
  const Case cases[] = {
      {"<eps>", ""},        {"<epsilon>", ""},    {"<EPS>", ""},      {"<EPSILON>", ""},
      {"<Eps>", "<Eps>"},   {"<Epsilon>", "<Epsilon>"},
      {"0x20", " "},        {"0x4a", "J"},        {"0x4A", "J"},      {"0X20", "0X20"},
      {"0x2", "0x2"},       {"0x200", "0x200"},   {"0xg0", "0xg0"},   {"a", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Loaded l;
    ASSERT_TRUE(l.Load(std::string("0 1 ") + c.text + " " + c.text + "\n"));
    const WfstArc arc = WfstArcList(l.network, 0).GetArc(0);
    // Epsilon always has id 0, and real symbols start at 1.
    if (c.symbol.empty()) {
      EXPECT_EQ(arc.GetInput(), 0u);
      EXPECT_EQ(arc.GetOutput(), 0u);
    } else {
      EXPECT_EQ(l.inputs.GetString(arc.GetInput()), c.symbol);
      EXPECT_EQ(l.outputs.GetString(arc.GetOutput()), c.symbol);
    }
  }
}

TEST(WfstNetwork, SortsArcsPerStateByInput) {
  // State 1 is listed before state 0 and the arcs of state 0 are scattered, so the loader has to
  // group them by state as well as sort them. Epsilon has id 0 and comes first.
  Loaded l;
  // Input ids by first appearance: c 1, b 2, a 3.
  ASSERT_TRUE(l.Load("1 0 c z\n0 2 b y\n0 1 a x 2\n1 2 <eps> w\n0 1 c x\n0 1 a x 1\n"));
  EXPECT_EQ(l.network.GetNumStates(), 3u);
  EXPECT_EQ(Inputs(l.network, 0), (std::vector<unsigned long long>{1, 2, 3, 3}));
  EXPECT_EQ(Inputs(l.network, 1), (std::vector<unsigned long long>{0, 1}));
  const WfstArcList arcs(l.network, 0);
  // These two arcs agree in input, output and next state, so the smaller weight goes first
  // although the text lists it last.
  EXPECT_EQ(arcs.GetArc(2).GetWeight(), 1.0);
  EXPECT_EQ(arcs.GetArc(3).GetWeight(), 2.0);
}

TEST(WfstNetwork, FinalStatesListedOutOfOrderAreSortedAndMerged) {
  Loaded l;
  // State 3 is named twice and keeps its first weight, 1.5, so four final lines give three final
  // states.
  ASSERT_TRUE(l.Load("0 1 a x\n1 2 b y\n2 3 c z\n3 1.5\n1 2\n3 9\n0\n"));
  EXPECT_EQ(l.network.GetNumFinalStates(), 3u);
  EXPECT_TRUE(l.network.IsFinalState(0));
  EXPECT_TRUE(l.network.IsFinalState(1));
  EXPECT_FALSE(l.network.IsFinalState(2));
  EXPECT_TRUE(l.network.IsFinalState(3));
  EXPECT_EQ(l.network.GetFinalWeight(3), 1.5);
  EXPECT_EQ(l.network.GetFinalWeight(1), 2.0);
  // A state that is not final also gives 0, the same as a final state without a weight, so only
  // IsFinalState tells them apart.
  EXPECT_EQ(l.network.GetFinalWeight(2), 0.0);
}

TEST(WfstNetwork, LaterLoadsMayOnlyExtendTheLastState) {
  Loaded l;
  ASSERT_TRUE(l.Load("0 1 a x\n1 2 b y\n"));
  // State 2 is the last state of the first load and may still receive arcs. The old ids hold, a 1
  // and c 3, so its arcs are sorted to 1, 3 although c is listed first.
  ASSERT_TRUE(l.LoadMore("2 3 c z\n2 0 a z\n3\n"));
  EXPECT_EQ(l.network.GetNumStates(), 4u);
  EXPECT_EQ(Inputs(l.network, 2), (std::vector<unsigned long long>{1, 3}));
  EXPECT_TRUE(l.network.IsFinalState(3));

  // State 1 lies before the last state. A state names its arcs as one run, by first arc and count,
  // so a later load cannot add to an earlier run.
  EXPECT_FALSE(l.LoadMore("1 0 a x\n"));
  EXPECT_EQ(l.network.GetNumStates(), 0u);
}

TEST(WfstNetwork, RefusesStateNumbersFarBeyondItsArcs) {
  Loaded l;
  // The limit grows with the number of arcs, so one short line cannot ask for billions of states.
  EXPECT_FALSE(l.Load("0 5000000000 a x\n"));
  EXPECT_EQ(l.network.GetNumStates(), 0u);
  EXPECT_FALSE(l.Load("-1 0 a x\n"));
  // Two arcs may name up to five states (0 to 4).
  EXPECT_TRUE(l.Load("1 2 a x\n3 4 b y\n"));
  EXPECT_EQ(l.network.GetNumStates(), 5u);
}

TEST(WfstNetwork, StreamFormRoundTrips) {
  Loaded l;
  ASSERT_TRUE(l.Load("0 1 a x 0.5\n0 2 <eps> y -1\n1 2 b <eps>\n2 0.25\n"));
  const std::string bytes = Encode(l.network);
  WfstNetwork read;
  dwtest::ScriptedInputStream in(bytes);
  // Reads of at most 5 bytes split the 8-byte numbers, so the reader must put them together from
  // several reads.
  in.MaxPerRead(5);
  in >> read;
  EXPECT_EQ(Encode(read), bytes);
  EXPECT_EQ(read.GetNumStates(), 3u);
  EXPECT_EQ(read.GetFinalWeight(2), 0.25);
  EXPECT_EQ(Inputs(read, 0), (std::vector<unsigned long long>{0, 1}));
}

TEST(WfstNetwork, EmptyNetworkIsThreeZeroCounts) {
  const WfstNetwork empty;
  // Three 8-byte counts of zero make 24 bytes, with nothing after them.
  EXPECT_EQ(Encode(empty), std::string(24, '\0'));
  Loaded l;
  ASSERT_TRUE(l.Load("0 1 a x\n"));
  // Reading replaces what the target held, so the arc loaded above must be gone.
  dwtest::ScriptedInputStream in(std::string(24, '\0'));
  in >> l.network;
  EXPECT_EQ(l.network.GetNumStates(), 0u);
  EXPECT_EQ(l.network.GetNumArcs(), 0u);
}

TEST(WfstNetwork, FromStreamRefusesBrokenFormsAndLeavesTheNetworkEmpty) {
  // One state with one arc to state 0 and no final state.
  const std::string counts = U64(1) + U64(1) + U64(0);
  // The parts are in column order: input 5, output 6, next state 0, weight 1.0. With a single arc
  // each column has one entry.
  const std::string arc = U64(5) + U64(6) + U64(0) + F64(1.0);
  // State 1 holds both arcs.
  const std::string two_states = U64(2) + U64(2) + U64(0) + U64(0) + U64(0) + U32(0) + U32(2);
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;  // empty: the reader's own text
  };
  // The huge count must end in a StreamException, so the reader cannot simply allocate room for 1
  // << 60 arcs before it has seen any bytes. A first arc of 7 is refused even where the state
  // claims no arcs, so this offset is checked on its own.
  const Case cases[] = {
      {"arcs without states", U64(0) + U64(1) + U64(0), "WfstNetwork::FromStream() Invalid format."},
      {"short", counts + U64(0) + U32(1), ""},
      {"huge arc count on a short stream", U64(1) + U64(1ULL << 60) + U64(0) + U64(0) + U32(0), ""},
      {"arcs beyond the arc arrays", counts + U64(0) + U32(2) + arc,
       "WfstNetwork::FromStream() Arcs of state 0 lie beyond the 1 arcs."},
      {"first arc beyond the arc arrays", counts + U64(7) + U32(0) + arc,
       "WfstNetwork::FromStream() Arcs of state 0 lie beyond the 1 arcs."},
      {"next state beyond the states", counts + U64(0) + U32(1) + U64(5) + U64(6) + U64(3) + F64(1.0),
       "WfstNetwork::FromStream() Arc 0 leads to state 3 of 1."},
      {"arcs out of order", two_states + U64(2) + U64(1) + U64(0) + U64(0) + U64(1) + U64(1) + F64(0) + F64(0),
       "WfstNetwork::FromStream() Arcs of state 1 are not sorted by input."},
      {"final states out of order",
       U64(2) + U64(0) + U64(2) + U64(0) + U64(0) + U32(0) + U32(0) + U64(1) + U64(0) + F64(0) + F64(0),
       "WfstNetwork::FromStream() Final states are not in ascending order."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l;
    // The network starts filled, so the zero counts below show that the failed read cleared it.
    ASSERT_TRUE(l.Load("0 1 a x\n1\n"));
    dwtest::ScriptedInputStream in(c.bytes);
    if (c.text.empty()) {
      EXPECT_THROW(in >> l.network, StreamException);
    } else {
      dwtest::ExpectThrowWithText<StreamException>([&] { in >> l.network; }, c.text);
    }
    EXPECT_EQ(l.network.GetNumStates(), 0u);
    EXPECT_EQ(l.network.GetNumArcs(), 0u);
    EXPECT_EQ(l.network.GetNumFinalStates(), 0u);
  }
}

TEST(WfstArcList, BoundSearchesFollowTheEpsilonRule) {
  Loaded l;
  // Input ids: a 1, b 2. State 0: <eps>, <eps>, a, b, b. State 1: a, b.
  ASSERT_TRUE(l.Load("0 1 a x\n0 1 b x\n0 1 b y\n0 1 <eps> x\n0 1 <eps> y\n1 0 a x\n1 0 b x\n"));
  const WfstArcList with_eps(l.network, 0);
  const WfstArcList without_eps(l.network, 1);
  // arcs is a reference, so both lists have to live as long as the table.
  struct Case {
    const char* name;
    const WfstArcList& arcs;
    unsigned long symbol;
    unsigned long lower;
    unsigned long upper;
  };
  // Lower is the first matching position and upper the one after the last, so b at positions 3 and
  // 4 gives 3 and 5. Equal bounds mean no match. Epsilon on a state without epsilon arcs gives the
  // end, 2 and 2, where an ordinary sorted search for 0 would stop at 0.
  const Case cases[] = {
      {"eps with eps arcs", with_eps, 0, 0, 2},
      {"a with eps arcs", with_eps, 1, 2, 3},
      {"b with eps arcs", with_eps, 2, 3, 5},
      {"unknown symbol", with_eps, 9, 5, 5},
      {"eps without eps arcs", without_eps, 0, 2, 2},
      {"a without eps arcs", without_eps, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.arcs.GetLowerBound(c.symbol), c.lower);
    EXPECT_EQ(c.arcs.GetUpperBound(c.symbol), c.upper);
  }
  // The longer form takes begin, end and symbol, and searches only from begin up to but not
  // including end. Position 2 holds a, so epsilon is not found in 2 to 4 and the answer is that
  // end, 4.
  EXPECT_EQ(with_eps.GetLowerBound(2, 4, 0), 4u);
  // The second epsilon arc lies outside the range, so the result stops at 1 and not at 2.
  EXPECT_EQ(with_eps.GetUpperBound(0, 1, 0), 1u);
  EXPECT_EQ(with_eps.GetLowerBound(3, 3, 1), 3u);
  EXPECT_EQ(with_eps.GetLowerBound(2, 5, 2), 3u);
  dwtest::ExpectThrowWithText<std::invalid_argument>(
      [&] { with_eps.GetLowerBound(3, 2, 1); }, "WfstArcList::GetLowerBound() Begin index is larger than end index.");
  dwtest::ExpectThrowWithText<std::invalid_argument>(
      [&] { with_eps.GetUpperBound(3, 2, 1); }, "WfstArcList::GetUpperBound() Begin index is larger than end index.");
  // A range that ends past the 5 arcs is a different error from a reversed one; callers can tell
  // them apart by type.
  EXPECT_THROW(with_eps.GetLowerBound(0, 6, 1), std::out_of_range);
  EXPECT_THROW(with_eps.GetArc(5), std::out_of_range);
  EXPECT_THROW(WfstArcList(l.network, 2), std::out_of_range);

  Loaded single;
  ASSERT_TRUE(single.Load("0 1 a x\n"));
  // State 1 is only a target and has no arcs; both bounds are then 0 and nothing is thrown.
  const WfstArcList empty(single.network, 1);
  EXPECT_EQ(empty.GetLowerBound(0), 0u);
  EXPECT_EQ(empty.GetUpperBound(1), 0u);
}

TEST(WfstNetwork, TextHelpers) {
  std::string hex = "0x41";
  ConvertHexToChar(hex);
  EXPECT_EQ(hex, "A");
  EXPECT_TRUE(IsEpsilonStr("<epsilon>"));
  EXPECT_FALSE(IsEpsilonStr("<Epsilon>"));
  EXPECT_FALSE(IsEpsilonStr(""));
  EXPECT_EQ(WfstNetwork::EPS_STR, "<eps>");
  // The second value is the next state and the third the input. The input decides first, so 1
  // before 2 wins although next state 5 is larger than 1. With equal inputs, 5 against 1 reverses
  // the answer.
  SortableArc a{0, 5, 1, 0, 0.0};
  SortableArc b{0, 1, 2, 0, 0.0};
  EXPECT_TRUE(CompareArcs(a, b));  // input before next state
  b.input = 1;
  EXPECT_FALSE(CompareArcs(a, b));
}

}  // namespace
}  // namespace dwsinger2
