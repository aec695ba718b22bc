/*
 * Runs MlsaStabilityCheck over mel-cepstral frames and checks both the verdict and the
 * coefficients left behind. Run works in place, so the tests compare its output with a saved copy,
 * with the sptk command, with a serial run or with values worked out by hand. MakeFrames gives a
 * reproducible mix of small and large frames, and RunAll turns a list of them into modified frames
 * plus the set of unstable indices. The command comparison needs sptk on the search path, and the
 * shared object test needs the module named by DW_SPTK_TEST_MODULE_BASE.
 */
#include "engine/foundation/dw_mlsa_stability_check.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

constexpr std::size_t ORDER = 24;
constexpr double ALPHA = 0.55;

// Random order-24 mel-cepstra; every third frame is scaled up far enough to be unstable. Values are
// rounded to float so that the same frames can go through the float-based command-line tool.
std::vector<std::vector<double>> MakeFrames(std::size_t count) {
  // The fixed seed makes each call produce the same sequence, so a shorter list equals the start
  // of a longer one.
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> value(-0.3, 0.3);
  std::vector<std::vector<double>> frames(count, std::vector<double>(ORDER + 1));
  for (std::size_t f = 0; f < count; ++f) {
    // Picks frames 1, 4, 7 and so on: their coefficients range over +-3.6 instead of +-0.3.
    const double scale = f % 3 == 1 ? 12.0 : 1.0;
    for (double& c : frames[f]) c = static_cast<float>(value(random) * scale);
  }
  return frames;
}

// Frames as Run left them, with the indices it reported unstable. A set compares directly with the
// one parsed from the tool's report.
struct Result {
  std::vector<std::vector<double>> frames;
  std::set<std::size_t> unstable;
};

// Takes the frames by value because Run modifies them in place and callers reuse their list. The
// buffer is local, so calls on several threads can share one check without sharing scratch memory.
Result RunAll(const MlsaStabilityCheck& check, std::vector<std::vector<double>> frames) {
  Result result;
  MlsaStabilityCheck::Buffer buffer;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    bool is_stable = true;
    EXPECT_TRUE(check.Run(&frames[f], &is_stable, &buffer));
    if (!is_stable) result.unstable.insert(f);
  }
  result.frames = std::move(frames);
  return result;
}

