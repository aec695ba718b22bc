// Writes a small neural voice from a description (see dw_test_voice_description.h):
//   dw_make_test_voice description.conf voice.bin

#include <exception>
#include <iostream>

#include "tools/common/dw_tool_files.h"
#include "tools/make_test_voice/dw_test_voice_description.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dw_make_test_voice <description> <voice file>\n";
    return 2;
  }
  try {
    dwtools::WriteWholeFile(argv[2], dwtools::MakeTestVoice(argv[1]));
  } catch (const std::exception& error) {
    std::cerr << "dw_make_test_voice: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
