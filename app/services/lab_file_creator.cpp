#include "app/services/lab_file_creator.h"

#include <limits>

#include "app/services/replace_file_contents.h"

namespace LabFileCreator {

namespace {

struct Record {
  double start;
  double end;
  std::string name;
};

std::vector<Record> BuildRecords(const std::vector<double>& times, const std::vector<std::string>& phonemes) {
  std::vector<Record> records{{0.0, times[4], phonemes[0]}};
  for (size_t i = 1; i < phonemes.size() && 5 * i + 4 < times.size(); ++i) {
    const std::string& phoneme = phonemes[i];
    records.push_back({times[5 * i - 1], times[5 * i + 4], phoneme == "sil" || phoneme == "br" ? "pau" : phoneme});
  }
  return records;
}

bool WriteLine(juce::OutputStream& out, double start, double end, const std::string& name) {
  const std::string line = std::to_string(ToLabTime(start)) + ' ' + std::to_string(ToLabTime(end)) + ' ' + name + '\n';
  return out.write(line.data(), line.size());
}

}  // namespace

juce::uint64 ToLabTime(double seconds) {
  if (!(seconds > 0.0)) return 0;
  const double units = seconds * 10000000.0;
  // 2^64 is the first value beyond the unsigned range.
  if (!(units < 18446744073709551616.0)) return std::numeric_limits<juce::uint64>::max();
  return static_cast<juce::uint64>(units);
}

bool CreateLabFile(const std::vector<double>& times, const std::vector<std::string>& phonemes, const juce::File& file) {
  if (times.size() < 5 || phonemes.empty()) return false;
  juce::MemoryOutputStream out;

  const std::vector<Record> records = BuildRecords(times, phonemes);
  for (size_t i = 0; i < records.size();) {
    const Record& record = records[i];
    size_t last = i;
    if (record.name == "pau") {
      while (last + 2 < records.size() && records[last + 1].name == "pau") ++last;
    }
    if (!WriteLine(out, record.start, records[last].end, record.name)) return false;
    i = last + 1;
  }
  return WriteFileThroughTemporary(file, out.getMemoryBlock());
}

}  // namespace LabFileCreator
