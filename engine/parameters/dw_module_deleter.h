#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace dwsinger2 {

// Owns the modules a graph builder creates and destroys them newest first, so that every module goes
// before the modules it reads from. T is the common base the modules are deleted through.
template <typename T>
class ModuleDeleter {
 public:
  ModuleDeleter() = default;
  ModuleDeleter(const ModuleDeleter&) = delete;
  ModuleDeleter& operator=(const ModuleDeleter&) = delete;
  ~ModuleDeleter() { Delete(); }

  // Appends the module and returns it; a null module is ignored.
  template <typename Module>
  Module* Push(std::unique_ptr<Module> module) {
    Module* raw = module.get();
    if (raw != nullptr) modules_.push_back(std::unique_ptr<T>(module.release()));
    return raw;
  }
  // Destroys the modules in reverse order of pushing and empties the list.
  void Delete() {
    while (!modules_.empty()) modules_.pop_back();
  }
  std::size_t Size() const { return modules_.size(); }

 private:
  std::vector<std::unique_ptr<T>> modules_;
};

}  // namespace dwsinger2
