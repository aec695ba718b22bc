/*
 * Checks the matrix product and the spectrum changer, which exposes its whole change as one such
 * matrix. That matrix is compared with a slow reference that multiplies out the full spectrum-size
 * matrices and shares just the bin and boundary helpers with the changer. Those helpers are pinned
 * to fixed numbers first, since an error in them would appear on both sides of the comparison. The
 * remaining tests read frames through a changer and cover pass-through, per-frame multiplication,
 * refused lengths and extreme step counts.
 */
#include "engine/parameters/dw_spectrum_changer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "engine/parameters/dw_matrix.h"
#include "engine/parameters/dw_spectrum_changer_internal.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::ScriptedNode;
constexpr std::size_t L = SpectrumChanger::SPECTRUM_LENGTH;

Matrix<double> FromRows(const std::vector<std::vector<double>>& rows) {
  // The first row sets the column count, so no later row may be longer than it; an empty list
  // gives a 0 × 0 matrix.
  Matrix<double> m(rows.size(), rows.empty() ? 0 : rows[0].size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) m.Row(r)[c] = rows[r][c];
  return m;
}

TEST(MatrixProduct, MultipliesChecksShapesAndAliases) {
  const Matrix<double> a = FromRows({{1, 2, 3}, {4, 5, 6}});
  const Matrix<double> b = FromRows({{7, 8}, {9, 10}, {11, 12}});
  const Matrix<double> product = a * b;
  ASSERT_EQ(product.GetRows(), 2u);
  ASSERT_EQ(product.GetColumns(), 2u);
  EXPECT_EQ(std::vector<double>(product.GetData(), product.GetData() + 4), (std::vector<double>{58, 64, 139, 154}));

  Matrix<double> square = FromRows({{1, 1}, {0, 1}});
  // Target and both operands are the same object, so storing entries before all inputs are read
  // would spoil the result; the top right must still come out as 1 · 1 + 1 · 1 = 2.
  square.SetMultiMat(square, square);
  EXPECT_EQ(std::vector<double>(square.GetData(), square.GetData() + 4), (std::vector<double>{1, 2, 0, 1}));

  Matrix<double> zeros;
  // An inner size of 0 is a matching shape: 3 × 0 times 0 × 2 gives 3 × 2 entries, each an empty
  // sum and therefore 0.
  zeros.SetMultiMat(Matrix<double>(3, 0), Matrix<double>(0, 2));
  ASSERT_EQ(zeros.GetRows(), 3u);
  EXPECT_EQ(std::vector<double>(zeros.GetData(), zeros.GetData() + 6), std::vector<double>(6, 0.0));

  Matrix<double> kept = FromRows({{5}});
  // Two 2 × 3 matrices have no product, and the refusal must leave the target with its one row.
  dwtest::ExpectThrowWithText<std::runtime_error>([&] { kept.SetMultiMat(a, a); }, "Matrix::setMultiMat() wrong matrix size");
  EXPECT_EQ(kept.GetRows(), 1u);
}

TEST(SpectrumChanger, PlacesBinsAndStepBoundaries) {
  EXPECT_EQ(detail::WarpedSpectrumBin(500, 48000), 146u);
  EXPECT_EQ(detail::WarpedSpectrumBin(100, 48000), 29u);
  // Each value is the first bin of a step, and the last step runs to the end of the spectrum. Both
  // scales start at 29, the bin found above for 100, so lower bins belong to no step.
  EXPECT_EQ(detail::SpectrumStepBoundaries(48000, 4, false), (std::vector<std::size_t>{29, 1259, 1682, 1893}));
  EXPECT_EQ(detail::SpectrumStepBoundaries(48000, 4, true), (std::vector<std::size_t>{29, 33, 75, 561}));
  EXPECT_TRUE(detail::SpectrumStepBoundaries(48000, 0, false).empty());
  // Far more steps than bins: boundaries stop below the spectrum length.
  const std::vector<std::size_t> many = detail::SpectrumStepBoundaries(48000, 1000000000, false);
  ASSERT_FALSE(many.empty());
  // The strict limit leaves the last step at least one bin wide, which matters because averaging
  // divides by that width.
  EXPECT_LT(many.back(), L);
  EXPECT_LE(many.size(), L);
}

