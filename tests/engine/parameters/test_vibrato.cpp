/*
 * Checks the vibrato that is added to log F0, from the bare fade computation up to the manager
 * that serves whole packages. VibratoAdder reads a log F0 stream and a stream of amplitude and
 * rate in step, and swings the defined runs with a sine that fades in and out. Its fade and phase
 * start anew with each read, so the result depends on how the stream is cut into reads.
 * VibratoManager hides that: wherever its reads start, they must give the values of one adder read
 * over the whole package. The tests use this as their reference, comparing with exact equality.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/parameters/dw_vibrato_adder.h"
#include "engine/parameters/dw_vibrato_adder_internal.h"
#include "engine/parameters/dw_vibrato_manager.h"
#include "tests/support/dw_counting_label.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"

namespace {

using dwsinger2::SYNTHESIZER_NO_DATA;
using dwsinger2::SynthesizerException;
using dwsinger2::VibratoAdder;
using dwsinger2::VibratoManager;
using dwtest::DoubleTableNode;
using Rows = std::vector<std::vector<double>>;

// Stands for an unvoiced log F0 frame, and likewise for an undefined amplitude or rate.
constexpr double NO = SYNTHESIZER_NO_DATA;
// 5 ms frames: at 5 Hz the fades step by 0.05 per frame and the phase by 0.05 pi.
constexpr double T = 0.005;
// A constant log F0, so that a difference from it in the output is the vibrato itself.
constexpr double LOG_F0 = 5.0;
// 100 cents in natural-log units.
constexpr double CENT_100 = 0.05776226504666211;

Rows Column(const std::vector<double>& values) {
  Rows rows;
  for (double v : values) rows.push_back({v});
  return rows;
}

// Each row holds the amplitude in cents and then the rate in Hz.
Rows Vibrato(std::size_t frames, double amplitude, double rate) {
  return Rows(frames, std::vector<double>{amplitude, rate});
}

// Reads the adder in reads of `chunk` frames until it stops; answers the log F0 values it gave.
std::vector<double> ReadAll(VibratoAdder& adder, std::size_t chunk) {
  std::vector<double> values;
  for (;;) {
    dwsinger2::GeneratedParameters<double> out(chunk, 1);
    const std::size_t n = adder.Read(chunk, out);
    for (std::size_t i = 0; i < n; ++i) values.push_back(out.FrameParameterVector(i)[0]);
    // A short read marks the end. If the length is a multiple of `chunk`, one more read answers 0
    // and ends the loop. `chunk` must be above 0, as a read of 0 frames is never short.
    if (n < chunk) return values;
  }
}

// Log F0 with vibrato of one read over the whole stream.
std::vector<double> AddVibrato(const Rows& log_f0, const Rows& vibrato, double weight = 1.0) {
  DoubleTableNode f0(log_f0);
  DoubleTableNode vib(vibrato);
  VibratoAdder adder(f0, vib, T);
  adder.SetVibratoWeight(weight);
  const dwtest::CountingLabel label(1);
  EXPECT_TRUE(adder.Open(label));
  // The chunk covers the whole stream, so all frames fall into one read with one continuous phase.
  return ReadAll(adder, log_f0.size());
}

std::vector<double> Fades(const std::vector<double>& log_f0, const Rows& vibrato) {
  std::vector<double> flat;
  // The fade function takes amplitude and rate interleaved, two values per frame.
  for (const std::vector<double>& row : vibrato) flat.insert(flat.end(), row.begin(), row.end());
  std::vector<double> values = log_f0;
  const dwsinger2::VectorParameterWrapper<double> frames(values.data(), 1);
  // Prefilled with -1, which none of the expected fades equals, so a frame that is skipped would
  // show.
  std::vector<double> fades(values.size(), -1.0);
  dwsinger2::detail::ComputeVibratoFades(flat.data(), frames, values.size(), T, fades.data());
  return fades;
}

TEST(VibratoAdderTest, ZeroOrNegativeWeightLeavesLogF0AndKeepsTheInputsTogether) {
  for (double weight : {0.0, -3.0}) {
    SCOPED_TRACE(weight);
    DoubleTableNode f0(Column(std::vector<double>(10, LOG_F0)));
    DoubleTableNode vib(Vibrato(10, 100, 5));
    VibratoAdder adder(f0, vib, T);
    adder.SetVibratoWeight(weight);
    dwsinger2::GeneratedParameters<double> out(6, 1);
    ASSERT_EQ(adder.Read(6, out), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(out.FrameParameterVector(i)[0], LOG_F0);
    EXPECT_EQ(f0.GetPosition(), 6u);
    EXPECT_EQ(vib.GetPosition(), 6u);
    // Without weight the vibrato frames are not needed, so the adder seeks past them instead of
    // reading them. It must still move that stream, since a read with vibrato refuses inputs whose
    // positions differ.
    EXPECT_TRUE(vib.Reads().empty());
  }
}

TEST(VibratoAdderTest, ClampsAmplitudeAndRate) {
  const Rows log_f0 = Column(std::vector<double>(40, LOG_F0));
  struct Case {
    const char* name;
    double amplitude, rate;  // given
    double as_amplitude, as_rate;  // acts as
  };
  // Amplitudes act within 0 to 400 and rates within 2 to 10. Exact equality holds because a
  // clamped value goes through the same arithmetic as the limit itself.
  const Case cases[] = {
      {"amplitude above 400", 500, 5, 400, 5},
      {"rate below 2", 100, 1, 100, 2},
      {"rate above 10", 100, 12, 100, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> given = AddVibrato(log_f0, Vibrato(40, c.amplitude, c.rate));
    EXPECT_EQ(given, AddVibrato(log_f0, Vibrato(40, c.as_amplitude, c.as_rate)));
    // Guards against a comparison of two outputs that ignore the amplitude: halving it, for
    // example 500 to 250, has to change the result.
    EXPECT_NE(given, AddVibrato(log_f0, Vibrato(40, c.amplitude * 0.5, c.rate)));
  }
  // A negative amplitude acts as 0.
  EXPECT_EQ(AddVibrato(log_f0, Vibrato(40, -50, 5)), std::vector<double>(40, LOG_F0));
}

TEST(VibratoAdderTest, UndefinedValuesStopTheVibratoAndRestartThePhase) {
  constexpr std::size_t FRAMES = 40;
  constexpr std::size_t GAP = 10;
  struct Case {
    const char* name;
    std::size_t column;  // 0 log F0, 1 amplitude, 2 rate
  };
  const Case cases[] = {{"log F0", 0}, {"amplitude", 1}, {"rate", 2}};
  // The run after the gap behaves as if nothing came before it.
  Rows fresh = Vibrato(FRAMES, 100, 5);
  // Undefined amplitudes up to and including the gap make the reference run begin at frame 11,
  // just where the run after the gap begins in the cases.
  for (std::size_t t = 0; t <= GAP; ++t) fresh[t][0] = NO;
  const std::vector<double> expected = AddVibrato(Column(std::vector<double>(FRAMES, LOG_F0)), fresh);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> f0(FRAMES, LOG_F0);
    Rows vibrato = Vibrato(FRAMES, 100, 5);
    if (c.column == 0) {
      f0[GAP] = NO;
    } else {
      // Columns 1 and 2 of the case are columns 0 and 1 of the vibrato row.
      vibrato[GAP][c.column - 1] = NO;
    }
    const std::vector<double> out = AddVibrato(Column(f0), vibrato);
    ASSERT_EQ(out.size(), FRAMES);
    // Shows that the vibrato was at work before the gap, so the match after it is a real restart.
    EXPECT_NE(out[5], LOG_F0);
    // The gap frame passes through as it came: undefined when log F0 was missing, and otherwise
    // the plain log F0.
    EXPECT_EQ(out[GAP], f0[GAP]);
    for (std::size_t t = GAP + 1; t < FRAMES; ++t) EXPECT_EQ(out[t], expected[t]) << t;
  }
}

TEST(VibratoAdderTest, EveryReadStartsWithoutVibratoAndWithANewPhase) {
  DoubleTableNode f0(Column(std::vector<double>(10, LOG_F0)));
  DoubleTableNode vib(Vibrato(10, 100, 5));
  VibratoAdder adder(f0, vib, T);
  const std::vector<double> out = ReadAll(adder, 5);
  ASSERT_EQ(out.size(), 10u);
  // The first frame of a read has a fade of 0, so frames 0 and 5 carry no vibrato and the second
  // read repeats the first.
  EXPECT_EQ(out[0], LOG_F0);
  EXPECT_EQ(out[5], LOG_F0);
  EXPECT_NE(out[1], LOG_F0);
  for (std::size_t t = 1; t < 5; ++t) EXPECT_EQ(out[t + 5], out[t]) << t;
}

TEST(VibratoAdderTest, ASixtyFrameRunFadesInOverTwentyFramesAndOutTowardsItsLastFrame) {
  // Two unvoiced frames, 60 voiced ones, three unvoiced ones.
  std::vector<double> f0(65, LOG_F0);
  // The voiced run covers frames 2 to 61.
  f0[0] = f0[1] = f0[62] = f0[63] = f0[64] = NO;
  const Rows vibrato = Vibrato(65, 100, 5);
  const std::vector<double> fades = Fades(f0, vibrato);
  const auto fade = [&](std::size_t k) { return fades[1 + k]; };  // the run's k-th frame, from 1
  EXPECT_EQ(fades[0], 0.0);
  EXPECT_EQ(fades[1], 0.0);
  EXPECT_EQ(fades[62], 0.0);
  // The fade grows by 2 * 5 Hz * 0.005 s = 0.05 per frame and reaches 1 at the 20th. This run
  // follows unvoiced frames, so its first frame already has 0.05, whereas a run at the very start
  // of a read begins at 0.
  for (std::size_t k = 1; k < 20; ++k) EXPECT_NEAR(fade(k), 0.05 * k, 1e-12) << k;
  EXPECT_NEAR(fade(20), 1.0, 1e-12);
  for (std::size_t k = 21; k < 40; ++k) EXPECT_EQ(fade(k), 1.0) << k;
  // The release is counted back from the run's last frame: the 60th has 0.05 and the 41st is at 20
  // * 0.05 = 1.
  for (std::size_t k = 41; k <= 60; ++k) EXPECT_NEAR(fade(k), 0.05 * (61 - k), 1e-12) << k;
  EXPECT_LT(fade(60), fade(59));

  // The run's 30th frame is at full depth and at a trough of the sine: -100 cents. Its 10th, at half
  // depth and a crest, +50 cents.
  const std::vector<double> out = AddVibrato(Column(f0), vibrato);
  EXPECT_NEAR(out[1 + 30] - LOG_F0, -0.0578, 1e-4);
  // The phase moves by 0.05 pi per frame. At the 30th it is 1.5 pi, where the sine is -1, and at
  // the 10th it is 0.5 pi, where the sine is 1 but the fade is still 0.5.
  EXPECT_NEAR(out[1 + 30] - LOG_F0, -CENT_100, 1e-12);
  EXPECT_NEAR(out[1 + 10] - LOG_F0, CENT_100 * 0.5, 1e-12);
  EXPECT_EQ(out[0], NO);
  EXPECT_EQ(out[63], NO);
}

TEST(VibratoAdderTest, AReadEndingInsideARunFadesTowardsItsSecondToLastFrame) {
  const std::vector<double> fades = Fades(std::vector<double>(30, LOG_F0), Vibrato(30, 100, 5));
  // No undefined frame follows to end the run, so the ramp is counted back from frame 28 and the
  // last frame lies outside it.
  EXPECT_EQ(fades[29], 1.0);  // its onset weight
  EXPECT_NEAR(fades[28], 0.05, 1e-12);
  EXPECT_NEAR(fades[27], 0.10, 1e-12);
  EXPECT_EQ(fades[0], 0.0);
}

TEST(VibratoAdderTest, TheReleaseRampIsNotClampedAtOne) {
  // At 7 Hz the ramp steps by 0.07: 14 steps reach 0.98, so the 15th frame from the end is scaled
  // by 1.05.
  const std::vector<double> fades = Fades(std::vector<double>(50, LOG_F0), Vibrato(50, 100, 7));
  EXPECT_NEAR(fades[48], 0.07, 1e-12);
  EXPECT_NEAR(fades[48 - 14], 1.05, 1e-12);
  // One frame earlier the ramp has ended and the onset weight counts. That one is clamped: 33
  // steps of 0.07 would be 2.31, yet it stays 1.
  EXPECT_EQ(fades[48 - 15], 1.0);
}

TEST(VibratoAdderTest, AShortVibratoStreamShortensTheReadAndKeepsTheInputsTogether) {
  DoubleTableNode f0(Column(std::vector<double>(10, LOG_F0)));
  DoubleTableNode vib(Vibrato(7, 100, 5));
  VibratoAdder adder(f0, vib, T);
  dwsinger2::GeneratedParameters<double> out(10, 1);
  EXPECT_EQ(adder.Read(10, out), 7u);
  // Log F0 has ten frames, but it has to stand where the vibrato stream ended. Otherwise the next
  // read would fail over differing positions instead of answering 0.
  EXPECT_EQ(f0.GetPosition(), 7u);
  EXPECT_EQ(vib.GetPosition(), 7u);
  EXPECT_EQ(adder.Read(10, out), 0u);
  EXPECT_EQ(f0.GetPosition(), 7u);
  EXPECT_EQ(vib.GetPosition(), 7u);
}

TEST(VibratoAdderTest, RefusesBrokenInputs) {
  dwsinger2::GeneratedParameters<double> one(4, 1);
  dwsinger2::GeneratedParameters<double> two(4, 2);
  struct Case {
    const char* name;
    double weight;
    bool vibrato_seeks_wrongly;
    bool move_vibrato;
    bool read_two;
    bool seek;
    const char* message;
  };
  // Weight 0 makes the read seek the vibrato stream rather than read it, which is how a wrong seek
  // answer shows up inside Read(). The last case provokes the same disagreement through the
  // adder's own Seek().
  const Case cases[] = {
      {"positions differ", 1, false, true, false, false,
       "VibratoAdder::Read() Positions of log F0 and vibrato parameters are different."},
      {"two values per frame", 1, false, false, true, false, "VibratoAdder::Read() Dimension of parameters is wrong."},
      {"vibrato not sought with weight 0", 0, true, false, false, false,
       "VibratoAdder::Read() Failed to seek vibrato parameters."},
      {"seeks disagree", 1, true, false, false, true,
       "VibratoAdder::Seek() Seeked offsets of log F0 and vibrato are  different."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoubleTableNode f0(Column(std::vector<double>(10, LOG_F0)));
    DoubleTableNode vib(Vibrato(10, 100, 5));
    vib.AnswerSeeksWrongly(c.vibrato_seeks_wrongly);
    if (c.move_vibrato) vib.Seek(1, std::ios_base::beg);
    VibratoAdder adder(f0, vib, T);
    adder.SetVibratoWeight(c.weight);
    dwtest::ExpectThrowWithText<SynthesizerException>(
        [&] {
          if (c.seek) {
            adder.Seek(2, std::ios_base::beg);
          } else {
            adder.Read(4, c.read_two ? static_cast<dwsinger2::IParameters<double>&>(two) : one);
          }
        },
        c.message);
  }
}

TEST(VibratoAdderTest, OpensLogF0FirstAndStopsWhenItRefuses) {
  const dwtest::CountingLabel label(1);
  DoubleTableNode f0(Column({LOG_F0}));
  DoubleTableNode vib(Vibrato(1, 100, 5));
  VibratoAdder adder(f0, vib, T);
  f0.RefuseOpen();
  EXPECT_FALSE(adder.Open(label));
  // The vibrato stream is not touched once log F0 has refused.
  EXPECT_EQ(vib.Opens(), 0u);
  f0.RefuseOpen(false);
  vib.RefuseOpen();
  EXPECT_FALSE(adder.Open(label));
  vib.RefuseOpen(false);
  EXPECT_TRUE(adder.Open(label));
  adder.Close();
  // One close each comes from the Close() call, so the refused attempts above closed neither
  // input.
  EXPECT_EQ(f0.Closes(), 1u);
  EXPECT_EQ(vib.Closes(), 1u);
}

TEST(VibratoManagerTest, RestartsThePhaseAtPackageEdgesAndRepeatsItselfAfterRelease) {
  // Packages: phoneme 0 (frames 0..44), phonemes 1 and 2 (frames 45..89). Each package's first 20
  // frames lie before its release fade.
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a", "pau", "i"}, {45, 50, 90});
  // The state lengths add up to the label's ends: 45, 50 and 90 frames.
  dwtest::FakeTimingGetter timing({{45}, {5}, {40}});
  DoubleTableNode f0(Column(std::vector<double>(90, LOG_F0)));
  DoubleTableNode vib(Vibrato(90, 100, 5));
  VibratoManager manager(f0, vib, timing, label.GetAnalyzer(), T);
  // The pattern starts a new package at "pau". Without it the three phonemes would form a single
  // package, and the phase would run on across frame 45.
  ASSERT_TRUE(manager.GetPackageGenerator().SetPatternsToDivide("*-pau+*"));
  ASSERT_TRUE(manager.Open(label));

  const Rows first = dwtest::ReadRows(manager, 90, 1);
  ASSERT_EQ(first.size(), 90u);
  EXPECT_EQ(first[0][0], LOG_F0);
  EXPECT_EQ(first[45][0], LOG_F0);
  EXPECT_NE(first[46][0], LOG_F0);
  // Both packages are 45 frames long and start from the same state, so these frames agree bit for
  // bit.
  for (std::size_t t = 1; t <= 20; ++t) EXPECT_EQ(first[45 + t][0], first[t][0]) << t;
  // The manager reads a package at a time, although the caller asked for all 90 frames at once.
  EXPECT_EQ(f0.Reads(), (std::vector<dwtest::NodeRead>{{0, 45}, {45, 45}}));

  const std::size_t reads = f0.Reads().size();
  manager.ReleaseCache();
  ASSERT_EQ(manager.Seek(0, std::ios_base::beg), 0u);
  EXPECT_EQ(dwtest::ReadRows(manager, 90, 1), first);
  // Further upstream reads show that the equal values were computed again and did not come from
  // the cache.
  EXPECT_GT(f0.Reads().size(), reads);

  manager.Close();
  EXPECT_EQ(f0.Closes(), 1u);
  EXPECT_EQ(vib.Closes(), 1u);
}

// One package of 1200 frames (two phonemes, no patterns): log F0 with unvoiced gaps and a vibrato stream, both
// from functions of the frame.
struct LongPackage {
  const char* name;
  std::function<double(std::size_t)> log_f0;
  std::function<double(std::size_t)> amplitude;
  std::function<double(std::size_t)> rate;
};

constexpr std::size_t LONG_PACKAGE_FRAMES = 1200;

// Reads the manager as `reads` say (first frame, count), and answers each frame it served, in read order.
std::vector<std::pair<std::size_t, double>> ReadAt(VibratoManager& manager,
                                                   const std::vector<std::pair<std::size_t, std::size_t>>& reads) {
  std::vector<std::pair<std::size_t, double>> served;
  for (const auto& [first, count] : reads) {
    EXPECT_EQ(manager.Seek(static_cast<int>(first), std::ios_base::beg), first);
    dwsinger2::GeneratedParameters<double> out(count, 1);
    const std::size_t n = manager.Read(count, out);
    // A read past the end is cut to the frames that are left. The subtraction is unsigned, so
    // `first` must not exceed the package length.
    EXPECT_EQ(n, std::min(count, LONG_PACKAGE_FRAMES - first)) << first;
    for (std::size_t i = 0; i < n; ++i) served.emplace_back(first + i, out.FrameParameterVector(i)[0]);
  }
  return served;
}

TEST(VibratoManagerTest, ServesEveryFrameAsTheWholePackageReadGivesItWhereverTheReadsStart) {
  // The last 10 of every 250 frames are unvoiced. The small ripple with a period of 17 makes
  // neighbouring frames differ, so a value served from the wrong frame would show.
  const auto gaps = [](std::size_t t) { return t % 250 >= 240 ? NO : LOG_F0 + 0.001 * static_cast<double>(t % 17); };
  // Where the rate changes from frame to frame, the phase is a sum over the run so far and cannot
  // be worked out from the frame number alone. A read that starts far in must therefore still
  // arrive at that sum. The rate of 1.0 in the last package acts as 2, the slowest one, which
  // gives the longest fades.
  const LongPackage packages[] = {
      {"no vibrato over one voiced run", [](std::size_t) { return LOG_F0; }, [](std::size_t) { return 0.0; },
       [](std::size_t) { return 5.5; }},
      {"vibrato over one voiced run", [](std::size_t) { return LOG_F0; }, [](std::size_t) { return 100.0; },
       [](std::size_t t) { return 4.0 + static_cast<double>(t % 7); }},
      {"vibrato from the middle on, runs cut by unvoiced frames", gaps,
       [](std::size_t t) { return t < 600 ? 0.0 : 80.0; }, [](std::size_t) { return 6.0; }},
      {"slowest rate, undefined vibrato here and there", gaps,
       [](std::size_t t) { return t % 97 == 3 ? NO : 50.0 + static_cast<double>(t % 5); },
       [](std::size_t t) { return t % 131 == 7 ? NO : 1.0; }},
  };
  using Reads = std::vector<std::pair<std::size_t, std::size_t>>;
  // The orders cover reads that follow on, a first read deep inside the package, jumps in both
  // directions, single frames and at last the whole package over what was served before.
  const std::pair<const char*, Reads> orders[] = {
      {"in order", {{0, 64}, {64, 64}, {128, 300}, {428, 772}}},
      {"a seek far in, then on", {{800, 10}, {810, 200}, {1010, 190}}},
      {"back and forth", {{1100, 100}, {150, 1}, {900, 37}, {450, 200}, {1199, 1}, {640, 5}, {0, 1200}}},
  };
  for (const LongPackage& c : packages) {
    Rows log_f0;
    Rows vibrato;
    for (std::size_t t = 0; t < LONG_PACKAGE_FRAMES; ++t) {
      log_f0.push_back({c.log_f0(t)});
      vibrato.push_back({c.amplitude(t), c.rate(t)});
    }
    // The reference comes from a plain adder that reads the whole package at once.
    const std::vector<double> whole = AddVibrato(log_f0, vibrato);
    ASSERT_EQ(whole.size(), LONG_PACKAGE_FRAMES);
    for (const auto& [order, reads] : orders) {
      SCOPED_TRACE(std::string(c.name) + ", " + order);
      const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a", "i"}, {600, 1200});
      dwtest::FakeTimingGetter timing({{600}, {600}});
      DoubleTableNode f0(log_f0);
      DoubleTableNode vib(vibrato);
      // A new manager for each order, so nothing cached by one order can help the next.
      VibratoManager manager(f0, vib, timing, label.GetAnalyzer(), T);
      ASSERT_TRUE(manager.Open(label));
      for (const auto& [frame, value] : ReadAt(manager, reads)) ASSERT_EQ(value, whole[frame]) << "frame " << frame;
    }
  }
}

TEST(VibratoManagerTest, AReadFarIntoALongPackageWithoutVibratoReadsOnlyTheFramesAroundIt) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a", "i"}, {600, 1200});
  dwtest::FakeTimingGetter timing({{600}, {600}});
  DoubleTableNode f0(Column(std::vector<double>(LONG_PACKAGE_FRAMES, LOG_F0)));
  DoubleTableNode vib(Vibrato(LONG_PACKAGE_FRAMES, 0.0, 5.0));
  VibratoManager manager(f0, vib, timing, label.GetAnalyzer(), T);
  ASSERT_TRUE(manager.Open(label));
  ASSERT_EQ(ReadAt(manager, {{800, 10}}).size(), 10u);
  // Without a recorded read the loop below would check nothing and still pass.
  ASSERT_FALSE(f0.Reads().empty());
  for (const dwtest::NodeRead& read : f0.Reads()) {
    // With an amplitude of 0 no phase has to be carried over from earlier frames, so nothing
    // before frame 800 is needed.
    EXPECT_GE(read.start, 800u);
    // The window's frames and its release reach.
    EXPECT_LE(read.start + read.count, 800u + VibratoManager::WINDOW_FRAMES + 60u);
  }
}

}  // namespace
