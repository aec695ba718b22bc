#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// A dense row-major matrix; the element in row r and column k is GetData()[r * columns + k].
// Stream form: rows and columns as unsigned 64-bit, the element size as unsigned 16-bit, then the
// elements raw, row after row, only when both counts are non-zero.
template <typename T>
class Matrix : public IStreamable {
 public:
  Matrix() = default;
  Matrix(std::size_t rows, std::size_t columns) { Resize(rows, columns); }

  // A changed shape resizes the storage (new elements 0, kept elements stay where they are in the
  // storage); an unchanged shape touches nothing.
  void Resize(std::size_t rows, std::size_t columns) {
    if (rows == rows_ && columns == columns_) return;
    storage_.resize(rows * columns);
    rows_ = rows;
    columns_ = columns;
  }

  std::size_t GetRows() const { return rows_; }
  std::size_t GetColumns() const { return columns_; }
  // Null while the matrix holds no element.
  T* GetData() { return storage_.empty() ? nullptr : storage_.data(); }
  const T* GetData() const { return storage_.empty() ? nullptr : storage_.data(); }
  T* Row(std::size_t row) { return storage_.data() + row * columns_; }
  const T* Row(std::size_t row) const { return storage_.data() + row * columns_; }

  // This = a × b; the columns of a must equal the rows of b. With no inner dimension the result is all
  // zeros. Either operand may be this matrix.
  void SetMultiMat(const Matrix& a, const Matrix& b) {
    if (a.columns_ != b.rows_) throw std::runtime_error("Matrix::setMultiMat() wrong matrix size");
    std::vector<T> product(a.rows_ * b.columns_, T{});
    for (std::size_t r = 0; r < a.rows_; ++r) {
      T* out = product.data() + r * b.columns_;
      for (std::size_t k = 0; k < a.columns_; ++k) {
        const T factor = a.storage_[r * a.columns_ + k];
        const T* row = b.storage_.data() + k * b.columns_;
        for (std::size_t c = 0; c < b.columns_; ++c) out[c] += factor * row[c];
      }
    }
    storage_.swap(product);
    rows_ = a.rows_;
    columns_ = b.columns_;
  }

  // Leaves the matrix unchanged on every failure. A header claiming more elements than the stream
  // holds fails at the stream's end without first allocating the claimed size.
  IInputStream& FromStream(IInputStream& stream) override {
    unsigned long long rows = 0;
    unsigned long long columns = 0;
    unsigned short element_size = 0;
    stream >> rows >> columns >> element_size;
    if (element_size != sizeof(T)) throw StreamException("Matrix::FromStream() Loaded type size is different.");
    constexpr unsigned long long MAX = std::numeric_limits<std::size_t>::max();
    if (columns != 0 && rows > MAX / columns / sizeof(T))
      throw StreamException("Matrix::FromStream() Size of matrix is too large.");
    const std::size_t count = static_cast<std::size_t>(rows * columns);
    std::vector<T> storage;
    while (storage.size() < count) {
      const std::size_t done = storage.size();
      const std::size_t slice = std::min<std::size_t>(count - done, READ_SLICE_ELEMENTS);
      storage.resize(done + slice);
      ByteArrayReader reader(reinterpret_cast<unsigned char*>(storage.data() + done), slice * sizeof(T));
      stream >> reader;
    }
    storage_.swap(storage);
    rows_ = static_cast<std::size_t>(rows);
    columns_ = static_cast<std::size_t>(columns);
    return stream;
  }

  IOutputStream& ToStream(IOutputStream& stream) const override {
    stream << static_cast<unsigned long long>(rows_) << static_cast<unsigned long long>(columns_)
           << static_cast<unsigned short>(sizeof(T));
    if (!storage_.empty())
      stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(storage_.data()), storage_.size() * sizeof(T));
    return stream;
  }

 private:
  // Elements read per step: a corrupt count costs at most this much before the stream runs out.
  static constexpr std::size_t READ_SLICE_ELEMENTS = 64 * 1024 / sizeof(T);

  std::size_t rows_ = 0;
  std::size_t columns_ = 0;
  std::vector<T> storage_;
};

template <typename T>
Matrix<T> operator*(const Matrix<T>& a, const Matrix<T>& b) {
  Matrix<T> product;
  product.SetMultiMat(a, b);
  return product;
}

}  // namespace dwsinger2
