#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_streamable_string_list.h"
#include "engine/foundation/dw_string_id_mapper.h"

namespace dwsinger2 {

// A string list with a bitwise trie beside it, kept in one flat array of 32-bit entries. Both arrays
// are the stream form, so a vocabulary loads in a few bulk reads and is never rebuilt.
//
// Trie layout: entry 0 is a placeholder; a node at index k occupies k (id, 0 for none), k + 1 (child
// for key bit 1) and k + 2 (child for key bit 0); the root is node 1. Each step consumes one key bit,
// most significant bit of each byte first.
class StringIdTree : public IStringIdMapper, public IStreamReadable, public IStreamWritable {
 public:
  class IStringReceiver {
   public:
    virtual ~IStringReceiver() = default;
    // Returns true to go on.
    virtual bool Receive(const std::string& s) = 0;
  };

  StringIdTree();

  bool Empty() const override;
  // Throws std::out_of_range for an id beyond the list.
  const char* GetString(unsigned long id) const override;
  unsigned long GetId(const std::string& s) const override;
  unsigned long Add(const std::string& s) override;
  unsigned long GetMaxId() const override;
  void Clear();

  // Trie look-up of a NUL-terminated key; writes the id through `id` when it is not null.
  bool Get(const char* key, unsigned int* id) const;
  // Inserts a key with the given id into the trie only; the string list is not touched.
  bool Add(const char* key, unsigned int id);
  // Hands every string to the receiver in id order, from the empty string at id 0; false when the
  // receiver stopped the walk.
  bool ForEach(IStringReceiver& receiver) const;

  // Refuses a node array whose layout, child indexes or ids are out of range; the tree is left in its
  // initial state after any failure.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  void Insert(const char* key, std::int32_t id);
  std::size_t ChildFor(std::size_t node, unsigned char byte, unsigned bit);
  void MoveDown(std::int32_t id, std::size_t node, unsigned char byte, unsigned bit);
  // The string of an id stored in the trie, or null when the id is beyond the list.
  const char* StoredString(std::int32_t id) const;
  void Validate() const;
  // Refuses a trie that Insert could not go on extending.
  void ValidateShape() const;

  StreamableStringList strings_;
  std::vector<std::int32_t> nodes_;
};

}  // namespace dwsinger2
