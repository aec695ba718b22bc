#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_matrix.h"
#include "engine/parameters/dw_mlpg_window_interface.h"
#include "engine/parameters/dw_stream_position.h"

namespace dwsinger2 {

// The delta windows of one HMM stream, as a voice file defines them, with the exact solver: the
// normal equations W'U^-1W c = W'U^-1 mu are solved per dimension by a band LDL' factorisation.
// Every window is symmetric (an odd coefficient count), so w_j(k) exists for -r_j <= k <= r_j.
// Read-only after loading; Mlpg keeps its working matrices local, so concurrent calls are safe.
//
// Stream form: W, maximum half width, band width and coefficient count N (unsigned 32-bit each), W left
// offsets, W right offsets (signed 32-bit each), N coefficients (doubles).
class MlpgWindow : public IMlpgWindow, public IStreamable {
 public:
  MlpgWindow() = default;
  // The coefficient pointers point into this object's own list: moving keeps them, copying would not.
  MlpgWindow(const MlpgWindow&) = delete;
  MlpgWindow& operator=(const MlpgWindow&) = delete;
  MlpgWindow(MlpgWindow&&) = default;
  MlpgWindow& operator=(MlpgWindow&&) = default;

  // One section of window text per window, in window order: the coefficient count, then the
  // coefficients; tokens behind them are ignored. A section is read only within its byte range.
  // False for no sections, a count that is missing, not positive or even, a missing coefficient or a
  // range the stream cannot reach. A failed load leaves the window partly filled.
  bool Load(IInputRandomAccessStream& file, bool enciphered, const std::vector<StreamPosition>& sections);
  void Clear();

  int GetLeftWindowLength(std::size_t window) const override;
  int GetRightWindowLength(std::size_t window) const override;
  // Throws std::logic_error when the lists differ in length. A dimension whose factorisation meets a
  // pivot that is not positive and finite, or whose solution is not finite, takes the static means.
  void Mlpg(const std::vector<double*>& means, const std::vector<double*>& precisions, std::size_t D,
            std::vector<double*>& outputs) const override;

  // Clears first. A header whose offsets, counts or widths do not describe symmetric windows throws
  // StreamException and leaves the window cleared.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

  // The band of W'U^-1W for dimension d (row t, column m: the entry between frames t and t + m) and
  // the right-hand side W'U^-1 mu. Throws std::logic_error for lists of different lengths or d >= D.
  void Calculate_WUW_and_WUM(const std::vector<double*>& means, const std::vector<double*>& precisions,
                             std::size_t d, std::size_t D, Matrix<double>& wuw, std::vector<double>& wum) const;

  std::size_t GetNumWindows() const { return windows_; }
  std::size_t GetBandWidth() const { return band_width_; }

 private:
  // w_j(k) for l_j <= k <= r_j.
  double Coefficient(std::size_t window, int offset) const { return pointers_[window][offset]; }
  // Adds the band entries and right-hand sides of the `count` dimensions from `first` on into `bands` (entry
  // (t, m) of dimension c at (t * B + m) * count + c) and `wum` (t * count + c), each summed in the order
  // Calculate_WUW_and_WUM gives.
  void AddBands(const std::vector<double*>& means, const std::vector<double*>& precisions, std::size_t first,
                std::size_t count, std::size_t D, double* bands, double* wum) const;
  void MakeCoefficientPointers();
  bool LoadOne(IInputStream& text);

  std::uint32_t windows_ = 0;
  std::uint32_t max_half_width_ = 0;
  std::uint32_t band_width_ = 0;
  std::vector<std::int32_t> left_;
  std::vector<std::int32_t> right_;
  std::vector<double> coefficients_;
  std::vector<const double*> pointers_;  // per window, at its coefficient for offset 0
};

}  // namespace dwsinger2
