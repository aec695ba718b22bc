/*
 * Keeps the constraints of one pattern as two parallel vectors, field numbers and texts, where the
 * same position in both describes one constraint. An analyzer fills them through Set, Match tests
 * them against a label's fields, and the stream methods save and restore them. Every change has to
 * touch both vectors at the same position.
 */
#include "engine/score/dw_label_pattern.h"

#include <algorithm>
#include <cstring>

#include "engine/score/dw_label_stream_internal.h"

namespace dwsinger2 {

namespace {

// Compares character by character, with "?" special on the pattern side only: "a?" fits "ab" but
// neither "a" nor "abc".
bool FieldFits(const std::string& pattern, const std::string& field) {
  if (pattern.size() != field.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != field[i] && pattern[i] != '?') return false;
  }
  return true;
}

}  // namespace

void LabelPattern::Set(size_t index, const std::string& text) {
  const auto found = std::find(field_numbers_.begin(), field_numbers_.end(), index);
  if (found == field_numbers_.end()) {
    if (text.empty()) return;
    field_numbers_.push_back(static_cast<unsigned int>(index));
    field_texts_.push_back(text);
    return;
  }
  // Taken as a number before the erase below, which invalidates the iterator; the text to drop
  // sits at the same position.
  const size_t position = static_cast<size_t>(found - field_numbers_.begin());
  if (text.empty()) {
    field_numbers_.erase(found);
    field_texts_.erase(field_texts_.begin() + static_cast<std::ptrdiff_t>(position));
  } else {
    field_texts_[position] = text;
  }
}

void LabelPattern::Clear() {
  field_numbers_.clear();
  field_texts_.clear();
}

bool LabelPattern::Match(const AnalyzedContext& context) const {
  for (size_t i = 0; i < field_numbers_.size(); ++i) {
    const unsigned int field = field_numbers_[i];
    // The size test must come first, because the context's index operator does not check its
    // range; a context that lacks the field fails the match.
    if (field >= context.GetSize() || !FieldFits(field_texts_[i], context[field])) return false;
  }
  return true;
}

// Reads into local vectors and moves them in only at the end, so a read that throws leaves an
// empty pattern, not a half-filled one.
IInputStream& LabelPattern::FromStream(IInputStream& stream) {
  Clear();
  unsigned int count = 0;
  stream >> count;
  // An empty pattern is written as its count alone, so no block size may be read here.
  if (count == 0) return stream;
  std::vector<unsigned int> field_numbers = detail::ReadArray<unsigned int>(stream, count);
  unsigned int text_size = 0;
  stream >> text_size;
  if (text_size == 0) throw StreamException("Filed to load LabelPattern from stream.");
  // Every text takes at least its zero byte.
  if (text_size < count) {
    throw StreamException("Failed to load LabelPattern: text block of " + std::to_string(text_size) +
                          " bytes cannot hold " + std::to_string(count) + " texts");
  }
  const std::vector<char> block = detail::ReadArray<char>(stream, text_size);
  std::vector<std::string> field_texts;
  field_texts.reserve(count);
  size_t position = 0;
  while (field_texts.size() < count) {
    // The search is limited to the rest of the block. For two texts in the six bytes of "a", zero,
    // "sil", zero, position goes 0, 2, 6; a third text would find nothing left and be refused.
    const void* end = std::memchr(block.data() + position, '\0', block.size() - position);
    if (end == nullptr) {
      throw StreamException("Failed to load LabelPattern: text " + std::to_string(field_texts.size()) +
                            " is not terminated within the " + std::to_string(text_size) + " bytes of the block");
    }
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - (block.data() + position));
    field_texts.emplace_back(block.data() + position, length);
    position += length + 1;
  }
  if (position != block.size()) {
    throw StreamException("Failed to load LabelPattern: " + std::to_string(block.size() - position) +
                          " bytes follow the last text of the block");
  }
  field_numbers_ = std::move(field_numbers);
  field_texts_ = std::move(field_texts);
  return stream;
}

IOutputStream& LabelPattern::ToStream(IOutputStream& stream) const {
  const unsigned int count = detail::CountOf(field_numbers_.size(), "LabelPattern");
  stream << count;
  if (count == 0) return stream;
  detail::WriteArray(stream, field_numbers_);
  std::vector<char> block;
  // The extra byte copies the terminating zero of c_str(), by which FromStream separates the
  // texts.
  for (const std::string& text : field_texts_) block.insert(block.end(), text.c_str(), text.c_str() + text.size() + 1);
  stream << detail::CountOf(block.size(), "LabelPattern text block");
  detail::WriteArray(stream, block);
  return stream;
}

}  // namespace dwsinger2
