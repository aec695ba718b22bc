#pragma once

// The preview sound of one singer track: the notes played on its piano keys, on MIDI channel 1 as a sine tone
// and on channel 2 sung by the track's voice.

#include <atomic>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "app/wrapper/singer_constants.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_singer.h"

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
// Rendering never waits: each block takes the samples the engine has ready and the next block goes on from
// there. Everything runs on the audio thread under the synthesiser's lock.
class SingerVoice : public juce::SynthesiserVoice {
 public:
  SingerVoice(const dwsinger2::DWNeuralVoice& voice, const dwsinger2::DWAnalyzer& analyzer,
              SingerConstants::VoiceLanguageID language);
  ~SingerVoice() override;

  bool canPlaySound(juce::SynthesiserSound* sound) override;
  void startNote(int note, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
  void stopNote(float velocity, bool allowTailOff) override;
  void renderNextBlock(juce::AudioBuffer<float>& buffer, int start, int count) override;
  void setCurrentPlaybackSampleRate(double rate) override;
  void pitchWheelMoved(int) override {}
  void controllerMoved(int, int) override {}

 private:
  const dwsinger2::DWNeuralVoice& voice_;
  const dwsinger2::DWAnalyzer& analyzer_;
  dwsinger2::DWSinger singer_;
  SingerConstants::VoiceLanguageID language_;
  int play_position_ = 0;  // samples
  int end_position_ = -1;  // samples
  std::atomic<bool> is_playing_{false};
  std::vector<double> samples_;
};

// The synthesiser of the preview notes, fed from the track's keyboard state. Sounds and voices change on the
// message thread under the synthesiser's lock, so a change waits for the block being rendered.
class PianoKeysAudioSource : public juce::AudioSource {
 public:
  explicit PianoKeysAudioSource(juce::MidiKeyboardState& keyboardState);

  // Adds one sine voice and its sound; removes nothing.
  void SetDefaultSound();
  // Channel 1 the sine, channel 2 the given voice: replaces every sound and voice.
  void SetVoice(const dwsinger2::DWNeuralVoice& voice, const dwsinger2::DWAnalyzer& analyzer,
                SingerConstants::VoiceLanguageID language);
  // Removes every sound and voice: nothing sounds until SetDefaultSound or SetVoice.
  void ClearSoundsAndVoices();

  void prepareToPlay(int samplesPerBlock, double sampleRate) override;
  void releaseResources() override;
  // Clears the region, then renders the keyboard's queued notes over it.
  void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

  juce::Synthesiser& GetSynthesiser() { return synth_; }

 private:
  // The library's synthesiser with its lock in reach, so that a whole change of sounds and voices is one step.
  class Synth : public juce::Synthesiser {
   public:
    const juce::CriticalSection& GetLock() const { return lock; }
  };

  juce::MidiKeyboardState& keyboard_state_;
  Synth synth_;
  juce::MidiBuffer incoming_;
};
