/*
 * Loads, stores and restores the duration side of a voice as four models of one kind plus two
 * lists of modifiers. Loading looks up each model's PDF and tree ranges by key name and stops at
 * the first pair that fails. Modifiers do not come from the voice file, so they must be added
 * before Load for its range check to cover them.
 */
#include "engine/parameters/dw_hmm_duration.h"

namespace dwsinger2 {

namespace {

// Both keys absent leaves the model empty; otherwise both need one range and the model must load.
bool LoadPair(HmmModel& model, IInputRandomAccessStream& file, bool enciphered,
              const std::map<std::string, std::vector<StreamPosition>>& positions, const std::string& name,
              unsigned long vector_length) {
  StreamPosition pdf;
  StreamPosition tree;
  const HmmRangeLookup pdf_lookup = FindSingleRange(positions, name + "_PDF", pdf);
  const HmmRangeLookup tree_lookup = FindSingleRange(positions, name + "_TREE", tree);
  if (pdf_lookup == HmmRangeLookup::ABSENT && tree_lookup == HmmRangeLookup::ABSENT) return true;
  if (pdf_lookup != HmmRangeLookup::ONE || tree_lookup != HmmRangeLookup::ONE) return false;
  // One window and no voiced weight make a PDF of 2 x vector_length floats: 10 for the state
  // durations of a 5-state voice, 2 for each of the other models.
  return model.Load(file, enciphered, pdf, tree, vector_length, 1, false);
}

}  // namespace

void HmmDuration::Clear() {
  state_model_.Clear();
  phoneme_model_.Clear();
  realignment_c_model_.Clear();
  realignment_s_model_.Clear();
  modifiers_.clear();
  phoneme_modifiers_.clear();
}

bool HmmDuration::Load(IInputRandomAccessStream& file, bool enciphered,
                       const std::map<std::string, std::vector<StreamPosition>>& positions,
                       unsigned long number_of_states) {
  // The modifier checks come last because they need the PDF sizes of the loaded models. An empty
  // model has no vectors to compare with, so its modifiers pass unchecked.
  return LoadPair(state_model_, file, enciphered, positions, "DURATION", number_of_states) &&
         LoadPair(phoneme_model_, file, enciphered, positions, "PDURATION", 1) &&
         LoadPair(realignment_c_model_, file, enciphered, positions, "REALIGNMENT_C", 1) &&
         LoadPair(realignment_s_model_, file, enciphered, positions, "REALIGNMENT_S", 1) &&
         (state_model_.GetNumPdfs() == 0 || ModifiersFitVectors(modifiers_, state_model_.GetPdfSize())) &&
         (phoneme_model_.GetNumPdfs() == 0 || ModifiersFitVectors(phoneme_modifiers_, phoneme_model_.GetPdfSize()));
}

IInputStream& HmmDuration::FromStream(IInputStream& stream) {
  Clear();
  // The stream carries no tags, so models and modifier lists must be read in exactly the order
  // ToStream writes them.
  stream >> state_model_ >> phoneme_model_ >> realignment_c_model_ >> realignment_s_model_;
  ReadModifiers(stream, pool_, modifiers_);
  ReadModifiers(stream, pool_, phoneme_modifiers_);
  return stream;
}

IOutputStream& HmmDuration::ToStream(IOutputStream& stream) const {
  stream << state_model_ << phoneme_model_ << realignment_c_model_ << realignment_s_model_;
  WriteModifiers(stream, modifiers_);
  WriteModifiers(stream, phoneme_modifiers_);
  return stream;
}

}  // namespace dwsinger2
