#pragma once

namespace dwsinger2 {

// The result of every engine facade call: one code byte with a fixed text per code.
class StatusCode {
 public:
  enum Code : unsigned char {
    CODE_SUCCESS = 0,
    CODE_UNKNOWN_ERROR = 1,
    CODE_IO_ERROR = 2,
    CODE_MEMORY_ALLOCATION_ERROR = 3,
    CODE_OUT_OF_RANGE_ERROR = 4,
    CODE_INVALID_INPUT_ERROR = 5,
    CODE_LOGIC_ERROR = 6,
  };

  constexpr StatusCode(Code code = CODE_SUCCESS) : code_(code) {}

  constexpr Code GetCode() const { return code_; }
  // The number the engine facade hands its callers: a byte outside the known codes is an unknown error.
  constexpr unsigned long ToNumber() const {
    return code_ <= CODE_LOGIC_ERROR ? static_cast<unsigned long>(code_) : static_cast<unsigned long>(CODE_UNKNOWN_ERROR);
  }
  const char* Str() const;

  friend constexpr bool operator==(StatusCode a, StatusCode b) { return a.code_ == b.code_; }

 private:
  Code code_;
};

}  // namespace dwsinger2
