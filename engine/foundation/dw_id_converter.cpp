/*
 * Maps source ids to target ids, read from text lines such as "a: x y", which sends both x and y
 * to a. The names become ids through the two mappers the caller passes in, and only the ids are
 * kept. The binary form holds the map without the names, so the ids keep their meaning only with
 * matching mappers.
 */
#include "engine/foundation/dw_id_converter.h"

#include <string>
#include <vector>

#include "engine/foundation/dw_buffered_input_stream.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

void IdConverter::Clear() { map_.clear(); }

bool IdConverter::Load(const char* path, IStringIdMapper& sources, IStringIdMapper& targets) {
  Clear();
  InputFile file(path, InputFile::TYPE_NONE);
  if (!file.IsValid()) return false;
  BufferedInputStream buffered(file);
  StreamTokenizer tokenizer(buffered);
  for (;;) {
    // The delimiter changes twice per entry: a colon ends the target, then a line feed ends its
    // sources.
    tokenizer.SetDelimiters(":");
    if (!tokenizer.NextToken()) return true;
    std::string target = tokenizer.GetToken();
    CutBlanks(target);
    // The rest of the line; when nothing follows the colon, the tokenizer takes the next line.
    tokenizer.SetDelimiters("\n");
    if (target.empty() || !tokenizer.NextToken()) {
      Clear();
      return false;
    }
    std::string rest = tokenizer.GetToken();
    CutBlanks(rest);
    const StringTokenizer names(rest, " \t\r", false);
    if (names.GetTokens().empty()) {
      Clear();
      return false;
    }
    const unsigned long target_id = targets.Add(target);
    for (std::string name : names.GetTokens()) {
      // A source id may have one target only, so "a: x" followed by "b: x" fails the load. Clear
      // empties the map but takes no names back from the mappers.
      if (!map_.emplace(sources.Add(CutBlanks(name)), target_id).second) {
        Clear();
        return false;
      }
    }
  }
}

unsigned long IdConverter::Convert(unsigned long id) const {
  const auto found = map_.find(id);
  // An id without an entry converts to 0.
  return found == map_.end() ? 0 : found->second;
}

IInputStream& IdConverter::FromStream(IInputStream& stream) {
  Clear();
  // The type arguments match those in ToStream, so both directions agree on the stored form.
  StreamReadableMap<unsigned long, unsigned long, unsigned long long, unsigned long long> reader(map_);
  return stream >> reader;
}

IOutputStream& IdConverter::ToStream(IOutputStream& stream) const {
  return stream << StreamWritableMap<unsigned long, unsigned long, unsigned long long, unsigned long long>(map_);
}

}  // namespace dwsinger2