// Each row spoils one setting and keeps the others usable, so a refusal can be traced to that
// setting. Order 24 needs exactly 25 coefficients, hence the lengths 24 and 26. Construction
// accepts the bad values; it is Run that reports them by returning false.
TEST(MlsaStabilityCheck, RefusesUnusableSettingsAndFramesWithoutTouchingThem) {
  struct Case {
    const char* name;
    std::size_t order;
    double alpha;
    double threshold;
    std::size_t fft_length;
    std::size_t frame_length;
  };
  const Case cases[] = {
      {"frame too short", 24, 0.55, 6.0, 256, 24},
      {"frame too long", 24, 0.55, 6.0, 256, 26},
      {"alpha 1", 24, 1.0, 6.0, 256, 25},
      {"alpha -1", 24, -1.0, 6.0, 256, 25},
      {"threshold 0", 24, 0.55, 0.0, 256, 25},
      {"negative threshold", 24, 0.55, -1.0, 256, 25},
      {"fft length not a power of two", 24, 0.55, 6.0, 200, 25},
      {"fft length not above the order", 32, 0.55, 6.0, 32, 33},
      {"fft length 0", 0, 0.55, 6.0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MlsaStabilityCheck check(c.order, c.alpha, c.threshold, c.fft_length, MlsaStabilityCheck::SCALING);
    std::vector<double> frame(c.frame_length, 5.0);
    const std::vector<double> before = frame;
    bool is_stable = true;
    MlsaStabilityCheck::Buffer buffer;
    EXPECT_FALSE(check.Run(&frame, &is_stable, &buffer));
    EXPECT_EQ(frame, before);
  }
}

TEST(MlsaStabilityCheck, StableFramesAndOrderZeroStayBitIdentical) {
  MlsaStabilityCheck::Buffer buffer;
  // Starts false, so the expected true has to come from Run.
  bool is_stable = false;
  const MlsaStabilityCheck order_zero(0, ALPHA, 6.0, 256, MlsaStabilityCheck::CLIPPING);
  std::vector<double> gain_only{123.456};
  ASSERT_TRUE(order_zero.Run(&gain_only, &is_stable, &buffer));
  EXPECT_TRUE(is_stable);
  EXPECT_EQ(gain_only, std::vector<double>{123.456});

  const MlsaStabilityCheck check(ORDER, ALPHA, 6.0, 256, MlsaStabilityCheck::SCALING);
  std::vector<double> frame(ORDER + 1);
  // The 24 terms after the gain are at most 0.05 each, together at most 1.2 in magnitude against a
  // threshold of 6.0.
  for (std::size_t m = 0; m <= ORDER; ++m) frame[m] = m == 0 ? 3.0 : 0.05 * std::cos(static_cast<double>(m));
  const std::vector<double> before = frame;
  ASSERT_TRUE(check.Run(&frame, &is_stable, &buffer));
  EXPECT_TRUE(is_stable);
  // Compares bytes, because == would let 0.0 pass for -0.0.
  EXPECT_EQ(std::memcmp(frame.data(), before.data(), frame.size() * sizeof(double)), 0);
}

// The command-line tool of the SPTK package judges the same frames: the same frames must be reported
// unstable, and the modified coefficients must agree to float precision.
TEST(MlsaStabilityCheck, AgreesWithTheSptkCommand) {
  const std::vector<std::vector<double>> frames = MakeFrames(30);
  dwtest::TempDir dir;
  std::string input;
  for (const auto& frame : frames)
    for (double c : frame) {
      // The tool reads headerless raw floats, here 30 * 25 values of 4 bytes, 3000 bytes in all.
      const float value = static_cast<float>(c);
      input.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
  const std::string in = dir.Write("in.f", input);

  struct Case {
    const char* name;
    int tool_type;
    MlsaStabilityCheck::ModificationType type;
  };
  const Case cases[] = {{"scaling", 3, MlsaStabilityCheck::SCALING}, {"clipping", 2, MlsaStabilityCheck::CLIPPING}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir.File(std::string(c.name) + ".f");
    const std::string err = dir.File(std::string(c.name) + ".txt");
    // Order, alpha, FFT length and threshold are repeated here as text and must match the
    // MlsaStabilityCheck built below. Modified frames go to standard output and the report to
    // standard error, each into its own file.
    const std::string command = "sptk mlsacheck -m 24 -a 0.55 -l 256 -R 6 -c " + std::to_string(c.tool_type) +
                                " < '" + in + "' > '" + out + "' 2> '" + err + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::size_t> tool_unstable;
    std::istringstream report(dwtest::TempDir::ReadAll(err));
    for (std::string line; std::getline(report, line);) {
      std::size_t frame = 0;
      // A line that does not start with this pattern fails the test, so unexpected messages from
      // the tool are not skipped.
      ASSERT_EQ(std::sscanf(line.c_str(), "[No. %zu] is unstable frame", &frame), 1) << line;
      tool_unstable.insert(frame);
    }
    const std::string expected = dwtest::TempDir::ReadAll(out);
    // Equal sizes keep the offsets of the memcpy below inside the output.
    ASSERT_EQ(expected.size(), input.size());

    const Result ours = RunAll(MlsaStabilityCheck(ORDER, ALPHA, 6.0, 256, c.type), frames);
    EXPECT_EQ(ours.unstable, tool_unstable);
    // Agreement would mean little if the frames were all stable or all unstable, so both verdicts
    // must occur.
    EXPECT_GE(tool_unstable.size(), 5u);
    EXPECT_LT(tool_unstable.size(), frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f)
      for (std::size_t m = 0; m <= ORDER; ++m) {
        float tool = 0;
        // Frame 2, m 3 is value 2 * 25 + 3 = 53, at byte 212. Copying avoids reading a float
        // through a char pointer.
        std::memcpy(&tool, expected.data() + (f * (ORDER + 1) + m) * sizeof(float), sizeof(float));
        // The tolerance is absolute up to magnitude 1 and relative above it: 1e-5 at 0.5, 2e-4 at
        // 20.
        EXPECT_NEAR(ours.frames[f][m], tool, 1e-5 * std::max(1.0, std::fabs(static_cast<double>(tool)))) << "frame " << f << " m " << m;
      }
  }
}

TEST(MlsaStabilityCheck, ThreadsGetTheSerialResults) {
  const std::vector<std::vector<double>> frames = MakeFrames(60);
  const MlsaStabilityCheck check(ORDER, ALPHA, 6.0, 256, MlsaStabilityCheck::SCALING);
  const Result serial = RunAll(check, frames);
  std::vector<Result> results(4);
  std::vector<std::thread> threads;
  // The vector already has its four elements, so each thread writes to its own Result at a fixed
  // address. They are read only after the joins.
  for (Result& result : results) threads.emplace_back([&] { result = RunAll(check, frames); });
  for (std::thread& thread : threads) thread.join();
  for (const Result& result : results) {
    EXPECT_EQ(result.unstable, serial.unstable);
    EXPECT_EQ(result.frames, serial.frames);
  }
}

using ModuleCheck = int (*)(double*);

TEST(MlsaStabilityCheck, RunsInsideASharedObjectWithoutExportingSptk) {
  // Never unloaded: SPTK keeps its FFT table for the life of the process, and unloading would lose it.
  void* library = dlopen(DW_SPTK_TEST_MODULE_BASE ".so", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(library, nullptr) << dlerror();
  auto module_check = reinterpret_cast<ModuleCheck>(dlsym(library, "dw_sptk_test_module_check"));
  ASSERT_NE(module_check, nullptr);
  // A null result shows that these SPTK names cannot be looked up through the module's handle.
  EXPECT_EQ(dlsym(library, "fftr"), nullptr);
  EXPECT_EQ(dlsym(library, "maxfftsize"), nullptr);

  const std::vector<std::vector<double>> frames = MakeFrames(6);
  const Result local = RunAll(MlsaStabilityCheck(ORDER, ALPHA, 6.0, 256, MlsaStabilityCheck::SCALING), frames);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    std::vector<double> frame = frames[f];
    // The module returns 1 for stable and 0 for unstable, the reverse of the count in the set. It
    // gets a bare pointer without a length, so the frame must hold all 25 coefficients.
    EXPECT_EQ(module_check(frame.data()), local.unstable.count(f) ? 0 : 1);
    EXPECT_EQ(frame, local.frames[f]);
  }
}

// The gain is taken out of the first coefficient, the rest is summed and compared with 3.0, and a
// larger sum is scaled down to it before the gain is put back. With alpha 0 the gain is the first
// coefficient itself: 4 + 2 = 6 gives the factor 0.5, so 2 and 1 remain and 0.7 is kept. A sum
// equal to the threshold, or a large negative one, counts as stable.
TEST(MlsaStabilityCheck, FastModeScalesByTheLogAmplitudeAtZeroFrequency) {
  struct Case {
    const char* name;
    double alpha;
    std::vector<double> c;
    bool stable;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"sum at the threshold", 0.0, {0.7, 2.0, 1.0}, true, {0.7, 2.0, 1.0}},
      {"sum above, gain kept", 0.0, {0.7, 4.0, 2.0}, false, {0.7, 2.0, 1.0}},
      {"negative sum", 0.0, {0.7, -40.0, -2.0}, true, {0.7, -40.0, -2.0}},
      // Normalised by the gain 0.7 - 0.5 * 4 + 0.25 * 4 = -0.3: (1, 4, 4), sum 9, scaled by a third.
      {"warped", 0.5, {0.7, 4.0, 4.0}, false, {1.0 / 3.0 - 0.3, 4.0 / 3.0, 4.0 / 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The FFT length is not used: 0 would be refused otherwise.
    const MlsaStabilityCheck check(2, c.alpha, 3.0, 0, MlsaStabilityCheck::SCALING, true);
    std::vector<double> coefficients = c.c;
    // Starts as the opposite of the expected verdict, so a Run that left it unset would fail.
    bool stable = !c.stable;
    MlsaStabilityCheck::Buffer buffer;
    ASSERT_TRUE(check.Run(&coefficients, &stable, &buffer));
    EXPECT_EQ(stable, c.stable);
    ASSERT_EQ(coefficients.size(), c.expected.size());
    for (size_t m = 0; m < coefficients.size(); ++m) EXPECT_NEAR(coefficients[m], c.expected[m], 1e-12) << m;
  }
}

}  // namespace
}  // namespace dwsinger2
