#pragma once

// The preview sound of one singer track: the notes played on its piano keys, on MIDI channel 1 as a sine tone
// and on channel 2 sung by the track's voice.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include "app/wrapper/singer_constants.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"

// Every note, channel 1.
class SineWaveSound : public juce::SynthesiserSound {
 public:
  bool appliesToNote(int) override { return true; }
  bool appliesToChannel(int channel) override { return channel == 1; }
};

// A held key sounds until its release and then fades by 0.99 per sample; a key struck with any velocity but
// 1.0 is a ping that fades by 0.9999 per sample from the start and ends by itself.
class SineWaveVoice : public juce::SynthesiserVoice {
 public:
  bool canPlaySound(juce::SynthesiserSound* sound) override;
  void startNote(int note, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
  void stopNote(float velocity, bool allowTailOff) override;
  void renderNextBlock(juce::AudioBuffer<float>& buffer, int start, int count) override;
  void pitchWheelMoved(int) override {}
  void controllerMoved(int, int) override {}

 private:
  double current_angle_ = 0.0;
  double angle_delta_ = 0.0;  // 0: silent
  double tail_off_ = 0.0;     // 0: sustained
  double level_ = 0.15;
  double decay_ = 0.99;
};

// Every note, channel 2.
class SingerSound : public juce::SynthesiserSound {
 public:
  bool appliesToNote(int) override { return true; }
  bool appliesToChannel(int channel) override { return channel == 2; }
};

// Sings one note with a private engine singer over the track's voice and analyser. The note's velocity carries
// the key signature (velocity x 127 = 15 x mode + fifths + 7), from which the lyric's do-re-mi syllable comes.
// The phrase of a key is prepared on the message thread when the key goes down (PreparePhrase); the audio thread
// only starts, renders and stops it. Rendering never waits: each block takes the samples the engine has ready
// and the next block goes on from there, and a block that finds the phrase being prepared, or not yet prepared
// for its key, stays silent.
class SingerVoice : public juce::SynthesiserVoice {
 public:
  SingerVoice(const dwsinger2::DWNeuralVoice& voice, const dwsinger2::DWAnalyzer& analyzer,
              SingerConstants::VoiceLanguageID language);
  // The same over an HMM voice set.
  SingerVoice(const dwsinger2::DWVoiceSet& voices, const dwsinger2::DWAnalyzer& analyzer,
              SingerConstants::VoiceLanguageID language);
  ~SingerVoice() override;

  // Message thread: analyses the one-note phrase of `note` struck with the 7-bit `velocity` and takes its timing,
  // so that a start of that key sings it.
  void PreparePhrase(int note, int velocity);

