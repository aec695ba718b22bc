// Writes the source of the phoneme tables and language configurations compiled into the application, from the
// engine's data files, so that the editor judges phonemes by the tables the engine sings by:
//   dw_make_phoneme_tables <output.cpp> <name>=<file>...
// Each <name> becomes `extern const char <name>[]` in namespace SingerResources, a NUL-terminated UTF-8 text.
// A table is copied as it is; a configuration (a file ending in .conf) is written as the application reads
// configurations, one KEY="value" line per entry, without comments and blank lines.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "tools/common/dw_tool_files.h"

namespace {

const char COMMENT_MARK[] = ";;;";

std::string Trimmed(const std::string& text) {
  const std::string::size_type first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The entries of a configuration file in file order, read as dwsinger2::Configuration reads them; throws
// std::runtime_error on a line the application's form cannot hold, or one the engine reads otherwise.
std::vector<std::pair<std::string, std::string>> ConfigurationEntries(const std::string& path) {
  const std::string bytes = dwtools::ReadWholeFile(path);
  std::vector<std::pair<std::string, std::string>> entries;
  std::string::size_type start = 0;
  while (start < bytes.size()) {
    std::string::size_type end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    const std::string::size_type comment = line.find(COMMENT_MARK);
    if (comment != std::string::npos) line.erase(comment);
    line = Trimmed(line);
    if (line.empty()) continue;
    const std::string::size_type equals = line.find('=');
    if (equals == std::string::npos) throw std::runtime_error(path + ": a line without \"=\": " + line);
    std::string value = Trimmed(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.front() == value.back()) {
      value = value.substr(1, value.size() - 2);
    }
    if (value.find('"') != std::string::npos) throw std::runtime_error(path + ": a value holding '\"': " + line);
    entries.emplace_back(Trimmed(line.substr(0, equals)), value);
  }
  dwsinger2::Configuration engine;
  if (!engine.Load(path)) throw std::runtime_error("the engine refuses " + path);
  for (const auto& [key, value] : entries) {
    if (engine.Get(key) != value) throw std::runtime_error(path + ": the engine reads " + key + " otherwise");
  }
  return entries;
}

std::string ApplicationText(const std::string& path) {
  if (path.size() < 5 || path.compare(path.size() - 5, 5, ".conf") != 0) return dwtools::ReadWholeFile(path);
  std::string text;
  for (const auto& [key, value] : ConfigurationEntries(path)) text += key + "=\"" + value + "\"\n";
  return text;
}

// The text as a C++ string literal, one literal piece per line of the text, every byte an escape.
std::string StringLiteral(const std::string& text) {
  std::string out = "\"";
  char byte[8];
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    std::snprintf(byte, sizeof byte, "\\x%02x", static_cast<unsigned char>(text[i]));
    out += byte;
    if (text[i] == '\n' && i + 1 < text.size()) out += "\"\n\"";
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: dw_make_phoneme_tables <output.cpp> <name>=<file>...\n";
    return 2;
  }
  try {
    std::string source = "// Made by dw_make_phoneme_tables from the engine's data files.\n\nnamespace SingerResources {\n";
    for (int i = 2; i < argc; ++i) {
      const std::string argument = argv[i];
      const std::string::size_type equals = argument.find('=');
      if (equals == std::string::npos || equals == 0) throw std::runtime_error("not <name>=<file>: " + argument);
      const std::string name = argument.substr(0, equals);
      const std::string text = ApplicationText(argument.substr(equals + 1));
      if (text.find('\0') != std::string::npos) throw std::runtime_error(argument + " holds a NUL byte");
      source += "\nextern const char " + name + "[];\nextern const char " + name + "[] =\n" + StringLiteral(text) + ";\n";
    }
    source += "\n}  // namespace SingerResources\n";
    dwtools::WriteWholeFile(argv[1], source);
  } catch (const std::exception& e) {
    std::cerr << "dw_make_phoneme_tables: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
