#include "engine/foundation/dw_xml_data.h"

#include <stdexcept>

namespace dwsinger2 {

const std::string NULL_STR;

namespace {

void PrintEscaped(std::ostream& out, const std::string& text, bool in_attribute) {
  for (char c : text) {
    switch (c) {
      case '&': out << "&amp;"; break;
      case '<': out << "&lt;"; break;
      case '>': out << "&gt;"; break;
      case '"':
        if (in_attribute) out << "&quot;"; else out << c;
        break;
      case '\'':
        if (in_attribute) out << "&apos;"; else out << c;
        break;
      default: out << c;
    }
  }
}

}  // namespace

XmlData::XmlData(const std::string& tag, const std::string& text) : tag_(tag), text_(text) {}

XmlData::XmlData(const XmlData& other) : tag_(other.tag_), text_(other.text_), attributes_(other.attributes_) {
  children_.reserve(other.children_.size());
  for (const auto& child : other.children_) children_.push_back(std::make_unique<XmlData>(*child));
}

XmlData::iterator XmlData::AddChild(XmlData* child) {
  if (child == nullptr) throw std::runtime_error("XmlData::addChild() nullptr");
  children_.emplace_back(child);
  return children_.end() - 1;
}

XmlData::iterator XmlData::EraseChild(const iterator& position) { return children_.erase(position); }

bool XmlData::AddAttribute(const std::string& name, const std::string& value) {
  return attributes_.emplace(name, value).second;
}

const std::string& XmlData::GetAttribute(const std::string& name) const {
  const auto found = attributes_.find(name);
  return found == attributes_.end() ? NULL_STR : found->second;
}

std::ostream& XmlData::ToAsciiStream(std::ostream& out) const {
  out << '<' << tag_;
  for (const auto& [name, value] : attributes_) {
    out << ' ' << name << "=\"";
    PrintEscaped(out, value, true);
    out << '"';
  }
  if (text_.empty() && children_.empty()) return out << " />\n";
  out << '>';
  PrintEscaped(out, text_, false);
  if (!children_.empty()) {
    out << '\n';
    for (const auto& child : children_) child->ToAsciiStream(out);
  }
  return out << "</" << tag_ << ">\n";
}

}  // namespace dwsinger2