  bool canPlaySound(juce::SynthesiserSound* sound) override;
  void startNote(int note, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
  void stopNote(float velocity, bool allowTailOff) override;
  void renderNextBlock(juce::AudioBuffer<float>& buffer, int start, int count) override;
  void setCurrentPlaybackSampleRate(double rate) override;
  void pitchWheelMoved(int) override {}
  void controllerMoved(int, int) override {}

 private:
  // A key as one number: note x 128 + 7-bit velocity; -1 none.
  static int KeyOf(int note, int velocity) { return note * 128 + velocity; }

  const dwsinger2::DWAnalyzer& analyzer_;
  // Guards singer_ and the prepared phrase: the message thread holds it while it prepares, the audio thread only
  // tries it.
  juce::CriticalSection engine_lock_;
  dwsinger2::DWSinger singer_;
  SingerConstants::VoiceLanguageID language_;
  int prepared_key_ = -1;       // guarded by engine_lock_
  double heard_from_ = 0.0;     // seconds; guarded by engine_lock_
  double heard_until_ = 0.0;    // seconds; guarded by engine_lock_
  int started_key_ = -1;        // audio thread
  int play_position_ = -1;      // samples; -1 while the started key waits for its phrase; audio thread
  int end_position_ = -1;       // samples; audio thread
  int first_position_ = 0;      // samples: where the preview started; audio thread
  int fade_length_ = 1;         // samples of each fade; audio thread
  int release_left_ = -1;       // samples of the fade-out after a key went up; -1 none; audio thread
  std::atomic<bool> is_playing_{false};
  std::vector<double> samples_;
};

// The synthesiser of the preview notes, fed from the track's keyboard state. Sounds and voices change on the
// message thread under the synthesiser's lock, made and destroyed outside it; the audio thread only tries the
// lock and renders silence while a change holds it.
class PianoKeysAudioSource : public juce::AudioSource,
                             private juce::MidiKeyboardState::Listener,
                             private juce::AsyncUpdater {
 public:
  explicit PianoKeysAudioSource(juce::MidiKeyboardState& keyboardState);
  ~PianoKeysAudioSource() override;

  // Adds one sine voice and its sound; removes nothing.
  void SetDefaultSound();
  // Channel 1 the sine, channel 2 the given voice: replaces every sound and voice.
  void SetVoice(const dwsinger2::DWNeuralVoice& voice, const dwsinger2::DWAnalyzer& analyzer,
                SingerConstants::VoiceLanguageID language);
  // The same with an HMM voice set as the voice.
  void SetVoice(const dwsinger2::DWVoiceSet& voices, const dwsinger2::DWAnalyzer& analyzer,
                SingerConstants::VoiceLanguageID language);
  // Removes every sound and voice: nothing sounds until SetDefaultSound or SetVoice.
  void ClearSoundsAndVoices();

  void prepareToPlay(int samplesPerBlock, double sampleRate) override;
  void releaseResources() override;
  // Clears the region, then renders the keyboard's queued notes over it.
  void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;
  // Audio thread, while the song plays: the keys pressed so far never sound, the sounding notes end at the next
  // preview block, and every key of the keyboard goes up at the next PollReleasedKeys. Acts only when a key went
  // down since the last call.
  void ReleaseHeldKeys();
  // Message thread, at the owner's poll: lets the keyboard's keys up when the audio thread asked for it.
  void PollReleasedKeys();
  // Any thread: the key events that found the key queue full since the source was made. After a drop the next
  // block lets every sounding key go, so that no key whose release was dropped sounds on.
  std::uint64_t DroppedKeys() const noexcept { return keys_dropped_.load(std::memory_order_relaxed); }

  juce::Synthesiser& GetSynthesiser() { return synth_; }

 private:
  // The library's synthesiser with its lock and voices in reach, so that a whole change of sounds and voices is
  // one step and a removed voice is destroyed outside the lock.
  class Synth : public juce::Synthesiser {
   public:
    const juce::CriticalSection& GetLock() const { return lock; }
    // Caller holds the lock.
    std::vector<std::unique_ptr<juce::SynthesiserVoice>> TakeVoices();
  };

  // One key going down or up, as the keyboard told it.
  struct KeyEvent {
    int channel = 1;
    int note = 0;
    float velocity = 0.0f;
    bool down = false;
  };
  static constexpr int KEY_QUEUE_SIZE = 64;

  // Channel 1 the sine, channel 2 `singer`: replaces every sound and voice.
  void InstallSingerVoice(std::unique_ptr<SingerVoice> singer);
  // A key went down or up (the one thread that presses keys, the queue's producer); a channel-2 key is prepared
  // at the next message.
  void handleNoteOn(juce::MidiKeyboardState* source, int channel, int note, float velocity) override;
  void handleNoteOff(juce::MidiKeyboardState* source, int channel, int note, float velocity) override;
  void QueueKey(const KeyEvent& key);
  // Audio thread: the queued keys into incoming_, at `sample`. The keyboard's own queue is never read there,
  // since it locks.
  void TakeQueuedKeys(int sample);
  // Audio thread: a key-up for every key held down to the synthesiser, at `sample`.
  void ReleaseSoundingKeys(int sample);
  // Message thread: the phrase of the last channel-2 key pressed.
  void handleAsyncUpdate() override;

  juce::MidiKeyboardState& keyboard_state_;
  Synth synth_;
  juce::MidiBuffer incoming_;
  SingerVoice* singer_voice_ = nullptr;  // owned by synth_; message thread
  std::atomic<bool> key_pressed_{false};
  // Single producer (the thread pressing keys), single consumer (the audio thread). The FIFO keeps one slot free;
  // a key beyond it is dropped and counted, and sets keys_overflowed_ for the audio thread.
  juce::AbstractFifo key_fifo_{KEY_QUEUE_SIZE + 1};
  std::array<KeyEvent, KEY_QUEUE_SIZE + 1> key_events_{};
  std::atomic<std::uint64_t> keys_dropped_{0};
  std::atomic<bool> keys_overflowed_{false};
  std::atomic<bool> keys_to_release_{false};
  bool voices_to_release_ = false;  // audio thread
  // Audio thread: per note, the channels (bit 0 channel 1) whose key went down to the synthesiser and not up.
  std::array<std::uint16_t, 128> held_channels_{};
  std::atomic<int> pending_note_{-1};
  std::atomic<int> pending_velocity_{0};
};
