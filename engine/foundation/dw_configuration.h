#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// The engine's settings: named text values, read from key = value text or from the binary form.
class Configuration : public IStreamReadable, public IStreamWritable {
 public:
  // Receives the items of a list split at GetDelimiter(); Add returning false stops the split.
  class IListGetter {
   public:
    virtual ~IListGetter() = default;
    virtual bool Add(const std::string& item) = 0;
    virtual char GetDelimiter() const = 0;
  };

  // Appends every item to the caller's vector, which it never clears.
  class ListGetter : public IListGetter {
   public:
    ListGetter(std::vector<std::string>& items, char delimiter) : items_(items), delimiter_(delimiter) {}
    bool Add(const std::string& item) override;
    char GetDelimiter() const override { return delimiter_; }

   private:
    std::vector<std::string>& items_;
    char delimiter_;
  };

  // Receives the key-value pairs of a table; Add returning false stops the reading.
  class ITableGetter {
   public:
    virtual ~ITableGetter() = default;
    virtual bool Add(const std::string& key, const std::string& value) = 0;
    virtual char GetEntryDelimiter() const = 0;
    virtual char GetKeyValueDelimiter() const = 0;
  };

  // Inserts the pairs into the caller's map; a key already there is refused and keeps its value.
  class TableGetter : public ITableGetter {
   public:
    TableGetter(std::map<std::string, std::string>& table, char entry_delimiter, char key_value_delimiter)
        : table_(table), entry_delimiter_(entry_delimiter), key_value_delimiter_(key_value_delimiter) {}
    bool Add(const std::string& key, const std::string& value) override;
    char GetEntryDelimiter() const override { return entry_delimiter_; }
    char GetKeyValueDelimiter() const override { return key_value_delimiter_; }

   private:
    std::map<std::string, std::string>& table_;
    char entry_delimiter_;
    char key_value_delimiter_;
  };

  Configuration() = default;
  ~Configuration() override = default;

  // Binary form: entry count, then key and value strings in key order. A repeated key or a
  // short stream leaves the configuration empty and throws StreamException.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

  void Clear() { values_.clear(); }
  // Loads the text file; false when it cannot be opened, has a line LoadFromStream refuses,
  // or the reading fails with a StreamException.
  bool Load(const std::string& path);
  // Replaces the content with the key = value lines of the stream. False at the first line with
  // an empty key or a NUL byte outside a comment; the lines before it stay loaded.
  bool LoadFromStream(IInputStream& stream);

  // The value, or the empty text when the key is absent.
  std::string Get(const std::string& key) const;
  // The value, or the default when the key is absent. Defined for std::string and bool.
  template <typename T>
  T Get(const std::string& key, const T& default_value) const;

  void Set(const std::string& key, const std::string& value) { values_.insert_or_assign(key, value); }

  // Splits the text at the getter's delimiter; a backslash escapes the delimiter.
  bool GetListFromStr(const std::string& text, IListGetter& getter) const;
  bool GetList(const std::string& key, IListGetter& getter) const { return GetListFromStr(Get(key), getter); }
  // Reads the key's value as entries of key-value pairs.
  bool GetTable(const std::string& key, ITableGetter& getter) const;

 private:
  std::map<std::string, std::string> values_;
};

template <>
std::string Configuration::Get<std::string>(const std::string& key, const std::string& default_value) const;
// "true"/"false" in any case; otherwise a number: 0 is false, positive true, negative the default.
template <>
bool Configuration::Get<bool>(const std::string& key, const bool& default_value) const;

// Reads one T by formatted stream extraction: 0 when no number begins the text, the nearest
// limit of T when the number lies outside its range; whatever follows the number is ignored.
template <typename T>
T FromStr(const std::string& text) {
  T value{};
  std::istringstream stream(text);
  stream >> value;
  return value;
}

}  // namespace dwsinger2
