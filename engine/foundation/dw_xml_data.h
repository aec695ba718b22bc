#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_streamable.h"

namespace dwsinger2 {

// The empty text returned for an absent attribute.
extern const std::string NULL_STR;

// One XML element: tag, character content, owned children in order and attributes in name order.
class XmlData : public IStringWritable {
 public:
  using ChildList = std::vector<std::unique_ptr<XmlData>>;
  using iterator = ChildList::iterator;

  XmlData(const std::string& tag, const std::string& text);
  XmlData(const XmlData& other);  // deep copy
  XmlData& operator=(const XmlData&) = delete;

  // Appends the child and takes ownership of it; returns its position.
  iterator AddChild(XmlData* child);
  // Deletes the child at the position; returns the position of the following child.
  iterator EraseChild(const iterator& position);
  // Inserts the attribute; an existing name keeps its value and the result is false.
  bool AddAttribute(const std::string& name, const std::string& value);
  const std::string& GetAttribute(const std::string& name) const;

  const std::string& GetTag() const { return tag_; }
  const std::string& GetText() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  ChildList& GetChildren() { return children_; }
  const ChildList& GetChildren() const { return children_; }
  const std::map<std::string, std::string>& GetAttributes() const { return attributes_; }

  // Prints the element and its children as XML, escaping markup characters in text and values.
  std::ostream& ToAsciiStream(std::ostream& out) const override;

 private:
  std::string tag_;
  std::string text_;
  ChildList children_;
  std::map<std::string, std::string> attributes_;
};

}  // namespace dwsinger2
