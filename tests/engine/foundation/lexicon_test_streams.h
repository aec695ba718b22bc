#pragma once

#include <initializer_list>
#include <string>

#include "engine/foundation/dw_stream.h"
#include "tests/support/dw_fake_streams.h"

namespace lexicontest {

// The stream form of an object, written with our own encoder.
inline std::string Encode(const dwsinger2::IStreamWritable& object) {
  dwtest::ScriptedOutputStream out;
  out << object;
  return out.Written();
}

// Reads an object from bytes, one byte per read so that every reader must loop.
inline void Decode(const std::string& bytes, dwsinger2::IStreamReadable& object) {
  dwtest::ScriptedInputStream in(bytes);
  in.MaxPerRead(1);
  in >> object;
}

// Little-endian encodings of counts and values, for hand-made stream forms.
inline std::string U16(unsigned short value) {
  dwtest::ScriptedOutputStream out;
  out << value;
  return out.Written();
}

inline std::string U32(unsigned int value) {
  dwtest::ScriptedOutputStream out;
  out << value;
  return out.Written();
}

inline std::string U64(unsigned long long value) {
  dwtest::ScriptedOutputStream out;
  out << value;
  return out.Written();
}

inline std::string I32s(std::initializer_list<int> values) {
  dwtest::ScriptedOutputStream out;
  for (int value : values) out << value;
  return out.Written();
}

// The string list form (count, bytes, offsets, buffer) of the given strings.
inline std::string StringListForm(std::initializer_list<std::string> strings) {
  std::string offsets;
  std::string buffer;
  unsigned long long count = 0;
  for (const std::string& s : strings) {
    offsets += U64(buffer.size());
    buffer += s;
    buffer.push_back('\0');
    ++count;
  }
  return U64(count) + U64(buffer.size()) + offsets + buffer;
}

// A string list form that starts with the empty string and whose last offset is sound, but whose
// middle offset points far beyond its five-byte buffer.
inline std::string StringListWithWildOffset() {
  return U64(3) + U64(5) + U64(0) + U64(1000000) + U64(3) + std::string("\0a\0b\0", 5);
}

}  // namespace lexicontest
