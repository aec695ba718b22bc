/*
 * Binds a model library at run time: functions are looked up by name, "Initialize" yields a
 * session handle, and each network becomes a Processor plus a DnnModel that is given a pointer to
 * it. Load() drives the whole sequence, because LoadModel() needs both the open library and the
 * handle. A nonzero handle_ marks a live session.
 */
#include "engine/synthesis/neural/dw_xla_manager.h"

#include <utility>

namespace dwsinger2 {
namespace {

// A type without a run function gives nullptr, which LoadModel() passes on as a missing model.
const char* RunFunctionName(ModelType type) {
  switch (type) {
    case FFNN:
      return "RunFFNN";
    case CNN1:
      return "RunCNN1";
    case CNN2:
      return "RunCNN2";
    case DURNN:
      return "RunDURNN";
    default:
      return nullptr;
  }
}

}  // namespace

// Clear() returns at once while handle_ is 0, so a library opened before the session existed has
// to be closed here.
StatusCode XlaManager::Fail(StatusCode code) {
  Clear();
  library_.Close();
  return code;
}

StatusCode XlaManager::Load(const Configuration& configuration, IInputStream& stream, const char* library_name,
                            std::uint64_t threads, const std::vector<std::string>& folders) {
  // A repeated Load() must end the earlier session before Open(), since Clear() looks up
  // "Finalize" in the library that started it.
  Clear();
  const std::string name = library_name == nullptr ? std::string() : std::string(library_name);
  if (!library_.Open(name, folders)) return Fail(StatusCode::CODE_INVALID_INPUT_ERROR);
  const auto initialize = reinterpret_cast<ModelInitializeFunction>(library_.GetFunction("Initialize"));
  if (initialize == nullptr) return Fail(StatusCode::CODE_INVALID_INPUT_ERROR);
  std::vector<char> reply(REPLY_BUFFER_SIZE, '\0');
  if (initialize(threads, reply.data()) == 0) return Fail(StatusCode::CODE_INVALID_INPUT_ERROR);
  // Ends the text inside the buffer even if the reply filled it to the last byte.
  reply.back() = '\0';
  handle_ = ModelLibrary::ReadReply(reply.data(), name);
  if (handle_ == 0) return Fail(StatusCode::CODE_INVALID_INPUT_ERROR);
  bool compiler_loaded = false;
  try {
    compiler_loaded = LoadLabelCompiler(stream);
  } catch (...) {
    Fail(StatusCode::CODE_IO_ERROR);  // no session outlives a failed load
    throw;
  }
  if (!compiler_loaded) return Fail(StatusCode::CODE_IO_ERROR);
  for (const auto& [type, segmentable] : {std::pair{FFNN, true}, std::pair{CNN1, false}, std::pair{CNN2, false}}) {
    if (LoadModel(configuration, type, segmentable) == nullptr) return Fail(StatusCode::CODE_INVALID_INPUT_ERROR);
  }
  // The result is not checked: a null leaves DURNN out of model_map_, GetModel() then returns
  // nullptr for it, and the load still succeeds.
  LoadModel(configuration, DURNN, true);
  return StatusCode::CODE_SUCCESS;
}

// Nothing is stored until Set() succeeds, so a failure leaves the three containers as they were.
DnnModel* XlaManager::LoadModel(const Configuration& configuration, ModelType type, bool segmentable) {
  const char* function_name = RunFunctionName(type);
  if (function_name == nullptr) return nullptr;
  const auto function = reinterpret_cast<ModelRunFunction>(library_.GetFunction(function_name));
  if (function == nullptr) return nullptr;
  auto processor = std::make_unique<Processor>(handle_, function);
  auto model = std::make_unique<DnnModel>();
  if (!(model->Set(GetModelStr(type, AnalysisLanguage::UNKNOWN), processor.get(), configuration, segmentable) == StatusCode::CODE_SUCCESS)) {
    return nullptr;
  }
  DnnModel* result = model.get();
  // Moving the unique_ptr does not move the Processor, so the raw pointer given to Set() stays
  // valid.
  processors_.push_back(std::move(processor));
  models_.push_back(std::move(model));
  model_map_[type] = result;
  return result;
}

bool XlaManager::LoadLabelCompiler(IInputStream& stream) {
  return label_compiler_.Load(stream) == StatusCode::CODE_SUCCESS;
}

// "Finalize" has to run before Close(), as its code lives in the library, and models go before the
// processors they were given. Setting handle_ to 0 makes a second call, such as the destructor's,
// do nothing.
void XlaManager::Clear() {
  if (handle_ == 0) return;
  const auto finalize = reinterpret_cast<ModelFinalizeFunction>(library_.GetFunction("Finalize"));
  if (finalize != nullptr) finalize(handle_);
  library_.Close();
  model_map_.clear();
  models_.clear();
  processors_.clear();
  label_compiler_.Clear();
  handle_ = 0;
}

const DnnModel* XlaManager::GetModel(ModelType type, AnalysisLanguage) const {
  const auto found = model_map_.find(type);
  return found == model_map_.end() ? nullptr : found->second;
}

DnnModel* XlaManager::GetModel(ModelType type, AnalysisLanguage) {
  const auto found = model_map_.find(type);
  return found == model_map_.end() ? nullptr : found->second;
}

}  // namespace dwsinger2
