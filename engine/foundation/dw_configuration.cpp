#include "engine/foundation/dw_configuration.h"

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {
namespace {

const char COMMENT_MARK[] = ";;;";

bool IsQuote(char ch) { return ch == '"' || ch == '\''; }

}  // namespace

bool Configuration::ListGetter::Add(const std::string& item) {
  items_.push_back(item);
  return true;
}

bool Configuration::TableGetter::Add(const std::string& key, const std::string& value) {
  return table_.emplace(key, value).second;
}

IInputStream& Configuration::FromStream(IInputStream& stream) {
  values_.clear();
  std::map<std::string, std::string> read;
  StreamReadableMap<std::string, std::string> reader(read);
  stream >> reader;
  values_.swap(read);
  return stream;
}

IOutputStream& Configuration::ToStream(IOutputStream& stream) const {
  return stream << StreamWritableMap<std::string, std::string>(values_);
}

bool Configuration::Load(const std::string& path) {
  InputFile file(path, InputFile::TYPE_NONE);
  if (!file.IsValid()) {
    return false;
  }
  try {
    return LoadFromStream(file);
  } catch (const StreamException&) {
    return false;
  }
}

bool Configuration::LoadFromStream(IInputStream& stream) {
  values_.clear();
  StreamTokenizer lines(stream);
  lines.SetDelimiters("\r\n");
  while (lines.NextToken()) {
    std::string line = lines.GetToken();
    const std::string::size_type comment = line.find(COMMENT_MARK);
    if (comment != std::string::npos) {
      line.erase(comment);
    }
    CutBlanks(line);
    if (line.empty()) {
      continue;
    }
    // The binary form ends a text at a NUL byte: such a key or value would not read back.
    if (line.find('\0') != std::string::npos) {
      return false;
    }
    std::string key;
    std::string::size_type value_start = 0;
    const std::string::size_type equals = line.find('=');
    if (equals != std::string::npos) {
      key = line.substr(0, equals);
      CutBlanks(key);
      if (key.empty()) {
        return false;
      }
      value_start = equals + 1;
      while (value_start < line.size() && IsBlank(line[value_start])) {
        ++value_start;
      }
    }
    std::string value = line.substr(value_start);
    if (value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back()) {
      value = value.substr(1, value.size() - 2);
    }
    values_.insert_or_assign(std::move(key), std::move(value));
  }
  return true;
}

std::string Configuration::Get(const std::string& key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? std::string() : found->second;
}

template <>
std::string Configuration::Get<std::string>(const std::string& key, const std::string& default_value) const {
  const auto found = values_.find(key);
  return found == values_.end() ? default_value : found->second;
}

template <>
bool Configuration::Get<bool>(const std::string& key, const bool& default_value) const {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    return default_value;
  }
  std::string value = found->second;
  ToLower(value);
  if (value == "true") {
    return true;
  }
  if (value == "false") {
    return false;
  }
  const int number = FromStr<int>(value);
  return number < 0 ? default_value : number > 0;
}

bool Configuration::GetListFromStr(const std::string& text, IListGetter& getter) const {
  const char delimiter = getter.GetDelimiter();
  std::string item;
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\\') {
      if (i + 1 == text.size()) {
        item.push_back(ch);
        break;
      }
      const char escaped = text[++i];
      if (escaped != delimiter) {
        // Kept for a later split at another delimiter.
        item.push_back('\\');
      }
      item.push_back(escaped);
    } else if (ch == delimiter) {
      if (!getter.Add(item)) {
        return false;
      }
      item.clear();
    } else {
      item.push_back(ch);
    }
  }
  return item.empty() || getter.Add(item);
}

bool Configuration::GetTable(const std::string& key, ITableGetter& getter) const {
  std::vector<std::string> entries;
  ListGetter entry_getter(entries, getter.GetEntryDelimiter());
  if (!GetList(key, entry_getter)) {
    return false;
  }
  for (const std::string& entry : entries) {
    if (entry.empty()) {
      continue;
    }
    std::vector<std::string> parts;
    ListGetter part_getter(parts, getter.GetKeyValueDelimiter());
    if (!GetListFromStr(entry, part_getter) || parts.size() != 2 || !getter.Add(parts[0], parts[1])) {
      return false;
    }
  }
  return true;
}

}  // namespace dwsinger2
