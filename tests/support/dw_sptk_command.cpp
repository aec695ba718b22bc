/*
 * Passes numbers to SPTK and back through files of raw float32 values. Run builds a shell command,
 * sends its output to a numbered file in the object's folder and reads that file back. The free
 * functions use the same byte conversion for other files, and MedianF0 builds on Run to reduce a
 * sound to one pitch.
 */
#include "tests/support/dw_sptk_command.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dwtest {

namespace {

std::string FloatBytes(const std::vector<double>& values) {
  std::string bytes(values.size() * sizeof(float), '\0');
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float value = static_cast<float>(values[i]);
    // Values are stored in the machine's own byte order, without a header.
    std::memcpy(bytes.data() + i * sizeof(float), &value, sizeof(float));
  }
  return bytes;
}

std::vector<double> FloatValues(const std::string& bytes) {
  // Integer division drops an incomplete value at the end: 10 bytes give 2 values.
  std::vector<double> values(bytes.size() / sizeof(float));
  for (std::size_t i = 0; i < values.size(); ++i) {
    float value = 0;
    std::memcpy(&value, bytes.data() + i * sizeof(float), sizeof(float));
    values[i] = value;
  }
  return values;
}

}  // namespace

std::string SptkCommand::WriteFloats(const std::string& name, const std::vector<double>& values) const {
  return dir_.Write(name, FloatBytes(values));
}

std::vector<double> SptkCommand::Run(const std::string& arguments, const std::string& input_path) const {
  // The counter also numbers the input files, so repeated runs on one object never reuse a name:
  // the first run on a vector uses in1.f and out2.f.
  const std::string out = dir_.File("out" + std::to_string(++files_) + ".f");
  // The arguments are left to the shell to split, while the quotes keep paths with spaces whole.
  const std::string command = "sptk " + arguments + " < '" + input_path + "' > '" + out + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("SptkCommand: failed: " + command);
  return FloatValues(TempDir::ReadAll(out));
}

std::vector<double> SptkCommand::Run(const std::string& arguments, const std::vector<double>& input) const {
  return Run(arguments, WriteFloats("in" + std::to_string(++files_) + ".f", input));
}

std::vector<double> SptkCommand::RoundToFloat(std::vector<double> values) {
  for (double& value : values) value = static_cast<float>(value);
  return values;
}

std::vector<double> ReadFloatFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return FloatValues(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

void WriteFloatFile(const std::string& path, const std::vector<double>& values) {
  std::ofstream out(path, std::ios::binary);
  const std::string bytes = FloatBytes(values);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double MedianF0(std::vector<double> samples, double rate) {
  // SPTK is given the 16-bit scale, so full scale 1 becomes 32768.
  for (double& sample : samples) sample *= 32768.0;
  const SptkCommand sptk;
  // The step is 5 ms in whole samples, for example 240 at 48000 Hz.
  const std::string arguments = "pitch -a 0 -s " + std::to_string(rate / 1000.0) + " -p " +
                                std::to_string(static_cast<int>(std::lround(rate * 0.005))) + " -L 80 -H 500 -o 1";
  std::vector<double> f0 = sptk.Run(arguments, samples);
  // Unvoiced frames carry 0 and would pull the median down, so they go first.
  f0.erase(std::remove_if(f0.begin(), f0.end(), [](double v) { return v <= 0.0; }), f0.end());
  if (f0.empty()) return 0.0;
  // Only the middle element needs its sorted place. With an even count this is the upper of the
  // two middle values.
  std::nth_element(f0.begin(), f0.begin() + static_cast<std::ptrdiff_t>(f0.size() / 2), f0.end());
  return f0[f0.size() / 2];
}

// An octave is 1200 cents, so 440 against 220 gives 1200, and a lower pitch gives a negative
// result. Both frequencies must be above 0.
double Cents(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

}  // namespace dwtest
