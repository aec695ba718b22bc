#include "tests/support/dw_sptk_command.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace dwtest {

std::string SptkCommand::WriteFloats(const std::string& name, const std::vector<double>& values) const {
  std::string bytes(values.size() * sizeof(float), '\0');
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float value = static_cast<float>(values[i]);
    std::memcpy(bytes.data() + i * sizeof(float), &value, sizeof(float));
  }
  return dir_.Write(name, bytes);
}

std::vector<double> SptkCommand::Run(const std::string& arguments, const std::string& input_path) const {
  const std::string out = dir_.File("out" + std::to_string(++files_) + ".f");
  const std::string command = "sptk " + arguments + " < '" + input_path + "' > '" + out + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("SptkCommand: failed: " + command);
  const std::string bytes = TempDir::ReadAll(out);
  std::vector<double> values(bytes.size() / sizeof(float));
  for (std::size_t i = 0; i < values.size(); ++i) {
    float value = 0;
    std::memcpy(&value, bytes.data() + i * sizeof(float), sizeof(float));
    values[i] = value;
  }
  return values;
}

std::vector<double> SptkCommand::Run(const std::string& arguments, const std::vector<double>& input) const {
  return Run(arguments, WriteFloats("in" + std::to_string(++files_) + ".f", input));
}

std::vector<double> SptkCommand::RoundToFloat(std::vector<double> values) {
  for (double& value : values) value = static_cast<float>(value);
  return values;
}

}  // namespace dwtest
