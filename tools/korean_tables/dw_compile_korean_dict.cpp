// Compiles the Korean bundle: <target>/ko_KR/dict.bin from <source>/ko_KR/korean.table and
// <source>/ko_KR/korean.conf. The folder <target>/ko_KR must exist.
//   dw_compile_korean_dict <source> <target>
#include <iostream>

#include "engine/lyrics/dw_korean_lyric_analyzer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dw_compile_korean_dict <source> <target>\n";
    return 2;
  }
  if (dwsinger2::KoreanLyricAnalyzer::CompileDict(argv[1], argv[2])) return 0;
  std::cerr << "cannot compile the Korean bundle from " << argv[1] << " into " << argv[2] << "\n";
  return 1;
}
