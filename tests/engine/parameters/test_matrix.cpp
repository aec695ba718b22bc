/*
 * Checks how a Matrix is written to a stream, read back and resized. The stream form is a header
 * with rows, columns and element size, followed by the elements in storage order. A read must cope
 * with input arriving in small pieces, must reject a header that does not fit the data or the
 * element type, and may change its target only when everything has been read. Resizing works on
 * the flat storage and does not keep elements at their row and column.
 */
#include "engine/parameters/dw_matrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/parameters/dw_generation_skipper.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_byte_fixtures.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

// The 4-byte skip flags of the generation skipper.
using FourByteFlag = GenerationSkipper<double>::PhonemeType;

// The parameter types fix the layout, since each value is encoded in its own width: 8 + 8 + 2 = 18
// bytes.
std::string Header(unsigned long long rows, unsigned long long columns, unsigned short element_size) {
  return dwtest::Encoded(rows) + dwtest::Encoded(columns) + dwtest::Encoded(element_size);
}

template <typename T>
std::string Streamed(const Matrix<T>& matrix) {
  dwtest::ScriptedOutputStream out;
  out << matrix;
  return out.Written();
}

template <typename T>
void Load(Matrix<T>& matrix, const std::string& bytes) {
  dwtest::ScriptedInputStream in(bytes);
  in >> matrix;
}

template <typename T>
std::vector<T> Elements(const Matrix<T>& matrix) {
  // A matrix without elements has null data and is returned as an empty vector.
  const T* data = matrix.GetData();
  return data == nullptr ? std::vector<T>{} : std::vector<T>(data, data + matrix.GetRows() * matrix.GetColumns());
}

Matrix<double> Counting(std::size_t rows, std::size_t columns) {
  Matrix<double> matrix(rows, columns);
  // The values all differ, and halves are exact in a double, so misplaced elements are noticed and
  // results can be compared for equality.
  for (std::size_t i = 0; i < rows * columns; ++i) matrix.GetData()[i] = i + 0.5;
  return matrix;
}

TEST(MatrixTest, EmptyMatrixStreamsAsHeaderOnlyAndReadsBackWithNullData) {
  const std::string bytes = Streamed(Matrix<double>(0, 3));
  EXPECT_EQ(bytes, Header(0, 3, 8));
  ASSERT_EQ(bytes.size(), 18u);

  // Starts with four elements, so the read has to release existing content and not merely leave an
  // empty matrix empty.
  Matrix<double> loaded = Counting(2, 2);
  Load(loaded, bytes);
  EXPECT_EQ(loaded.GetRows(), 0u);
  EXPECT_EQ(loaded.GetColumns(), 3u);
  EXPECT_EQ(loaded.GetData(), nullptr);
}

TEST(MatrixTest, RoundTripIsByteExact) {
  const Matrix<double> matrix = Counting(2, 3);
  std::string expected = Header(2, 3, 8);
  for (double v : Elements(matrix)) expected += dwtest::Encoded(v);
  const std::string bytes = Streamed(matrix);
  ASSERT_EQ(bytes, expected);

  Matrix<double> loaded;
  dwtest::ScriptedInputStream in(bytes);
  // Five bytes per read fit neither the 8-byte header fields nor the 8-byte elements, so the
  // reader must go on after partial reads.
  in.MaxPerRead(5);
  in >> loaded;
  EXPECT_EQ(loaded.GetRows(), 2u);
  EXPECT_EQ(loaded.GetColumns(), 3u);
  EXPECT_EQ(Elements(loaded), Elements(matrix));
  EXPECT_EQ(Streamed(loaded), bytes);
}

TEST(MatrixTest, FourByteElementsRoundTrip) {
  Matrix<FourByteFlag> flags(1, 2);
  // Only the second flag is set. The expected 0 for the first one also shows that a new matrix
  // starts zeroed.
  flags.Row(0)[1] = FourByteFlag::SKIP;
  const std::string bytes = Streamed(flags);
  EXPECT_EQ(bytes, Header(1, 2, 4) + dwtest::Encoded(0) + dwtest::Encoded(1));
  Matrix<FourByteFlag> loaded;
  Load(loaded, bytes);
  EXPECT_EQ(Elements(loaded), Elements(flags));
}

