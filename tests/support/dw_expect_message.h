#pragma once

#include <gtest/gtest.h>

#include <string>

namespace dwtest {

// Expects `call` to throw an E whose what() is exactly `text`.
template <typename E, typename F>
void ExpectThrowWithText(F&& call, const std::string& text) {
  try {
    call();
    ADD_FAILURE() << "nothing thrown, expected: " << text;
  } catch (const E& e) {
    EXPECT_EQ(std::string(e.what()), text);
  }
}

}  // namespace dwtest
