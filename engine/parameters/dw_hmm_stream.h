#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_hmm_model.h"
#include "engine/parameters/dw_hmm_voice_head.h"
#include "engine/parameters/dw_hmm_voice_modifier.h"
#include "engine/parameters/dw_mlpg_window.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// One parameter stream of an HMM voice: its dynamic-feature windows, its model, an optional
// available-range model, its voice modifications and its options. Name, vector length, windows, MSD
// flag, available-range flag, options and modifiers are set by the voice's "[STREAM]" section.
class HmmStream : public IStreamable {
 public:
  // The pool must outlive the stream.
  explicit HmmStream(LabelPatternPool& pool) : model_(pool), available_range_model_(pool), pool_(pool) {}

  // Loads the windows from "STREAM_WIN[name]" (one range per window), the model from "STREAM_PDF[name]"
  // and the optional "STREAM_TREE[name]", and when the available range is used its model from
  // "AVAILABLE_RANGE_PDF[name]" and the optional "AVAILABLE_RANGE_TREE[name]". False when a range list is
  // missing or malformed, something does not load, or a modifier reaches outside the model's PDF vectors.
  // The number of states is not used.
  bool Load(IInputRandomAccessStream& file, bool enciphered, const HmmPositions& positions,
            unsigned long number_of_states);
  // Enters "k=v" items separated by commas into the options, blanks around keys and values removed. False
  // for an item without exactly one "=" or a key already present (the items before it stay).
  bool SetOption(const std::string& list);
  // The option's value, or an empty string when it is absent.
  const std::string& GetOption(const std::string& key) const;
  // The stream takes ownership.
  void PushBackModifier(HmmVoiceModifier* modifier) { modifiers_.emplace_back(modifier); }
  // Vector length and number of windows both non-zero.
  bool Check() const { return vector_length_ != 0 && windows_count_ != 0; }
  void Clear();

  void SetName(const std::string& name) { name_ = name; }
  void SetVectorLength(std::uint32_t length) { vector_length_ = length; }
  void SetNumWindows(std::uint32_t windows) { windows_count_ = windows; }
  void SetMsd(bool msd) { msd_ = msd; }
  void SetUseAvailableRange(bool use) { use_available_range_ = use; }

  const std::string& GetName() const { return name_; }
  std::uint32_t GetVectorLength() const { return vector_length_; }
  std::uint32_t GetNumWindows() const { return windows_count_; }
  bool IsMsd() const { return msd_; }
  bool UsesAvailableRange() const { return use_available_range_; }
  const MlpgWindow& GetWindows() const { return windows_; }
  const HmmModel& GetModel() const { return model_; }
  const HmmModel& GetAvailableRangeModel() const { return available_range_model_; }
  const HmmVoiceModifiers& GetModifiers() const { return modifiers_; }
  const std::map<std::string, std::string>& GetOptions() const { return options_; }

  // Name, vector length and windows (u32), MSD flag (u8), the model, the available-range flag (u8), the
  // available-range model, the modifiers and the options. The windows are not part of it.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  std::string name_;
  std::uint32_t vector_length_ = 0;
  std::uint32_t windows_count_ = 0;
  MlpgWindow windows_;
  bool msd_ = false;
  HmmModel model_;
  bool use_available_range_ = false;
  HmmModel available_range_model_;
  HmmVoiceModifiers modifiers_;
  std::map<std::string, std::string> options_;
  LabelPatternPool& pool_;
};

}  // namespace dwsinger2
