#pragma once

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace dwtools {

// The command line of a tool that makes a data file from rules:
//   <tool> <output>         writes `content` to <output>
//   <tool> --check <file>   exits 1 when <file> differs from `content`
// `rules` names the rules in the message of a failed check.
inline int WriteOrCheckGeneratedFile(int argc, char** argv, const std::string& content, const std::string& rules) {
  const std::string tool = argc > 0 ? argv[0] : "tool";
  if (argc == 3 && std::string(argv[1]) == "--check") {
    std::ifstream file(argv[2], std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (shipped == content) return 0;
    std::cerr << argv[2] << " differs from " << rules << "; rerun " << tool << "\n";
    return 1;
  }
  if (argc != 2) {
    std::cerr << "usage: " << tool << " <output> | --check <file>\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << content;
  return out.good() ? 0 : 1;
}

}  // namespace dwtools
