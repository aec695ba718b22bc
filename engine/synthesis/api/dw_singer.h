#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace dwsinger2 {

class DWAnalyzedScore;
class DWNeuralVoice;
class DWSynthCondition;
class DWVoiceSet;
class CutRenderThread;
class ExclusiveSynthesizer;
class PhraseCache;
class SingerRecord;

// What one change of the song gives the singer at once: a new analysed score, then curve sets and clears by public
// parameter id, in the order they were added (the timing is id 1). The score is not copied: it must outlive the
// ApplyUpdate that takes it.
class DWSongUpdate {
 public:
  void SetScore(const DWAnalyzedScore& score) { score_ = &score; }
  void SetParameters(unsigned long id, std::vector<double> values) { items_.push_back({id, true, std::move(values)}); }
  void UnsetParameters(unsigned long id) { items_.push_back({id, false, {}}); }
  bool IsEmpty() const { return score_ == nullptr && items_.empty(); }
  // The curve sets and clears added, and after ApplyUpdate the status of each as SetParameters or UnsetParameters
  // gives it (6 before).
  std::size_t GetItemCount() const { return items_.size(); }
  unsigned long GetItemStatus(std::size_t item) const { return item < statuses_.size() ? statuses_[item] : 6; }

 private:
  friend class DWSinger;
  struct Item {
    unsigned long id;
    bool set;
    std::vector<double> values;
  };
  const DWAnalyzedScore* score_ = nullptr;
  std::vector<Item> items_;
  std::vector<unsigned long> statuses_;
};

// The synthesis engine of one singer, with a worker thread of its own. Calls that change the singer
// first stop a running asynchronous synthesis and wait for it; the getters do not stop it. A
// synchronous synthesis holds the singer: other calls, Stop included, wait for it to end. Results are
// status numbers (0 success, 5 a refused value, 6 no synthesizer ...). A synchronous render that waits for frames
// and spans rests is cut at them and rendered on every processor by further synthesizers of the same voice and
// song, which the singer sets up from what it was given; it sings the song as it was when the render began, and an
// asynchronous one runs on a thread of its own, ended by the calls that end a synthesis. The phrases a cut render
// renders (the stretches between the cuts in the middle of rests) are kept by what they sing, in a cache bounded by
// bytes, and a later cut render takes those it finds there instead of rendering them again; a new voice,
// Finalize and ReleaseCache empty it. Real-time renders never use it.
class DWSinger {
 public:
  DWSinger();
  virtual ~DWSinger();
  DWSinger(const DWSinger&) = delete;
  DWSinger& operator=(const DWSinger&) = delete;

  // Builds the synthesizer of a loaded voice with the singer defaults, replacing any earlier one. With
  // `use_given_excitation` it sings from the excitation each request gives.
  unsigned long Initialize(const DWNeuralVoice& voice, bool use_given_excitation);
  unsigned long Initialize(const DWVoiceSet& voices);
  unsigned long Finalize();
  void ReleaseCache();
  unsigned long SetScore(const DWAnalyzedScore& score);
  // Starts the workers on what a real-time render from `seconds` sings first, so that its first block sings;
  // returns without waiting for them. It moves the render's position, so it stops a running asynchronous
  // synthesis as the changing calls do. 5 for a negative time or one beyond reach.
  unsigned long Prefetch(double seconds);
  // Whether a real-time render from the time last prefetched or played sings at once. Throws std::logic_error
  // "Synthesizer is not initialized." without a synthesizer.
  bool IsPrefetched();

  // The whole update in one take of the singer: the score when it has one, then every item, each tried whatever the
  // others gave. The score's status, or else the first failing item's; 0 when all succeeded.
  unsigned long ApplyUpdate(DWSongUpdate& update);
  // Gathers, on the calling thread, every change and read it makes from BeginUpdate to the matching EndUpdate (they
  // nest) into one take of the singer, taken at the first of them that stops the synthesis: one changed render
  // state for the real-time renders. Other threads wait for the end; real-time renders meanwhile play on.
  void BeginUpdate();
  void EndUpdate();
  // How many times the singer's song or settings were changed: a changing call outside an update once each, and an
  // update that changed anything once.
  std::uint64_t GetUpdateCount() const;
  // How many phrases cut renders rendered and kept, and how many they took from the cache instead, since the singer
  // was made.
  std::uint64_t GetPhraseRenderCount() const;
  std::uint64_t GetPhraseCacheHitCount() const;

