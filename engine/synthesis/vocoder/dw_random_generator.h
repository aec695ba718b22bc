#pragma once

#include <cstdint>

namespace dwsinger2 {

// A reproducible noise source for the excitation: the same sequence after every Reset.
class IRandomGenerator {
 public:
  virtual ~IRandomGenerator() = default;
  virtual double Get() = 0;
  virtual void Reset() = 0;
};

// Standard normal deviates by the polar Box-Muller method over a 64-bit linear congruential generator.
class GaussianRandomGenerator : public IRandomGenerator {
 public:
  double Get() override;
  void Reset() override;

 private:
  // One uniform deviate in [-1, 1].
  double NextUniform();

  bool pending_ = false;
  std::uint64_t state_ = 1;
  double u1_ = 0.0;
  double u2_ = 0.0;
  double factor_ = 0.0;
};

// A binary m-sequence of +1 and -1 from a 32-bit shift register.
class SequenceRandomGenerator : public IRandomGenerator {
 public:
  double Get() override;
  void Reset() override;

 private:
  static constexpr std::uint32_t INITIAL_REGISTER = 0x55555555;
  std::uint32_t register_ = INITIAL_REGISTER;
};

}  // namespace dwsinger2