// The literal product F × S × A × G of the definitions, formed right to left with full L × L matrices.
Matrix<double> LiteralChange(std::size_t m_count, std::size_t fs, std::size_t steps, bool log_scale, double rate) {
  // The transforms have period n = 2L, and an index x above 0 is paired with its mirror n - x,
  // hence the two cosines in each entry below.
  const double n = 2.0 * L;
  Matrix<double> g(L, m_count);
  Matrix<double> f(m_count, L);
  for (std::size_t k = 0; k < L; ++k)
    for (std::size_t m = 0; m < m_count; ++m) {
      const double kd = static_cast<double>(k);
      const double md = static_cast<double>(m);
      const double pair = std::cos(2 * std::numbers::pi * kd * md / n) + std::cos(2 * std::numbers::pi * kd * (n - md) / n);
      // Index 0 has no mirror, so it enters once as cos 0 = 1; the pair formula would count it
      // twice. The inverse treats bin 0 the same way.
      g.Row(k)[m] = m == 0 ? 1.0 : pair;
      const double inverse = std::cos(2 * std::numbers::pi * md * kd / n) + std::cos(2 * std::numbers::pi * md * (n - kd) / n);
      f.Row(m)[k] = k == 0 ? 1.0 / n : inverse / n;
    }
  Matrix<double> p = g;
  if (rate < 1.0) {
    Matrix<double> a(L, L);
    const std::size_t c = detail::WarpedSpectrumBin(500, static_cast<double>(fs));
    for (std::size_t i = 0; i < L; ++i) {
      if (i < c) {
        a.Row(i)[i] = 1.0;
        continue;
      }
      // From bin c up, a row mixes its own bin with the mean of bins c to L - 1, and its weights
      // sum to 1. At rate 0.5 a bin keeps half of itself and takes half from the mean. Its own
      // share of that mean is already stored here, so the rate is added to it and must not replace
      // it.
      for (std::size_t j = c; j < L; ++j) a.Row(i)[j] = (1.0 - rate) / static_cast<double>(L - c);
      a.Row(i)[i] += rate;
    }
    p = a * p;
  }
  if (steps > 0) {
    Matrix<double> s(L, L);
    const std::vector<std::size_t> b = detail::SpectrumStepBoundaries(fs, steps, log_scale);
    // Bins below the first boundary pass unchanged. Reading b[0] needs a non-empty list, and 0
    // steps would give an empty one.
    for (std::size_t i = 0; i < b[0]; ++i) s.Row(i)[i] = 1.0;
    for (std::size_t k = 0; k < b.size(); ++k) {
      // The last step has no following boundary and ends at L. With boundaries 1682 and 1893, each
      // of the bins 1682 to 1892 becomes the mean of those 211 bins.
      const std::size_t end = k + 1 < b.size() ? b[k + 1] : L;
      for (std::size_t i = b[k]; i < end; ++i)
        for (std::size_t j = b[k]; j < end; ++j) s.Row(i)[j] = 1.0 / static_cast<double>(end - b[k]);
    }
    p = s * p;
  }
  return f * p;
}

