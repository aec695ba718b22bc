#pragma once

// A scriptable stand-in for the engine facade's DWSinger, DWNeuralVoice, DWVoiceSet, DWAnalyzer and
// DWAnalyzedScore, linked in their place (the real DWScore stays). Every call is logged; a test scripts
// phonemes, timing, curves and the status of any call. Process-wide: a test calls Reset first.
//
// Analysis: every note sings its scripted phonemes (default: one per letter of its lyric); rests become "sil"
// at the start and the end of the song and "pau" between notes. The default timing gives each phoneme an even
// share of its note or rest and each of its five states an even share of the phoneme.
// Synthesis renders a known ramp (RampSample) from the begin time to the end time or the song end.
// On a thread marked as a host's audio thread (AudioThreadScope) the fake answers as an engine answers a block: a
// synchronous render sings the ramp into the caller's buffer in place and Stop only asks a running render to stop,
// neither logged, waiting on a lock nor allocating (a buffer without room for the block grows, as it would).

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dwsinger2 {
class DWSinger;
}

namespace dwtest {

// One facade call: its name and its numeric arguments (ids, times, flags as 0 or 1), in order.
struct FakeEngineCall {
  std::string op;
  std::vector<double> numbers;
};

// A note the fake analyser was given.
struct FakeAnalysedNote {
  std::string lyric;
  unsigned long note_number;
  unsigned long length;
};

class FakeEngine {
 public:
  static FakeEngine& Get();
  // Forgets scripts and calls.
  void Reset();

  // Marks the calling thread as a host's audio thread while it lives.
  class AudioThreadScope {
   public:
    AudioThreadScope();
    ~AudioThreadScope();
    AudioThreadScope(const AudioThreadScope&) = delete;
    AudioThreadScope& operator=(const AudioThreadScope&) = delete;

   private:
    bool outer_;
  };
  static bool OnAudioThread();
  // The renders sung in place on an audio thread since Reset.
  long long InPlaceRenders() const { return in_place_renders_.load(); }
  void CountInPlaceRender() { in_place_renders_.fetch_add(1); }
  // The analyses run while a singer's update was open, since Reset.
  long long AnalysesInsideUpdates() const { return analyses_inside_updates_.load(); }
  void UpdateOpened() { open_updates_.fetch_add(1); }
  void UpdateClosed() { open_updates_.fetch_sub(1); }
  void CountAnalysis() {
    if (open_updates_.load() > 0) analyses_inside_updates_.fetch_add(1);
  }

  // The phonemes of a lyric.
  void SetPhonemes(const std::string& lyric, std::vector<std::string> phonemes);
  // The default timing of every later analysis, in place of the one made from the notes.
  void SetTiming(std::vector<double> timing);
  // The generated curve of a frame id, one value per 5 ms frame from time 0.
  void SetCurve(unsigned long id, std::vector<double> frames);
  // The status of the `nth` (from 1) call named `op` ("GetParameters", "Load", "Analyze" ...).
  void SetStatus(const std::string& op, int nth, unsigned long status);
  // The languages of every loaded voice.
  void SetLanguages(std::vector<unsigned long> languages);
  // Renders stop after this many samples; negative: the whole span.
  void SetShortCount(long long samples);
  // The curve ids the loaded voice has no stream for: setting one gives 5 and unsetting one 1, as the engine
  // answers for a stream its voice lacks.
  void SetLackingStreams(std::vector<unsigned long> ids);

  std::vector<FakeEngineCall> Calls() const;
  // Every note of every analysis since Reset, in order.
  std::vector<FakeAnalysedNote> AnalysedNotes() const;
  // The calls named `op`.
  std::vector<FakeEngineCall> Calls(const std::string& op) const;

  // The sample the fake renders at position `index` of the song.
  static double RampSample(long long index);

  // Used by the fake units: logs the call and returns its scripted status (0 when none).
  unsigned long Enter(const std::string& op, std::vector<double> numbers = {});
  std::vector<std::string> PhonemesOf(const std::string& lyric) const;
  bool ScriptedTiming(std::vector<double>& timing) const;
  bool Curve(unsigned long id, std::vector<double>& frames) const;
  std::vector<unsigned long> Languages() const;
  long long ShortCount() const;
  bool Lacks(unsigned long id) const;
  void RecordAnalysedNote(FakeAnalysedNote note);

 private:
  mutable std::mutex mutex_;
  std::vector<FakeEngineCall> calls_;                                // guarded by mutex_
  std::map<std::string, int> counts_;                                // guarded by mutex_
  std::map<std::string, std::map<int, unsigned long>> statuses_;     // guarded by mutex_
  std::map<std::string, std::vector<std::string>> phonemes_;         // guarded by mutex_
  std::vector<double> timing_;                                       // guarded by mutex_
  bool has_timing_ = false;                                          // guarded by mutex_
  std::map<unsigned long, std::vector<double>> curves_;              // guarded by mutex_
  std::vector<unsigned long> languages_{1};                          // guarded by mutex_
  long long short_count_ = -1;                                       // guarded by mutex_
  std::vector<unsigned long> lacking_;                               // guarded by mutex_
  std::vector<FakeAnalysedNote> analysed_notes_;                     // guarded by mutex_
  std::atomic<long long> in_place_renders_{0};
  std::atomic<int> open_updates_{0};
  std::atomic<long long> analyses_inside_updates_{0};
};

// What a fake singer holds now: its timing in force (forced entries applied) and the values set on it.
struct FakeSingerView {
  bool initialized = false;
  std::vector<double> timing;
  std::map<unsigned long, std::vector<double>> parameters;
};
FakeSingerView ViewOf(const dwsinger2::DWSinger& singer);

}  // namespace dwtest
