// The synthesizer's edit points: the user's overwriters, the global and vocoder changers, and the
// view of the first-stage output that the second network reads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_constant_parameter_generator.h"
#include "engine/parameters/dw_parameter_overwriter.h"
#include "engine/parameters/dw_parameter_scale_converter.h"
#include "engine/parameters/dw_parameter_shifter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"

namespace dwsinger2 {
namespace {

constexpr double NO_BOUND = SYNTHESIZER_NO_DATA;

// Lower and upper bounds of an edited stream, by dimension.
struct Bounds {
  std::vector<double> lower;
  std::vector<double> upper;
};

// The bounds of the streams the user edits; null for a stream without fixed bounds.
const Bounds* EditBounds(const std::string& name) {
  static const Bounds c0{{-5.0}, {10.0}};
  static const Bounds lf0{{std::log(20.0)}, {std::log(20000.0)}};
  static const Bounds vib{{0.0, 2.0}, {400.0, 10.0}};
  static const Bounds husky{{-20.0}, {20.0}};
  if (name == "C0") return &c0;
  if (name == "LF0") return &lf0;
  if (name == "VIB") return &vib;
  if (name == "HUSKY") return &husky;
  return nullptr;
}

// Entry i of `given` that is not NO_BOUND bounds dimension i; the others stay unbounded.
std::vector<double> BoundTable(const std::vector<double>& given) {
  std::vector<double> table;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i] == NO_BOUND) continue;
    table.resize(i + 1, NO_BOUND);
    table[i] = given[i];
  }
  return table;
}

const double DEFAULT_LF0[] = {5.0};
const double DEFAULT_VIB[] = {20.0, 6.0};

}  // namespace

ParameterOverwriter<double>* DnnSynthesizer::CreateParameterOverwriter(Node* node, const std::string& name) {
  if (node == nullptr) return nullptr;
  const Bounds* bounds = (name == "C0" || name == "LF0" || name == "VIB") ? EditBounds(name) : nullptr;
  return CreateParameterOverwriter(node, name, bounds ? bounds->lower : std::vector<double>{},
                                   bounds ? bounds->upper : std::vector<double>{});
}

ParameterOverwriter<double>* DnnSynthesizer::CreateParameterOverwriter(Node* node, const std::string& name,
                                                                       const std::vector<double>& lower,
                                                                       const std::vector<double>& upper) {
  if (node == nullptr) return nullptr;
  auto* overwriter = nodes_.Push(std::make_unique<ParameterOverwriter<double>>(
      *node, ParameterLimits(BoundTable(lower), BoundTable(upper)), name));
  return overwriters_.Add(name, overwriter) ? overwriter : nullptr;
}

namespace {

// The changer of a global or vocoder change of `name`, or null for a name that takes none.
std::unique_ptr<DnnSynthesizer::Node> MakeChanger(DnnSynthesizer::Node& node, const std::string& name,
                                                  IParameterChanger<double>*& changer) {
  const Bounds* bounds = EditBounds(name);
  if (bounds == nullptr) return nullptr;
  if (name == "VIB") {
    auto scaler = std::make_unique<ParameterScaleConverter>(node);
    for (std::size_t d = 0; d < bounds->lower.size(); ++d) {
      scaler->SetLowerLimit(d, bounds->lower[d]);
      scaler->SetUpperLimit(d, bounds->upper[d]);
    }
    changer = scaler.get();
    return scaler;
  }
  auto shifter = std::make_unique<ParameterShifter<double>>(node, ParameterLimits(bounds->lower, bounds->upper), name);
  changer = shifter.get();
  return shifter;
}

// The changer node of `name` over the node, registered by `add`; the node itself for a name without
// a change, null when the registration is refused.
template <typename Add>
DnnSynthesizer::Node* RegisteredChanger(ModuleDeleter<DnnSynthesizer::Node>& nodes, DnnSynthesizer::Node* node,
                                        const std::string& name, Add add) {
  if (node == nullptr) return nullptr;
  IParameterChanger<double>* changer = nullptr;
  DnnSynthesizer::Node* made = nodes.Push(MakeChanger(*node, name, changer));
  if (made == nullptr) return node;
  return add(*changer) ? made : nullptr;
}

}  // namespace

