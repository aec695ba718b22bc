/*
 * Checks the regression windows and the solver built on them. Windows are loaded from text regions
 * of a data stream, plain or enciphered, and can be written to and read back from a binary form;
 * both ways must refuse windows that the solver cannot use. The solver takes one pointer per frame
 * to means, precisions and outputs, and is compared with known solutions, with itself one
 * dimension at a time, and with an external command. A second window class, which solves each
 * frame from the previous output, is traced by hand at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_encryptor.h"
#include "engine/parameters/dw_mlpg_window.h"
#include "engine/parameters/dw_successive_mlpg_window.h"
#include "tests/support/dw_byte_fixtures.h"
#include "tests/support/dw_mlpg_fixtures.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::Encoded;

// The pointer borrows the string's storage and holds only as long as the string lives unchanged.
const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// A data section holding one region per text, plain or each scrambled on its own, with a filler byte
// between regions so that a region read past its end would pick up foreign text.
struct Regions {
  MemoryStream stream;
  std::vector<StreamPosition> sections;

  Regions(const std::vector<std::string>& texts, bool enciphered) {
    for (const std::string& text : texts) {
      const unsigned long begin = stream.GetPosition();
      if (enciphered) {
        // A new encryptor for each text, so a region can be deciphered without its predecessors.
        StreamEncryptor encryptor(stream, text.size());
        EXPECT_EQ(encryptor.Write(Bytes(text), text.size()), text.size());
        // Sets the stream to the region's end explicitly, so the next region does not depend on
        // where the encryptor left it.
        stream.Seek(static_cast<int>(begin + text.size()), std::ios_base::beg);
      } else {
        stream.Write(Bytes(text), text.size());
      }
      // The second value is the last byte, not one past it: "1 1" at the start gives {0, 2}, and
      // the next region begins at 6. A text therefore needs at least one byte.
      sections.push_back({begin, begin + text.size() - 1});
      // The temporary string lives until the end of this statement, long enough for the write.
      stream.Write(Bytes(std::string(" 7 ")), 3);
    }
  }
};

using dwtest::LoadMlpgWindows;

TEST(MlpgWindow, LoadsWindowRegionsPlainAndEnciphered) {
  struct Case {
    const char* name;
    std::string text;
    bool loads;
    int left;
    int right;
  };
  // A text is an odd count followed by that many coefficients, centred on the frame: 3 means
  // offsets -1 to 1. Zero coefficients at the outer ends are left out of the reported lengths, so
  // the five-coefficient window also gives -1 and 1. In the missing-coefficient case the filler's
  // 7 would complete the window if reading went past the region.
  const Case cases[] = {
      {"static", "1 1", true, 0, 0},
      {"delta", "3 -0.5 0 0.5", true, -1, 1},
      {"zero outer coefficients", "5 0 -0.5 0 0.5 0", true, -1, 1},
      {"tokens behind the coefficients", "3\n-0.5\t0 0.5 junk", true, -1, 1},
      {"count 0", "0", false, 0, 0},
      {"negative count", "-3 -0.5 0 0.5", false, 0, 0},
      {"not a number", "x 1", false, 0, 0},
      {"missing coefficient", "3 -0.5 0", false, 0, 0},
      {"even count", "2 -1 1", false, 0, 0},
      {"empty region", " ", false, 0, 0},
  };
  for (bool enciphered : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (enciphered ? " enciphered" : " plain"));
      // The window under test follows a static window, and the filler behind it must not complete it.
      Regions regions({"1 1", c.text}, enciphered);
      MlpgWindow window;
      ASSERT_EQ(window.Load(regions.stream, enciphered, regions.sections), c.loads);
      if (!c.loads) continue;
      EXPECT_EQ(window.GetNumWindows(), 2u);
      EXPECT_EQ(window.GetLeftWindowLength(0), 0);
      EXPECT_EQ(window.GetRightWindowLength(0), 0);
      EXPECT_EQ(window.GetLeftWindowLength(1), c.left);
      EXPECT_EQ(window.GetRightWindowLength(1), c.right);
    }
  }
}

TEST(MlpgWindow, RefusesNoSectionsAndRangesOutsideTheStream) {
  Regions regions({"1 1"}, false);
  MlpgWindow window;
  EXPECT_FALSE(window.Load(regions.stream, false, {}));
  // The end lies before the beginning.
  EXPECT_FALSE(window.Load(regions.stream, false, {{5, 2}}));
  // The length, end - begin + 1, would wrap round to 0 in 64 bits.
  EXPECT_FALSE(window.Load(regions.stream, false, {{0, std::numeric_limits<std::uint64_t>::max()}}));
  // Cut to 32 bits these offsets would become 0 and 2, exactly the region that loads, so the range
  // has to be checked at full width.
  EXPECT_FALSE(window.Load(regions.stream, false, {{1ull << 40, (1ull << 40) + 2}}));
}

TEST(MlpgWindow, BandWidthFollowsTheWidestWindow) {
  EXPECT_EQ(LoadMlpgWindows({"1 1"}).GetBandWidth(), 1u);
  EXPECT_EQ(LoadMlpgWindows().GetBandWidth(), 3u);
  // The band width follows the written count of 5, although the outer zeros shorten the reported
  // window to -1 and 1.
  EXPECT_EQ(LoadMlpgWindows({"1 1", "5 0 -0.5 0 0.5 0"}).GetBandWidth(), 5u);
}

TEST(MlpgWindow, StreamFormRoundTrips) {
  const MlpgWindow original = LoadMlpgWindows({"1 1", "5 0 -0.5 0 0.5 0", "3 1 -2 1"});
  MemoryStream stream;
  stream << original;
  // Window count, half width, band width and coefficient total (1 + 5 + 3 = 9), then the three
  // left offsets, the three right offsets and the coefficients. The second window is stored with
  // its full offsets -2 and 2, not the shortened ones.
  std::string expected = Encoded(3u) + Encoded(2u) + Encoded(5u) + Encoded(9u) + Encoded(0) + Encoded(-2) +
                         Encoded(-1) + Encoded(0) + Encoded(2) + Encoded(1);
  for (double c : {1.0, 0.0, -0.5, 0.0, 0.5, 0.0, 1.0, -2.0, 1.0}) expected += Encoded(c);
  EXPECT_EQ(std::string(stream.GetBuffer().begin(), stream.GetBuffer().end()), expected);

  stream.ResetPointer();
  // The target already holds a window, so reading must replace its content and not add to it.
  MlpgWindow copy = LoadMlpgWindows({"3 1 2 3"});
  stream >> copy;
  ASSERT_EQ(copy.GetNumWindows(), 3u);
  EXPECT_EQ(copy.GetBandWidth(), 5u);
  EXPECT_EQ(copy.GetLeftWindowLength(1), -1);
  EXPECT_EQ(copy.GetRightWindowLength(1), 1);
  MemoryStream again;
  again << copy;
  // Writing the copy again catches anything lost in reading that the getters do not show.
  EXPECT_EQ(again.GetBuffer(), stream.GetBuffer());

  MlpgWindow empty;
  MemoryStream cleared;
  cleared << empty;
  cleared.ResetPointer();
  // An empty object also has a stream form, and reading it empties a filled target.
  cleared >> copy;
  EXPECT_EQ(copy.GetNumWindows(), 0u);
}

TEST(MlpgWindow, StreamFormRefusesWindowsTheSolverCannotUse) {
  const auto header = [](unsigned w, unsigned half, unsigned band, unsigned n) {
    return Encoded(w) + Encoded(half) + Encoded(band) + Encoded(n);
  };
  const std::string one = Encoded(1.0);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Accepted windows have offsets -n and n with 2n + 1 coefficients, and header widths that agree
  // with them. For offsets -1 and 1 that means three coefficients, half width 1 and band width 3.
  // The last case announces four million windows but carries a single value, and must end in the
  // same exception.
  const Case cases[] = {
      {"asymmetric offsets", header(1, 1, 3, 2) + Encoded(-1) + Encoded(0) + one + one},
      {"negative right offset", header(1, 1, 3, 1) + Encoded(1) + Encoded(-1) + one},
      {"too few coefficients", header(1, 1, 3, 2) + Encoded(-1) + Encoded(1) + one + one},
      {"wrong band width", header(1, 1, 5, 3) + Encoded(-1) + Encoded(1) + one + one + one},
      {"wrong half width", header(1, 0, 3, 3) + Encoded(-1) + Encoded(1) + one + one + one},
      {"short stream", header(4000000, 0, 1, 4000000) + Encoded(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream stream;
    stream.Write(Bytes(c.bytes), c.bytes.size());
    stream.ResetPointer();
    // Starts from loaded windows to show that a failed read leaves the object empty, neither old
    // nor half filled.
    MlpgWindow window = LoadMlpgWindows();
    EXPECT_THROW(stream >> window, StreamException);
    EXPECT_EQ(window.GetNumWindows(), 0u);
  }
}

// T frames of PDFs laid out as the processor hands them over: W * D means, then W * D precisions.
struct Pdfs {
  std::size_t T, D, W;
  std::vector<double> values;
  std::vector<double> outputs;

  // The vectors start as zeros, and tests rely on that for the means and precisions they do not
  // set.
  Pdfs(std::size_t frames, std::size_t dimensions, std::size_t windows)
      : T(frames), D(dimensions), W(windows), values(frames * 2 * dimensions * windows), outputs(frames * dimensions) {}

  // With D = 2 and W = 3 a frame takes 12 values: Mean(1, 2, 1) is element 17 and Precision(1, 0,
  // 1) element 19.
  double& Mean(std::size_t t, std::size_t j, std::size_t d) { return values[t * 2 * D * W + j * D + d]; }
  double& Precision(std::size_t t, std::size_t j, std::size_t d) { return values[t * 2 * D * W + (W + j) * D + d]; }
  double Output(std::size_t t, std::size_t d) const { return outputs[t * D + d]; }

  // The row pointers lead into `values` and `outputs`, so the solver writes straight into this
  // object. Neither vector may be resized before Mlpg returns.
  void Solve(const IMlpgWindow& window) {
    std::vector<double*> means, precisions, out;
    for (std::size_t t = 0; t < T; ++t) {
      means.push_back(&values[t * 2 * D * W]);
      precisions.push_back(&values[t * 2 * D * W + W * D]);
      out.push_back(&outputs[t * D]);
    }
    window.Mlpg(means, precisions, D, out);
  }
};

// The dynamic windows of the first and last frame reach outside the block; as the processor does,
// their precisions are 0, otherwise they would pull the edges towards 0.
TEST(MlpgWindow, ConstantStaticMeansWithZeroDynamicsStayConstant) {
  const MlpgWindow window = LoadMlpgWindows();
  Pdfs pdfs(40, 2, 3);
  for (std::size_t t = 0; t < pdfs.T; ++t)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t d = 0; d < 2; ++d) {
        pdfs.Mean(t, j, d) = j == 0 ? 1.0 : 0.0;
        pdfs.Precision(t, j, d) = j > 0 && (t == 0 || t + 1 == pdfs.T) ? 0.0 : 1.0;
      }
  pdfs.Solve(window);
  for (std::size_t t = 0; t < pdfs.T; ++t)
    for (std::size_t d = 0; d < 2; ++d) EXPECT_NEAR(pdfs.Output(t, d), 1.0, 1e-12) << t << " " << d;
}

TEST(MlpgWindow, UnusablePivotFallsBackToTheStaticMeansOfThatDimension) {
  const MlpgWindow window = LoadMlpgWindows();
  struct Case {
    const char* name;
    double static_precision;
  };
  const Case cases[] = {
      {"zero", 0.0},
      {"negative", -1.0},
      {"NaN", std::numeric_limits<double>::quiet_NaN()},
      {"infinite", std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pdfs pdfs(10, 2, 3);
    for (std::size_t t = 0; t < pdfs.T; ++t)
      for (std::size_t d = 0; d < 2; ++d) {
        pdfs.Mean(t, 0, d) = t + 10.0 * d;
        pdfs.Precision(t, 0, d) = 1.0;
        // Dimension 0 has no dynamic precision; frame 4's static precision breaks it.
        if (d == 1) pdfs.Precision(t, 1, d) = pdfs.Precision(t, 2, d) = 1.0;
      }
    // Without dynamic precisions the frames of dimension 0 are independent, and this value alone
    // is frame 4's pivot. Dividing by it would give 0 / 0 for zero and NaN for infinity.
    pdfs.Precision(4, 0, 0) = c.static_precision;
    pdfs.Solve(window);
    for (std::size_t t = 0; t < pdfs.T; ++t) {
      // The whole dimension equals its static means, here the frame number, with no NaN at frame
      // 4.
      EXPECT_EQ(pdfs.Output(t, 0), static_cast<double>(t));
      // The broken dimension must not spoil its neighbour, which is solved in the same call.
      EXPECT_TRUE(std::isfinite(pdfs.Output(t, 1)));
    }
  }
}

// The solver takes several dimensions at a time; each must still come out exactly as solved on its own, a broken one
// falling back to its static means without touching its neighbours.
TEST(MlpgWindow, EveryDimensionOfAWideStreamIsSolvedExactlyAsOnItsOwn) {
  // 19 is prime, so groups of any size from 2 to 18 leave an incomplete last group.
  constexpr std::size_t T = 50, D = 19, W = 3;
  constexpr std::size_t BROKEN = 11;
  const MlpgWindow window = LoadMlpgWindows();
  Pdfs all(T, D, W);
  all.values = dwtest::RandomPdfs(T, D, W, 7);
  // The NaN is copied into the single-dimension problem below, so the fallback is compared in both
  // forms.
  all.Precision(20, 0, BROKEN) = std::numeric_limits<double>::quiet_NaN();
  all.Solve(window);
  for (std::size_t d = 0; d < D; ++d) {
    SCOPED_TRACE(d);
    Pdfs alone(T, 1, W);
    for (std::size_t t = 0; t < T; ++t)
      for (std::size_t j = 0; j < W; ++j) {
        alone.Mean(t, j, 0) = all.Mean(t, j, d);
        alone.Precision(t, j, 0) = all.Precision(t, j, d);
      }
    alone.Solve(window);
    for (std::size_t t = 0; t < T; ++t) {
      // Exact equality: solving dimensions together may not change even the rounding.
      ASSERT_EQ(all.Output(t, d), alone.Output(t, 0)) << "frame " << t;
      if (d == BROKEN) {
        ASSERT_EQ(all.Output(t, d), all.Mean(t, 0, d)) << "frame " << t;
      }
    }
  }
}

TEST(MlpgWindow, SolverChecksItsLists) {
  const MlpgWindow window = LoadMlpgWindows();
  Pdfs pdfs(3, 1, 3);
  // A frame takes 6 values here, so means start at 0 and 6 and precisions at 3 and 9. The first
  // call is one precision row short.
  std::vector<double*> means{&pdfs.values[0], &pdfs.values[6]};
  std::vector<double*> precisions{&pdfs.values[3]};
  std::vector<double*> outputs{&pdfs.outputs[0], &pdfs.outputs[1]};
  EXPECT_THROW(window.Mlpg(means, precisions, 1, outputs), std::logic_error);
  precisions.push_back(&pdfs.values[9]);
  // Now means and precisions match and the outputs are one row short.
  outputs.pop_back();
  EXPECT_THROW(window.Mlpg(means, precisions, 1, outputs), std::logic_error);
  Matrix<double> wuw;
  std::vector<double> wum;
  EXPECT_THROW(window.Calculate_WUW_and_WUM(means, precisions, 1, 1, wuw, wum), std::logic_error);
  // Three windows are loaded, so index 3 is one past the last.
  EXPECT_THROW(window.GetLeftWindowLength(3), std::out_of_range);
}

// SPTK's mlpg solves the same equations by a time-recursive algorithm; on the same float PDFs it must
// give the same trajectory. The two agree with the edge frames' dynamic precisions at 0, as the
// processor leaves them, and with the command's default influence range (30 frames, below T).
TEST(MlpgWindow, AgreesWithTheSptkCommand) {
  constexpr std::size_t T = 120, D = 3, W = 3;
  const MlpgWindow window = LoadMlpgWindows();
  Pdfs pdfs(T, D, W);
  pdfs.values = dwtest::RandomPdfs(T, D, W, 29);
  const std::string input = dwtest::Float32Bytes(pdfs.values);

  dwtest::TempDir dir;
  const std::string in = dir.Write("pdfs.f", input);
  const std::string out = dir.File("trajectory.f");
  // The order given by -m counts from 0, so 2 stands for three dimensions. The two -d options
  // repeat the delta and acceleration windows; the static one is implied.
  const std::string command = "sptk mlpg -m 2 -d -0.5 0 0.5 -d 1 -2 1 -i 1 < '" + in + "' > '" + out + "'";
  // Needs the sptk program on the search path. A failing command ends the test before its output
  // is read.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string trajectory = dwtest::TempDir::ReadAll(out);
  // 120 frames of 3 floats are 1440 bytes. The check is fatal because the copies below index by
  // these sizes.
  ASSERT_EQ(trajectory.size(), T * D * sizeof(float));

  pdfs.Solve(window);
  for (std::size_t t = 0; t < T; ++t)
    for (std::size_t d = 0; d < D; ++d) {
      float expected = 0;
      // Copies the bytes because a char buffer need not be aligned for float.
      std::memcpy(&expected, trajectory.data() + (t * D + d) * sizeof(float), sizeof expected);
      // The tolerance allows for the command's output being single precision.
      EXPECT_NEAR(pdfs.Output(t, d), expected, 1e-5) << "frame " << t << " dimension " << d;
    }
}

TEST(SuccessiveMlpgWindow, SolvesEachFrameFromThePreviousOutput) {
  const SuccessiveMlpgWindow window;
  EXPECT_EQ(window.GetLeftWindowLength(1), -1);
  EXPECT_EQ(window.GetRightWindowLength(1), 0);
  EXPECT_EQ(window.GetLeftWindowLength(2), 0);
  EXPECT_EQ(window.GetRightWindowLength(2), 0);

  // Frame 1 minimises (c - 2)^2 + 4 (0.5 (c - 1) - 1)^2: c = 2.5. Frame 2 has no delta precision
  // and restarts from its static mean; frame 3 follows it again.
  Pdfs pdfs(4, 1, 2);
  // Frame 0 has a delta precision of 4 but no previous output, so its delta is ignored and the
  // static mean 1 comes out; a predecessor taken as 0 would give 1.5. Frame 3 weighs static mean 7
  // against a rise of 2 from 7, since 0.5 (c - 7) should be 1, and both pull equally: c = 8.
  const double static_means[] = {1.0, 2.0, 7.0, 7.0};
  const double delta_precisions[] = {4.0, 4.0, 0.0, 4.0};
  for (std::size_t t = 0; t < 4; ++t) {
    pdfs.Mean(t, 0, 0) = static_means[t];
    pdfs.Mean(t, 1, 0) = 1.0;
    pdfs.Precision(t, 0, 0) = 1.0;
    pdfs.Precision(t, 1, 0) = delta_precisions[t];
  }
  pdfs.Solve(window);
  EXPECT_DOUBLE_EQ(pdfs.Output(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(pdfs.Output(1, 0), 2.5);
  EXPECT_DOUBLE_EQ(pdfs.Output(2, 0), 7.0);
  EXPECT_DOUBLE_EQ(pdfs.Output(3, 0), 8.0);
}

}  // namespace
}  // namespace dwsinger2