  unsigned long SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool timbre);
  unsigned long GetGlobalInterpolationRatio(std::vector<double>& ratios, bool timbre) const;

  // Alpha is clamped to [-1, 1].
  unsigned long SetGlobalAlphaShift(double value);
  unsigned long SetGlobalC0Shift(double value);
  unsigned long SetGlobalLogF0Shift(double value);
  unsigned long SetGlobalVibratoAmplitudeRatio(double value);
  unsigned long SetGlobalVibratoFrequencyRatio(double value);
  unsigned long SetGlobalHuskyShift(double value);
  // Two names for one setting.
  unsigned long SetGlobalTuneShift(double value);
  unsigned long SetGlobalPitchTune(double value);
  // The getters throw std::logic_error "Synthesizer is not initialized." without a synthesizer.
  double GetGlobalAlphaShift() const;
  double GetGlobalC0Shift() const;
  double GetGlobalLogF0Shift() const;
  double GetGlobalVibratoAmplitudeRatio() const;
  double GetGlobalVibratoFrequencyRatio() const;
  double GetGlobalHuskyShift() const;
  double GetGlobalTuneShift() const;
  double GetGlobalPitchTune() const;
  unsigned long SetGlobalTimingTune(double value);
  double GetGlobalTimingTune() const;
  // A log F0 shift applied at the vocoder only.
  unsigned long SetVocoderLogF0Shift(double value);
  double GetVocoderLogF0Shift() const;
  // The output rate; throws std::logic_error "Resampler is not initialized." without a synthesizer.
  unsigned long SetSamplingFrequency(unsigned long rate);
  unsigned long GetSamplingFrequency() const;

  // Curves by public parameter id. Phoneme and state curves have no time window: both bounds must
  // be -1e10. A bad id or window gives 5 and leaves `values` as it was.
  unsigned long GetParameters(unsigned long id, std::vector<double>& values, double begin_seconds,
                              double end_seconds, bool generate);
  unsigned long SetParameters(unsigned long id, const std::vector<double>& values);
  unsigned long UnsetParameters(unsigned long id);

  // Asynchronous: returns 0 at once and renders on the worker thread; synchronous: renders on the
  // calling thread and returns the outcome. A synchronous request with the non-blocking flag (a host's
  // audio block) waits neither for frames nor for another call: it plays the singer's current render state,
  // which a change replaces at a block's start once the changed state has the block ready; it allocates nothing
  // once warm and takes no blocking lock, so that a worker holding a lock of the engine never stalls it.
  unsigned long Synthesize(DWSynthCondition& condition, bool asynchronous);
  // Where a render heard from `seconds` to the song's end begins so that it sings there as a render of the whole
  // song does: a pre-roll before the middle of the last rest that leaves room for it at or before `seconds`, or
  // the song's start. Negative unless that render, asked now, would be cut at the song's rests and rendered on
  // every processor. It reads the timing as the render would, and ends no synthesis.
  double CutRenderStart(double seconds);
  unsigned long Stop();

 private:
  friend struct DWSingerInternals;

  // Without a record: a further synthesizer of a cut render, which never cuts its own renders.
  explicit DWSinger(bool keeps_record);

  std::unique_ptr<ExclusiveSynthesizer> session_;
  // What the singer was given; null in a further synthesizer of a cut render.
  std::unique_ptr<SingerRecord> record_;
  // The thread with an open update, and its depth, touched by that thread only.
  std::atomic<std::thread::id> update_owner_{};
  int update_depth_ = 0;
  // The phrases cut renders rendered; null in a further synthesizer. Deleted as cut_ is, and outlives it.
  std::unique_ptr<PhraseCache, void (*)(PhraseCache*)> phrases_{nullptr, nullptr};
  // The running asynchronous cut render; null in a further synthesizer. Last, so that it ends first. Deleted through
  // the pointer its maker gives, so that a fake singer of the tests needs none of it.
  std::unique_ptr<CutRenderThread, void (*)(CutRenderThread*)> cut_{nullptr, nullptr};

  // Ends a running asynchronous cut render, as every call that changes the singer ends a running synthesis.
  void EndCutRender();
  // Ends a running cut render and forgets every phrase kept.
  void ForgetPhrases();
};

}  // namespace dwsinger2