TEST(SpectrumChanger, ChangeMatrixEqualsTheLiteralProduct) {
  struct Case {
    const char* name;
    std::size_t steps;
    bool log_scale;
    double rate;
  };
  const Case cases[] = {
      {"linear steps", 4, false, 1.0},
      {"log steps with averaging 0.5", 4, true, 0.5},
      {"averaging only", 0, false, 0.0},
      {"one step", 1, false, 1.0},
  };
  // The matrix is available straight after construction, before a frame is read, so the upstream
  // values play no part here.
  ScriptedNode<double> upstream(4, 3, [](std::size_t, std::size_t) { return 0.0; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpectrumChanger changer(upstream, 4, 48000, c.steps, c.log_scale, c.rate);
    const Matrix<double> expected = LiteralChange(4, 48000, c.steps, c.log_scale, c.rate);
    const Matrix<double>& k = changer.GetChangeMatrix();
    ASSERT_EQ(k.GetRows(), 4u);
    ASSERT_EQ(k.GetColumns(), 4u);
    // The tolerance allows for rounding, which differs when the same sums are formed in another
    // order.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(k.GetData()[i], expected.GetData()[i], 1e-9) << i;
  }
}

TEST(SpectrumChanger, PassesFramesUnchangedWithoutStepsAtFullRate) {
  for (double rate : {1.0, 3.0}) {
    ScriptedNode<double> upstream(3, 5, [](std::size_t f, std::size_t d) { return f * 10.0 + d; });
    SpectrumChanger changer(upstream, 3, 48000, 0, false, rate);
    // A rate above 1 behaves like 1. With no steps either there is nothing to change, which shows
    // as a matrix of 0 rows, and frames are handed through.
    EXPECT_EQ(changer.GetChangeMatrix().GetRows(), 0u);
    std::vector<double> data(15);
    VectorParameterWrapper<double> frames(data.data(), 3);
    ASSERT_EQ(changer.Read(5, frames), 5u);
    // Frame 4, element 2: 4 · 10 + 2 = 42.
    EXPECT_EQ(data[14], 42.0);
  }
}

TEST(SpectrumChanger, MultipliesEachFrameAndRefusesOtherLengths) {
  ScriptedNode<double> upstream(3, 4, [](std::size_t f, std::size_t d) { return 0.1 * static_cast<double>(f + d); });
  SpectrumChanger changer(upstream, 3, 48000, 3, false, 0.7);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {4});
  ASSERT_TRUE(changer.Open(label));
  std::vector<double> data(6);
  VectorParameterWrapper<double> frames(data.data(), 3);
  ASSERT_EQ(changer.Read(2, frames), 2u);
  const Matrix<double>& k = changer.GetChangeMatrix();
  for (std::size_t f = 0; f < 2; ++f)
    for (std::size_t r = 0; r < 3; ++r) {
      double expected = 0.0;
      // Matrix row r times the upstream vector of frame f gives output element r, each frame on
      // its own.
      for (std::size_t c = 0; c < 3; ++c) expected += k.Row(r)[c] * upstream.Value(f, c);
      EXPECT_DOUBLE_EQ(data[f * 3 + r], expected);
    }
  EXPECT_EQ(changer.GetPosition(), 2u);

  ScriptedNode<double> wide(2, 4, [](std::size_t, std::size_t) { return 1.0; });
  SpectrumChanger mismatched(wide, 3, 48000, 3, false, 0.7);
  std::vector<double> two(4);
  VectorParameterWrapper<double> narrow(two.data(), 2);
  // The upstream delivers 2 values per frame where the matrix needs 3. The result is 0 frames, yet
  // the upstream has already moved on by the 2 frames taken from it.
  EXPECT_EQ(mismatched.Read(2, narrow), 0u);
  EXPECT_EQ(wide.GetPosition(), 2u);
}

TEST(SpectrumChanger, RefusesVectorLengthZeroAndSurvivesHugeStepCounts) {
  ScriptedNode<double> upstream(3, 4, [](std::size_t, std::size_t) { return 1.0; });
  dwtest::ExpectThrowWithText<std::invalid_argument>([&] { SpectrumChanger(upstream, 0, 48000, 4, false, 1.0); },
                                               "SpectrumChanger() Vector length is zero.");
  for (bool log_scale : {false, true}) {
    const SpectrumChanger changer(upstream, 3, 48000, 1000000000, log_scale, 1.0);
    // With far more steps than bins, a step of width 0 would divide by zero and leave infinities
    // or NaN in the matrix.
    for (std::size_t i = 0; i < 9; ++i) EXPECT_TRUE(std::isfinite(changer.GetChangeMatrix().GetData()[i]));
  }
}

}  // namespace
}  // namespace dwsinger2
