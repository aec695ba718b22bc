/*
 * Keeps a map from parameter names to overwriters and forwards each substitution sequence, with
 * its index, to the overwriter found under the name. A name has to be added before it can be set:
 * until then setting reports false and clearing does nothing.
 */
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"

#include <stdexcept>

namespace dwsinger2 {

bool DnnSynthesizer::Overwriter::Add(const std::string& name, IParameterOverwriter<double>* overwriter) {
  if (overwriter == nullptr) throw std::invalid_argument("DnnSynthesizer::Overwriter::Set() Null pointer.");
  // The first overwriter of a name wins: a second Add under the same name returns false and leaves
  // the map as it was.
  return overwriters_.emplace(name, overwriter).second;
}

bool DnnSynthesizer::Overwriter::HasOverwriter(const std::string& name) const {
  return overwriters_.count(name) != 0;
}

bool DnnSynthesizer::Overwriter::IsOverwritingParameterUpdated(const std::string& name, std::size_t index,
                                                               const std::vector<double>* values) const {
  const auto it = overwriters_.find(name);
  return it != overwriters_.end() && it->second->IsOverwritingParameterSequenceUpdated(index, values);
}

bool DnnSynthesizer::Overwriter::SetParameter(const std::string& name, std::size_t index,
                                              const std::vector<double>* values) {
  const auto it = overwriters_.find(name);
  if (it == overwriters_.end()) return false;
  it->second->SetSubstitutionParameterSequence(index, values);
  return true;
}

void DnnSynthesizer::Overwriter::ClearParameter(const std::string& name, std::size_t index) {
  const auto it = overwriters_.find(name);
  // Clearing goes through the same setter with a null sequence; the overwriter itself stays
  // registered and can be set again.
  if (it != overwriters_.end()) it->second->SetSubstitutionParameterSequence(index, nullptr);
}

void DnnSynthesizer::Overwriter::ClearAllParameters() {
  for (auto& entry : overwriters_) entry.second->ClearSubstitutionParameterSequences();
}

}  // namespace dwsinger2
