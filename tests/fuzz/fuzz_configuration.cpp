// Configuration text (key = value lines) and the list and table forms its values are read in.
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "tests/fuzz/dw_fuzz_input.h"

using namespace dwsinger2;

// Runs one input through one of two paths. Either the stream is loaded as a whole configuration
// and keys A to E are read as list, table, flag and numbers, or the raw text goes straight to the
// list splitter and, stored under T, to the table reader. A StreamException ends the run normally;
// any other exception escapes and the fuzzer counts it as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dwfuzz::FuzzInput input(data, size);
  ConstMemoryStream stream = input.Stream();
  try {
    if (input.Choice(2) == 0) {
      Configuration configuration;
      configuration.LoadFromStream(stream);
      std::vector<std::string> items;
      Configuration::ListGetter list(items, ',');
      configuration.GetList("A", list);
      std::map<std::string, std::string> table;
      Configuration::TableGetter getter(table, ';', ':');
      configuration.GetTable("B", getter);
      static_cast<void>(configuration.Get<bool>("C", false));
      static_cast<void>(FromStr<double>(configuration.Get("D")));
      static_cast<void>(FromStr<unsigned long>(configuration.Get("E")));
    } else {
      Configuration configuration;
      std::vector<std::string> items;
      Configuration::ListGetter list(items, ',');
      configuration.GetListFromStr(input.Text(), list);
      std::map<std::string, std::string> table;
      Configuration::TableGetter getter(table, ';', '=');
      // Set stores the text without the line parser, so the table reader also meets line breaks
      // inside a value.
      configuration.Set("T", input.Text());
      configuration.GetTable("T", getter);
    }
  } catch (const StreamException&) {
    // A failing stream is refused input.
  }
  return 0;
}
