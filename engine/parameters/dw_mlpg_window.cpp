/*
 * Loads the windows and solves, for each dimension, the symmetric banded equations (W'PW) c = W'P
 * m, where m are the means and P the precisions. AddBands accumulates the upper half of the band
 * and the right side; SolveBands factorises and solves them in place. All coefficients lie in one
 * array, with a pointer to the centre of each window, so the pointers are rebuilt whenever that
 * array is replaced. Text and binary loading both insist on symmetric offsets, because AddBands
 * reads each window mirrored.
 */
#include "engine/parameters/dw_mlpg_window.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_size_restricted_input_stream.h"
#include "engine/foundation/dw_stream_decryptor.h"
#include "engine/foundation/dw_stream_shifter.h"
#include "engine/foundation/dw_stream_tokenizer.h"

namespace dwsinger2 {

namespace {

// A NaN fails the comparison, and infinity fails the second test.
bool IsUsablePivot(double pivot) { return pivot > 0.0 && std::isfinite(pivot); }

// Dimensions whose bands are built and solved together. A frame's values of neighbouring dimensions share cache
// lines, so a group reads each frame once instead of once per dimension, and its bands stay in the cache; each
// dimension's sums are still taken in the same order as for the dimension alone.
constexpr std::size_t GROUP = 8;

// Band LDL' factorisation in place of `count` dimensions at once (band entry (t, i) of dimension c at
// bands[(t * B + i) * count + c]: the diagonal entry D_t in column 0, then L's entries below the diagonal,
// transposed), forward substitution into `g` (T x count) and backward substitution into outputs[t][first + c].
// failed[c] is set where a pivot is not positive and finite or a result is not finite; that dimension's outputs
// are then not its solution.
void SolveBands(std::vector<double>& bands, const std::vector<double>& wum, std::size_t T, std::size_t B,
                std::size_t count, std::size_t first, std::vector<double>& g, std::vector<double*>& outputs,
                bool* failed) {
  const auto row = [&](std::size_t t) { return bands.data() + t * B * count; };
  for (std::size_t t = 0; t < T; ++t) {
    double* here = row(t);
    for (std::size_t i = 1; i <= std::min(t, B - 1); ++i) {
      const double* before = row(t - i);
      // Column i of row t − i holds L(t, t − i), already final because rows are finished in
      // ascending order. For the matrix 4 2 / 2 5, row 0 becomes D = 4 and L = 0.5, and the next
      // pivot is 5 − 0.5² · 4 = 4.
      for (std::size_t c = 0; c < count; ++c) here[c] -= before[i * count + c] * before[i * count + c] * before[c];
    }
    for (std::size_t c = 0; c < count; ++c) {
      // Only marks the dimension and carries on, so the other dimensions of the group are solved
      // as usual.
      if (!IsUsablePivot(here[c])) failed[c] = true;
    }
    for (std::size_t i = 1; i < B; ++i) {
      double* entry = here + i * count;
      // Past i + j = B − 1 the entry of the earlier row lies outside the band and is zero, so the
      // sum stops there.
      for (std::size_t j = 1; i + j < B && j <= t; ++j) {
        const double* before = row(t - j);
        for (std::size_t c = 0; c < count; ++c) entry[c] -= before[j * count + c] * before[(i + j) * count + c] * before[c];
      }
      // Must follow the sums above: the entry is divided by this row's finished pivot to become an
      // element of L.
      for (std::size_t c = 0; c < count; ++c) entry[c] /= here[c];
    }
  }

  g.resize(T * count);
  for (std::size_t t = 0; t < T; ++t) {
    double* value = g.data() + t * count;
    std::copy_n(wum.data() + t * count, count, value);
    for (std::size_t i = 1; i <= std::min(t, B - 1); ++i) {
      const double* before = row(t - i) + i * count;
      const double* earlier = g.data() + (t - i) * count;
      // Forward substitution without the pivots: the right side 8, 9 with L = 0.5 gives g = 8, 9 −
      // 0.5 · 8 = 5.
      for (std::size_t c = 0; c < count; ++c) value[c] -= before[c] * earlier[c];
    }
  }

  // Runs from the last frame back, because each frame needs the outputs after it. Dividing by the
  // pivots here, the example gives 5 / 4 = 1.25 for frame 1 and 8 / 4 − 0.5 · 1.25 = 1.375 for
  // frame 0.
  for (std::size_t t = T; t-- > 0;) {
    const double* here = row(t);
    for (std::size_t c = 0; c < count; ++c) {
      double value = g[t * count + c] / here[c];
      for (std::size_t i = 1; i < B && t + i < T; ++i) value -= here[i * count + c] * outputs[t + i][first + c];
      if (!std::isfinite(value)) failed[c] = true;
      outputs[t][first + c] = value;
    }
  }
}

}  // namespace

bool MlpgWindow::Load(IInputRandomAccessStream& file, bool enciphered, const std::vector<StreamPosition>& sections) {
  Clear();
  if (sections.empty()) return false;
  windows_ = static_cast<std::uint32_t>(sections.size());
  for (const StreamPosition& section : sections) {
    // Seek takes an int, so a larger begin could not be passed on unchanged.
    if (section.end < section.begin || section.begin > static_cast<std::uint64_t>(INT_MAX)) return false;
    // The end is inclusive: begin 10 and end 14 make 5 bytes. As end is not below begin here, a
    // length of 0 can come only from wrap-around.
    const std::uint64_t length = section.end - section.begin + 1;
    if (length == 0) return false;
    if (file.Seek(static_cast<int>(section.begin), std::ios_base::beg) != section.begin) return false;
    if (enciphered) {
      StreamDecryptor text(file, static_cast<unsigned long>(length));
      if (!LoadOne(text)) return false;
    } else {
      InputRandomAccessStreamShifter shifted(file);
      SizeRestrictedInputStream text(shifted, static_cast<unsigned long>(length));
      if (!LoadOne(text)) return false;
    }
  }
  // Has to wait until all sections are read, since coefficients_ may move in memory while it
  // grows.
  MakeCoefficientPointers();
  for (std::size_t j = 0; j < windows_; ++j) {
    max_half_width_ = std::max({max_half_width_, static_cast<std::uint32_t>(-left_[j]),
                                static_cast<std::uint32_t>(right_[j])});
  }
  // One window can couple frames up to twice its half width apart. Half widths 0, 1 and 1 give a
  // band of 3: the diagonal and two entries beside it.
  band_width_ = 2 * max_half_width_ + 1;
  return true;
}

bool MlpgWindow::LoadOne(IInputStream& text) {
  StreamTokenizer tokens(text);
  if (!tokens.NextToken()) return false;
  const int count = FromStr<int>(tokens.GetToken());
  // An even count would make the window asymmetric, and the solver would read w_j(-k) outside it.
  if (count <= 0 || count % 2 == 0) return false;
  // The text holds the count and then that many coefficients: "3 -0.5 0 0.5" covers the offsets −1
  // to 1.
  left_.push_back(-(count / 2));
  right_.push_back(count / 2);
  for (int i = 0; i < count; ++i) {
    if (!tokens.NextToken()) return false;
    coefficients_.push_back(FromStr<double>(tokens.GetToken()));
  }
  return true;
}

void MlpgWindow::Clear() {
  windows_ = 0;
  max_half_width_ = 0;
  band_width_ = 0;
  left_.clear();
  right_.clear();
  coefficients_.clear();
  pointers_.clear();
}

void MlpgWindow::MakeCoefficientPointers() {
  pointers_.clear();
  std::size_t first = 0;
  for (std::size_t j = 0; j < windows_; ++j) {
    // Points at offset 0, so negative offsets index backwards. With windows of 1 and 3
    // coefficients the centres are at 0 and 2 of the array.
    pointers_.push_back(coefficients_.data() + first + static_cast<std::size_t>(right_[j]));
    first += static_cast<std::size_t>(right_[j] - left_[j] + 1);
  }
}

// Gives the effective reach by skipping zeros at the outer end: coefficients 0 −0.5 0 0.5 0 give
// −1, not −2. MlpgProcessor cuts windows by this reach, so zero padding does not cost frames near
// an edge their dynamic terms.
int MlpgWindow::GetLeftWindowLength(std::size_t window) const {
  if (window >= windows_) throw std::out_of_range("MlpgWindow::GetLeftWindowLength() Window index is out of range.");
  int offset = left_[window];
  while (offset < 0 && Coefficient(window, offset) == 0.0) ++offset;
  return offset;
}

// Mirrors the left side and also stops at offset 0, so even an all-zero window has left = right =
// 0.
int MlpgWindow::GetRightWindowLength(std::size_t window) const {
  if (window >= windows_) throw std::out_of_range("MlpgWindow::GetRightWindowLength() Window index is out of range.");
  int offset = right_[window];
  while (offset > 0 && Coefficient(window, offset) == 0.0) --offset;
  return offset;
}

void MlpgWindow::Calculate_WUW_and_WUM(const std::vector<double*>& means, const std::vector<double*>& precisions,
                                       std::size_t d, std::size_t D, Matrix<double>& wuw,
                                       std::vector<double>& wum) const {
  if (means.size() != precisions.size())
    throw std::logic_error("Numbers of vector list for mean and inversed variance are different.");
  if (d >= D) throw std::logic_error("Index of vector is larger than or same as vector length.");
  const std::size_t T = means.size();
  const std::size_t B = band_width_;
  wuw.Resize(T, B);
  // Resize leaves a matrix of unchanged shape as it is, and AddBands only adds, so old sums have
  // to be cleared here. Without windows B is 0 and there is nothing to fill.
  if (T != 0 && B != 0) std::fill(wuw.Row(0), wuw.Row(0) + T * B, 0.0);
  wum.assign(T, 0.0);
  if (T != 0 && B != 0) AddBands(means, precisions, d, 1, D, wuw.Row(0), wum.data());
}

// Adds into entry (t, t + m) the sum over windows j and frames s of w_j(t − s) · p_j(s) · w_j(t +
// m − s), with s = t + k. Both output arrays must be zeroed by the caller.
void MlpgWindow::AddBands(const std::vector<double*>& means, const std::vector<double*>& precisions,
                          std::size_t first, std::size_t count, std::size_t D, double* bands, double* wum) const {
  const std::size_t T = means.size();
  const std::size_t B = band_width_;
  for (std::size_t t = 0; t < T; ++t) {
    double* row = bands + t * B * count;
    double* right_side = wum + t * count;
    for (std::size_t j = 0; j < windows_; ++j) {
      const long long left = left_[j];
      const long long right = right_[j];
      for (long long k = left; k <= right; ++k) {
        const long long s = static_cast<long long>(t) + k;
        // Frames outside the block have no PDF and contribute nothing.
        if (s < 0 || s >= static_cast<long long>(T)) continue;
        const double w = Coefficient(j, static_cast<int>(-k));
        if (w == 0.0) continue;
        const double* precision = precisions[static_cast<std::size_t>(s)] + j * D + first;
        const double* mean = means[static_cast<std::size_t>(s)] + j * D + first;
        for (std::size_t c = 0; c < count; ++c) right_side[c] += w * precision[c] * mean[c];
        // Only m ≥ 0 is stored, as the matrix is symmetric. The limit k + right keeps m − k inside
        // the window. For −0.5 0 0.5 and k = 1, w is −0.5: m = 0 adds 0.25 p, m = 1 meets a zero
        // coefficient, and m = 2 adds −0.25 p.
        for (long long m = 0; m < static_cast<long long>(B) && t + m < T && m <= k + right; ++m) {
          const double v = Coefficient(j, static_cast<int>(m - k));
          if (v == 0.0) continue;
          double* entry = row + m * count;
          for (std::size_t c = 0; c < count; ++c) entry[c] += v * (w * precision[c]);
        }
      }
    }
  }
}

void MlpgWindow::Mlpg(const std::vector<double*>& means, const std::vector<double*>& precisions, std::size_t D,
                      std::vector<double*>& outputs) const {
  if (means.size() != precisions.size())
    throw std::logic_error("Numbers of vector list for mean and inversed variance are different.");
  if (outputs.size() != means.size()) throw std::logic_error("Sizes of result is wrong.");
  const std::size_t T = means.size();
  // Outputs stay untouched when there are no frames or no windows; past this point B is at least
  // 1, so B − 1 in the solver cannot wrap.
  if (T == 0 || windows_ == 0) return;
  const std::size_t B = band_width_;
  std::vector<double> bands;
  std::vector<double> wum;
  std::vector<double> g;
  for (std::size_t first = 0; first < D; first += GROUP) {
    // D = 25 is solved in groups of 8, 8, 8 and 1.
    const std::size_t count = std::min(GROUP, D - first);
    // Clears the previous group's factors as well, since SolveBands overwrites the bands.
    bands.assign(T * B * count, 0.0);
    wum.assign(T * count, 0.0);
    AddBands(means, precisions, first, count, D, bands.data(), wum.data());
    bool failed[GROUP] = {};
    SolveBands(bands, wum, T, B, count, first, g, outputs, failed);
    for (std::size_t c = 0; c < count; ++c) {
      if (!failed[c]) continue;
      // A dimension without a usable solution, for instance with all its precisions zero, gets its
      // static means; these come first in each mean vector, so the index is the same.
      for (std::size_t t = 0; t < T; ++t) outputs[t][first + c] = means[t][first + c];
    }
  }
}

IInputStream& MlpgWindow::FromStream(IInputStream& stream) {
  Clear();
  std::uint32_t windows = 0;
  std::uint32_t max_half_width = 0;
  std::uint32_t band_width = 0;
  std::uint32_t count = 0;
  stream >> windows >> max_half_width >> band_width >> count;
  std::vector<std::int32_t> left = ReadArray<std::int32_t>(stream, windows);
  std::vector<std::int32_t> right = ReadArray<std::int32_t>(stream, windows);
  std::vector<double> coefficients = ReadArray<double>(stream, count);

  std::uint64_t expected_count = 0;
  std::uint32_t widest = 0;
  for (std::size_t j = 0; j < windows; ++j) {
    // Testing right first means the negation beside it cannot overflow.
    if (right[j] < 0 || left[j] != -right[j])
      throw StreamException("MlpgWindow::FromStream() Window " + std::to_string(j) + " is not symmetric: offsets " +
                            std::to_string(left[j]) + " to " + std::to_string(right[j]) + ".");
    // Counted in 64 bits so that a sum over many wide windows is not cut to 32 bits and then
    // matched by chance. Half widths 0, 1 and 1 need 1 + 3 + 3 = 7 coefficients.
    expected_count += 2 * static_cast<std::uint64_t>(right[j]) + 1;
    widest = std::max(widest, static_cast<std::uint32_t>(right[j]));
  }
  if (expected_count != count)
    throw StreamException("MlpgWindow::FromStream() " + std::to_string(count) + " coefficients stored, the offsets need " +
                          std::to_string(expected_count) + ".");
  // Without windows the band is 0, as Clear leaves it, not the 1 the formula would give.
  const std::uint64_t expected_band = windows == 0 ? 0 : 2 * static_cast<std::uint64_t>(widest) + 1;
  if (max_half_width != widest || band_width != expected_band)
    throw StreamException("MlpgWindow::FromStream() Half width " + std::to_string(max_half_width) +
                          " or band width " + std::to_string(band_width) + " does not match the offsets.");

  // Members are taken over only after all checks have passed, so a rejected stream leaves the
  // object empty, as Clear left it.
  windows_ = windows;
  max_half_width_ = max_half_width;
  band_width_ = band_width;
  left_.swap(left);
  right_.swap(right);
  coefficients_.swap(coefficients);
  MakeCoefficientPointers();
  return stream;
}

IOutputStream& MlpgWindow::ToStream(IOutputStream& stream) const {
  // The order has to match FromStream. The centre pointers are not written; loading derives them
  // from the offsets.
  stream << windows_ << max_half_width_ << band_width_ << static_cast<std::uint32_t>(coefficients_.size());
  WriteArray(stream, left_);
  WriteArray(stream, right_);
  WriteArray(stream, coefficients_);
  return stream;
}

}  // namespace dwsinger2
