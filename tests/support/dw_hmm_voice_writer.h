#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dwtest {

// Composes HMM voice files for tests: the head sections line by line, and the data section from regions
// whose position lines it computes. Plain() gives the plain file, Enciphered() the file with its head and
// every region scrambled on its own (the same positions, counted from 4 + the scrambled head's length).
//   HmmVoiceWriter voice;
//   voice.Globals(5, "LF0").Stream("VECTOR_LENGTH[LF0]:1").Region("STREAM_PDF[LF0]", HmmVoiceWriter::Pdfs({1}, {...}));
class HmmVoiceWriter {
 public:
  // The usual "[GLOBAL]" lines: version 1.0, 48000 Hz, frame period 240, the states, the streams of the
  // comma-separated type (one per name) and the singer full-context format.
  HmmVoiceWriter& Globals(unsigned states, const std::string& stream_type);
  // One line of the "[GLOBAL]", "[STREAM]" or "[POSITION]" section, written as given after the lines before.
  HmmVoiceWriter& Global(const std::string& line);
  HmmVoiceWriter& Stream(const std::string& line);
  HmmVoiceWriter& Position(const std::string& line);
  // Appends a region to the data section and its range to the position line of `key`; a key given again
  // lists its ranges in call order. Computed position lines come before the lines of Position().
  HmmVoiceWriter& Region(const std::string& key, const std::string& bytes);

  // The text head through the "[DATA]" line.
  std::string Head() const;
  // The data section: the regions back to back.
  std::string Data() const;
  std::string Plain() const { return Head() + Data(); }
  std::string Enciphered() const;

  // A PDF region: one count per tree, then the floats.
  static std::string Pdfs(const std::vector<std::uint32_t>& counts, const std::vector<float>& values);
  // A packed voice set: the count as one byte, then per voice its length (u64) and bytes.
  static std::string Packed(const std::vector<std::string>& voices);
  // A region scrambled on its own, as the blocks of an enciphered voice are.
  static std::string Scrambled(const std::string& plain);
  // A plain voice for timing tests: S states, each lasting `mean` frames (variance 1), and one LF0 PDF;
  // mean 0 leaves the duration model out. The realignment models are added on request.
  static std::string TimingVoice(unsigned states, float mean, bool realignment_c = false, bool realignment_s = false);

 private:
  std::vector<std::string> globals_;
  std::vector<std::string> streams_;
  std::vector<std::string> positions_;
  std::vector<std::pair<std::string, std::vector<std::string>>> ranges_;  // key, "BEGIN-END" texts
  std::vector<std::string> regions_;
  std::uint64_t data_size_ = 0;
};

}  // namespace dwtest
