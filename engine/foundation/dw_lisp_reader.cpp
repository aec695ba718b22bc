#include "engine/foundation/dw_lisp_reader.h"

#include <vector>

#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

namespace {

char GetChar(IInputStream& stream) {
  unsigned char ch = 0;
  if (stream.Read(&ch, 1) == 0) throw StreamException("GetChar() End of file.");
  return static_cast<char>(ch);
}

// One open list: the chain read so far and the token being collected at its level.
struct OpenList {
  std::unique_ptr<LispData> head;
  LispData* tail = nullptr;
  std::string token;

  void Append(std::unique_ptr<LispData> element) {
    LispData* added = element.get();
    if (tail == nullptr) {
      head = std::move(element);
    } else {
      tail->SetNext(std::move(element));
    }
    tail = added;
  }

  void FlushToken() {
    if (!token.empty()) Append(std::make_unique<LispData>(std::move(token)));
    token.clear();
  }

  // Closes the list; an empty list is one empty atom.
  std::unique_ptr<LispData> Close() {
    FlushToken();
    if (!head) Append(std::make_unique<LispData>());
    return std::move(head);
  }
};

}  // namespace

std::unique_ptr<LispData> LispReader::Read(IInputStream& stream) const {
  // Open lists are kept here rather than on the call stack, so nesting depth costs heap only.
  std::vector<OpenList> open;
  try {
    char ch = GetChar(stream);
    while (IsBlank(ch)) ch = GetChar(stream);
    if (ch != '(') return nullptr;
    open.emplace_back();
    bool quoted = false;
    char previous = ch;
    for (;;) {
      ch = GetChar(stream);
      OpenList& level = open.back();
      if (ch == '"' && previous != '\\') {
        quoted = !quoted;
      } else if (quoted) {
        level.token.push_back(ch);
      } else if (ch == '(') {
        open.emplace_back();
      } else if (ch == ')') {
        std::unique_ptr<LispData> chain = level.Close();
        open.pop_back();
        if (open.empty()) return chain;
        auto node = std::make_unique<LispData>();
        node->SetList(std::move(chain));
        open.back().Append(std::move(node));
      } else if (IsBlank(ch)) {
        level.FlushToken();
      } else {
        level.token.push_back(ch);
      }
      previous = ch;
    }
  } catch (const StreamException&) {
    return nullptr;
  }
}

}  // namespace dwsinger2
