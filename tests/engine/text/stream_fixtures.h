#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "tests/support/dw_expect_message.h"

namespace dwtest {

// The stream form of a record.
template <typename T>
std::vector<unsigned char> StoredForm(const T& record) {
  dwsinger2::MemoryStream stream;
  stream << record;
  return stream.GetBuffer();
}

// Reads `stored` into `target` with the eight bytes that start `from_end` bytes before its end set to
// all ones; expects StreamException `message` and `target` left as empty as a new T.
template <typename T>
void ExpectAllOnesIdRefused(const std::vector<unsigned char>& stored, unsigned long from_end, T& target,
                            const std::string& message) {
  ASSERT_GE(stored.size(), from_end);
  ASSERT_GE(from_end, 8u);
  std::vector<unsigned char> changed = stored;
  std::fill(changed.end() - from_end, changed.end() - from_end + 8, 0xff);
  dwsinger2::MemoryStream patched;
  patched.Write(changed.data(), changed.size());
  patched.ResetPointer();
  ExpectThrowWithText<dwsinger2::StreamException>([&] { patched >> target; }, message);
  EXPECT_EQ(StoredForm(target), StoredForm(T()));
}

}  // namespace dwtest
