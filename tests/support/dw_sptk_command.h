#pragma once

#include <string>
#include <vector>

#include "tests/support/dw_temp_dir.h"

namespace dwtest {

// Runs SPTK's command-line tools (the `sptk` front end of the Debian package) on float32 files, so that
// the engine's own signal processing can be judged against them.
class SptkCommand {
 public:
  // Writes values as float32 into `name` inside the folder and answers its path.
  std::string WriteFloats(const std::string& name, const std::vector<double>& values) const;
  // Runs "sptk <arguments> < input" and answers its float32 output; throws std::runtime_error when
  // the command fails.
  std::vector<double> Run(const std::string& arguments, const std::string& input_path) const;
  // Runs it on values written to a file first.
  std::vector<double> Run(const std::string& arguments, const std::vector<double>& input) const;

  // Each value rounded to float32, as the tools read it.
  static std::vector<double> RoundToFloat(std::vector<double> values);

 private:
  TempDir dir_;
  mutable int files_ = 0;
};

// The values of a float32 file (empty when it cannot be read), and values written as one.
std::vector<double> ReadFloatFile(const std::string& path);
void WriteFloatFile(const std::string& path, const std::vector<double>& values);

// The median F0 of the voiced frames of `samples` (full scale 1, at `rate` Hz): SPTK's pitch (RAPT, 5 ms frames)
// on the 16-bit scale; 0 when no frame is voiced.
double MedianF0(std::vector<double> samples, double rate);

// How far `hz` lies above `reference`, in cents.
double Cents(double hz, double reference);

}  // namespace dwtest
