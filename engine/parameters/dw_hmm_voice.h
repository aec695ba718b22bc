#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_hmm_duration.h"
#include "engine/parameters/dw_hmm_stream.h"
#include "engine/parameters/dw_hmm_voice_head.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_list.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// The statistical models of one HMM voice, read from a voice file: a text head ("[GLOBAL]", "[STREAM]",
// "[POSITION]", "[DATA]"), plain or scrambled, then the model regions that the positions address.
class HmmVoice : public IStreamable {
 public:
  using GlobalOptions = HmmGlobalOptions;

  // The analyser must outlive the voice.
  explicit HmmVoice(const LabelAnalyzer& analyzer) : pool_(analyzer), duration_(pool_), slur_smoothing_patterns_(pool_) {}

  // False for an empty path or a file that cannot be opened; otherwise as the stream overload.
  bool Load(const std::string& path, bool header_only);
  // Reads a whole voice file from the stream's start. With `header_only` the load ends after the
  // "[GLOBAL]" section and answers its validity. False for every fault of the head, a position range
  // outside the stream, and a window, tree or model that does not load. Throws StreamException when the
  // stream holds fewer than 8 bytes or a PDF region is shorter than its counts.
  bool Load(IInputRandomAccessStream& stream, bool header_only);
  // The "[STREAM]" section up to "[POSITION]". Throws std::logic_error when the streams have not been
  // created for the number of streams.
  bool LoadStreamOptions(LabelPatternPool& pool, IInputStream& text);
  // The "[POSITION]" section up to "[DATA]".
  bool LoadPositions(IInputStream& text, HmmPositions& positions) { return LoadHmmPositions(text, positions); }
  // The duration models, then each stream's windows and models, from absolute ranges.
  bool LoadData(LabelPatternPool& pool, IInputRandomAccessStream& stream, const HmmPositions& positions);

  void Clear();
  // The number of streams is non-zero, the voice holds that many and every one passes its Check.
  bool Check() const;
  // The first stream of that name, or null.
  HmmStream* GetStreamPtr(const std::string& name) const;

  bool IsEnciphered() const { return enciphered_; }
  const GlobalOptions& GetGlobalOptions() const { return options_; }
  const HmmDuration& GetDuration() const { return duration_; }
  size_t GetNumStreams() const { return streams_.size(); }
  const HmmStream& GetStream(size_t index) const { return *streams_.at(index); }
  const LabelPatternList& GetSlurSmoothingPatterns() const { return slur_smoothing_patterns_; }
  unsigned char GetSmoothingType() const { return smoothing_type_; }
  const LabelPatternPool& GetPatternPool() const { return pool_; }

  // A header (its length 8, version 1, reserved 0), the pattern pool, the global options, the duration,
  // the streams with their count, the slur smoothing patterns and the smoothing type. Not the file format.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  bool ApplyStreamLine(LabelPatternPool& pool, const std::string& line);
  bool AddVoiceModification(LabelPatternPool& pool, const std::string& line);

  LabelPatternPool pool_;
  bool enciphered_ = false;
  GlobalOptions options_;
  HmmDuration duration_;
  std::vector<std::unique_ptr<HmmStream>> streams_;
  LabelPatternList slur_smoothing_patterns_;
  unsigned char smoothing_type_ = 0;
};

}  // namespace dwsinger2
