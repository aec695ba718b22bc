#pragma once

#include <stdexcept>
#include <string>

namespace dwsinger2 {

// Thrown by a parameter node whose contract is broken: wrong vector length, failed upstream seek,
// use while closed. Carries its message only.
class SynthesizerException : public std::runtime_error {
 public:
  explicit SynthesizerException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace dwsinger2
