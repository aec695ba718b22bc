#pragma once

#include <memory>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Owns the stages a graph builder creates and destroys them newest first, so that every stage goes
// before the stages it reads from.
class ModuleDeleter {
 public:
  ModuleDeleter() = default;
  ModuleDeleter(const ModuleDeleter&) = delete;
  ModuleDeleter& operator=(const ModuleDeleter&) = delete;
  ~ModuleDeleter() { Delete(); }

  // Appends the stage and returns it; a null stage is ignored.
  template <typename Stage>
  Stage* Push(std::unique_ptr<Stage> stage) {
    Stage* raw = stage.get();
    if (raw != nullptr) stages_.push_back(std::move(stage));
    return raw;
  }
  // Destroys the stages in reverse order of pushing and empties the list.
  void Delete() {
    while (!stages_.empty()) stages_.pop_back();
  }
  std::size_t Size() const { return stages_.size(); }

 private:
  std::vector<std::unique_ptr<IParameterOpener>> stages_;
};

}  // namespace dwsinger2
