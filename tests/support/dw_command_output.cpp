/*
 * Runs a command through popen and gathers its output until the pipe ends; the exit status is
 * dropped.
 */
#include "tests/support/dw_command_output.h"

#include <cstdio>

namespace dwtest {

std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

}  // namespace dwtest
