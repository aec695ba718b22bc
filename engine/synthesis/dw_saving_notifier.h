#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_wav_file.h"
#include "engine/synthesis/dw_synthesis_notifier.h"

namespace dwsinger2 {

class WavHeader;

// Writes a synthesis into a one-channel WAV file: the file is created when the synthesis begins and
// completed when it ends, whatever its status, so a stopped synthesis leaves a valid file of what was
// rendered. The sample format is the subclass's; samples that are not a number are written as silence.
class WavSavingNotifier : public ISynthesisNotifier {
 public:
  // Throws StreamException "Fail to open wav file." when the file cannot be created.
  void Begin(unsigned long sampling_frequency) override;
  unsigned long Synthesized(const std::vector<double>& block) override;
  // Throws StreamException when the file cannot be completed: a write failed or the data is too
  // large for a WAV file. Nothing to do when Begin failed.
  void End(const StatusCode& status) override;

 protected:
  WavSavingNotifier(std::string path, unsigned int bytes_per_sample)
      : path_(std::move(path)), bytes_per_sample_(bytes_per_sample) {}
  // Sets the sample format on the header before the file is created.
  virtual void SetFormat(WavHeader& header) const = 0;
  // Writes one sample, given in 16-bit units, as little-endian bytes of the file's format.
  virtual void Encode(double sample, unsigned char* bytes) const = 0;

 private:
  std::string path_;
  unsigned int bytes_per_sample_;
  WavFile wav_;
  bool open_ = false;
  std::vector<unsigned char> bytes_;
};

// 16-bit integer PCM: rounded half away from zero and clipped.
class SavingNotifier : public WavSavingNotifier {
 public:
  explicit SavingNotifier(std::string path) : WavSavingNotifier(std::move(path), 2) {}

 protected:
  void SetFormat(WavHeader& header) const override;
  void Encode(double sample, unsigned char* bytes) const override;
};

// 24-bit integer PCM: scaled by 256, rounded half away from zero and clipped.
class SavingNotifier24 : public WavSavingNotifier {
 public:
  explicit SavingNotifier24(std::string path) : WavSavingNotifier(std::move(path), 3) {}

 protected:
  void SetFormat(WavHeader& header) const override;
  void Encode(double sample, unsigned char* bytes) const override;
};

// 32-bit IEEE float: scaled to full scale 1 and clipped to [-1, 1].
class SavingNotifier32 : public WavSavingNotifier {
 public:
  explicit SavingNotifier32(std::string path) : WavSavingNotifier(std::move(path), 4) {}

 protected:
  void SetFormat(WavHeader& header) const override;
  void Encode(double sample, unsigned char* bytes) const override;
};

// Stands for a save file type that names no writer: refuses to begin.
class InvalidSavingNotifier : public ISynthesisNotifier {
 public:
  // Throws StreamException "Invalid saving notifier".
  void Begin(unsigned long sampling_frequency) override;
  unsigned long Synthesized(const std::vector<double>& block) override { return block.size(); }
  void End(const StatusCode&) override {}
};

}  // namespace dwsinger2