TEST(MatrixTest, FailedReadsLeaveTheTargetUnchanged) {
  struct Case { const char* name; std::string bytes; const char* message; };
  const std::string doubles = Streamed(Counting(1, 2));
  // The first case carries element size 8 for a target with 4-byte elements. The second needs 2 *
  // 4 = 8 bytes of data but has 5, the third lacks the last of the 18 header bytes, and in the
  // fourth 2^40 * 2^40 = 2^80 elements exceed 64 bits.
  const Case cases[] = {
      {"double elements", doubles, "Matrix::FromStream() Loaded type size is different."},
      {"elements cut short", Header(1, 2, 4) + dwtest::Encoded(1) + "\x01", "ByteArrayReader::FromStream() end of stream"},
      {"header cut short", Header(1, 2, 4).substr(0, 17), "cannot read from IInputStream"},
      {"size overflows", Header(1ull << 40, 1ull << 40, 4), "Matrix::FromStream() Size of matrix is too large."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix<FourByteFlag> target(1, 1);
    // A value other than zero, so that clearing the target or replacing it with a fresh 1 by 1
    // matrix would be seen.
    target.Row(0)[0] = FourByteFlag::SKIP;
    try {
      Load(target, c.bytes);
      // Records the missing exception without leaving the test, so the target is still compared
      // afterwards.
      ADD_FAILURE() << "no exception";
    } catch (const StreamException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(target.GetRows(), 1u);
    EXPECT_EQ(target.GetColumns(), 1u);
    EXPECT_EQ(Elements(target), std::vector<FourByteFlag>{FourByteFlag::SKIP});
  }
}

TEST(MatrixTest, HugeHeaderOverShortStreamFailsWithoutAllocatingTheClaimedSize) {
  // The first size overflows when multiplied. The second asks for 10^12 elements, or 8 * 10^12
  // bytes, which does fit in 64 bits, so the failure has to come from the stream ending and not
  // from the size check.
  const unsigned long long sides[] = {1ull << 40, 1000000};
  for (unsigned long long side : sides) {
    SCOPED_TRACE(side);
    Matrix<double> target = Counting(1, 1);
    // Created after the target, so the target's own storage is not counted. The limit of 1 MiB
    // leaves room for the header string and the stream.
    dwtest::AllocationCounter counter;
    EXPECT_THROW(Load(target, Header(side, side, 8)), StreamException);
    EXPECT_LT(counter.Bytes(), 1u << 20);
    EXPECT_EQ(Elements(target), std::vector<double>{0.5});
  }
}

TEST(MatrixTest, ResizeKeepsStorageOrderAndAnUnchangedShapeKeepsEverything) {
  Matrix<double> matrix = Counting(2, 3);
  const double* before = matrix.GetData();
  matrix.Resize(2, 3);
  // The same shape must not reallocate; pointers into the data stay valid.
  EXPECT_EQ(matrix.GetData(), before);
  EXPECT_EQ(Elements(matrix), (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}));

  // The six elements keep their flat order under the new shape: row 2, column 1 is element 2 * 2 +
  // 1 = 5, which holds 5.5.
  matrix.Resize(3, 2);
  EXPECT_EQ(matrix.GetRows(), 3u);
  EXPECT_EQ(matrix.GetColumns(), 2u);
  EXPECT_EQ(Elements(matrix), (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}));
  EXPECT_EQ(matrix.Row(2)[1], 5.5);

  // Growing from 6 to 8 elements appends zeros, and shrinking afterwards keeps the front of the
  // storage.
  matrix.Resize(2, 4);
  EXPECT_EQ(Elements(matrix), (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 0, 0}));
  matrix.Resize(1, 2);
  EXPECT_EQ(Elements(matrix), (std::vector<double>{0.5, 1.5}));
  matrix.Resize(0, 2);
  EXPECT_EQ(matrix.GetData(), nullptr);
}

}  // namespace
}  // namespace dwsinger2