DnnSynthesizer::Node* DnnSynthesizer::CreateGlobalParameterChanger(Node* node, const std::string& name) {
  return RegisteredChanger(nodes_, node, name,
                           [&](IParameterChanger<double>& changer) { return AddGlobalChangerToMap(name, changer); });
}

DnnSynthesizer::Node* DnnSynthesizer::CreateVocoderParameterChanger(Node* node, const std::string& name) {
  return RegisteredChanger(nodes_, node, name,
                           [&](IParameterChanger<double>& changer) { return AddVocoderChangerToMap(name, changer); });
}

bool DnnSynthesizer::AddGlobalChangerToMap(const std::string& name, IParameterChanger<double>& changer) {
  global_changers_[name].PushBack(&changer);
  return true;
}

bool DnnSynthesizer::AddVocoderChangerToMap(const std::string& name, IParameterChanger<double>& changer) {
  vocoder_changers_[name].PushBack(&changer);
  return true;
}

DnnSynthesizer::Node* DnnSynthesizer::CreateBoundedShift(const std::string& name, double bound) {
  Node* zero = nodes_.Push(std::make_unique<ConstantParameterGenerator<double>>(std::vector<double>{0.0}));
  auto* shifter = nodes_.Push(
      std::make_unique<ParameterShifter<double>>(*zero, ParameterLimits({-bound}, {bound}), name));
  return AddGlobalChangerToMap(name, *shifter) ? shifter : nullptr;
}

DnnSynthesizer::Node* DnnSynthesizer::CreateAlphaShift() { return CreateBoundedShift("ALPHA", 1.0); }
DnnSynthesizer::Node* DnnSynthesizer::CreateTuneShift() { return CreateBoundedShift("PITCH_TUNE", 1.0); }
DnnSynthesizer::Node* DnnSynthesizer::CreateHuskyShift() { return CreateBoundedShift("HUSKY", 10.0); }

DnnSynthesizer::Node* DnnSynthesizer::CreateEditableParameterGenerator(Node* node) {
  if (node == nullptr) return nullptr;
  if (!voice_.IsInputEditableParameterTypeEdited()) return CreateParameterCacheReader(cnn1_cache_, node, nullptr);
  const DnnModel* cnn1 = GetNetwork(CNN1, AnalysisLanguage::UNKNOWN);
  if (cnn1 == nullptr || cnn1_cache_ == nullptr) return nullptr;
  const std::size_t outputs = static_cast<std::size_t>(cnn1->GetNumOutputDimensions());
  ReleaseList& modified = Releasers(CacheLevel::MODIFIED_ACOUSTIC_FEATURE);
  const std::vector<std::string>& names = voice_.GetAcousticFeatures();
  const std::vector<std::uint64_t>& widths = voice_.GetAcousticFeatureDimensions();

  std::vector<Node*> parts;
  std::vector<std::size_t> lengths;
  bool source_taken = false;
  std::size_t e = 0;
  for (std::size_t i = 0; i < names.size() && i < widths.size() && e < outputs; ++i) {
    const std::string& name = names[i];
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(widths[i]), outputs - e);
    Node* part = nullptr;
    if (name == "LF0" || name == "VIB") {
      if (length == 0) return nullptr;
      part = CreateSequenceInterpolator(CreateParameterCacheReader(GetCache(name), nullptr, nullptr), length - 1,
                                        name == "LF0" ? DEFAULT_LF0 : DEFAULT_VIB, modified);
    } else if (name == "BAP0") {
      part = CreateScaleConverter(CreateParameterCacheReader(GetCache("HUSKY"), nullptr, nullptr), -1.0, 0, 1);
    } else if (name == "MGC0" || name == "MGC") {
      // Only the one C0 value can feed it.
      if (name == "MGC" && length != 1) return nullptr;
      part = CreateParameterCacheReader(GetCache("C0"), nullptr, nullptr);
    } else {
      part = CreateParameterSlicer(CreateParameterCacheReader(cnn1_cache_, source_taken ? nullptr : node, nullptr),
                                   outputs, e, length);
      source_taken = true;
    }
    if (part == nullptr) return nullptr;
    parts.push_back(part);
    lengths.push_back(length);
    e += length;
  }
  if (!source_taken) {
    parts.push_back(node);
    lengths.push_back(0);
  }
  return CreateParameterConcatenator(parts, lengths);
}

}  // namespace dwsinger2
