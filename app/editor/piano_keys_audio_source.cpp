/*
 * Renders preview notes by feeding the events of a keyboard state to a synthesiser, block by
 * block. Each sound accepts one MIDI channel and each voice accepts one kind of sound, which is
 * how an event finds the sine voice or the singing one. The sine voice computes its samples
 * directly, while the singing voice builds a short score at note start and then pulls samples from
 * the engine. Changes to the set of voices share the synthesiser's lock with rendering.
 */
#include "app/editor/piano_keys_audio_source.h"

#include <algorithm>
#include <cmath>

#include "app/services/config.h"
#include "app/wrapper/singer_utilities.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_synth_condition.h"

namespace {

constexpr double SINE_LEVEL = 0.15;
// Compared with the fade factor, not with the final gain. From 1.0 a fade of 0.99 per sample gets
// here in about 530 samples, one of 0.9999 in about 53,000.
constexpr double SINE_END_LEVEL = 0.005;
// Engine samples are on the 16-bit scale.
constexpr double FROM_SIXTEEN_BIT = 1.0 / 32768.0;
// Public parameter id of the phoneme state timing, seconds in phrase order.
constexpr unsigned long TIMING_ID = 1;
constexpr double OPEN_TIME = -1e10;
// The one-note phrase: a rest, the note and a rest of a 2/4 measure each at 150 bpm.
constexpr unsigned long PHRASE_ELEMENT_TICKS = 1920;
// The note is heard from the end of the first state after the leading rest (value 5) to the last state end
// before the trailing rest (value count - 6); a shorter timing has no note to play.
constexpr size_t FIRST_HEARD = 5;
constexpr size_t LAST_HEARD_FROM_END = 6;
constexpr size_t MIN_TIMING_VALUES = 7;

// The syllable of `note` in the key carried by `velocity` (15 x mode + fifths + 7), or the user's lyric.
juce::String PreviewLyric(int note, float velocity, SingerConstants::VoiceLanguageID language) {
  const juce::String initial = Config::GetInstance().GetInitialLyric();
  if (initial.isNotEmpty()) return initial;
  // Rounding recovers the whole number that the division by 127 turned into a fraction. One sharp
  // in major is 0 + 1 + 7 = 8, so the shift is 5 x 8 - 35 = 5 and G (67) becomes C (72). A minor
  // is 15 + 0 + 7 = 22, so the shift is 35 + 3 - 35 = 3 and A (69) becomes 72 as well.
  const auto v = static_cast<long>(std::nearbyint(static_cast<double>(velocity) * 127.0));
  const bool minor = v >= 15;
  // 5 x fifths moves the tonic to C; a minor key's tonic sits 3 semitones below its relative major's.
  long shift = 5 * (v % 15) + 3 * (minor ? 1 : 0) - 35;
  while (shift < 0) shift += 12;
  const long value = std::max(0L, note + shift);
  return SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(value), !minor, language);
}

}  // namespace

// The type test ties this voice to its own sound, so the synthesiser never starts it for a note of
// the singing channel.
bool SineWaveVoice::canPlaySound(juce::SynthesiserSound* sound) {
  return dynamic_cast<SineWaveSound*>(sound) != nullptr;
}

void SineWaveVoice::startNote(int note, float velocity, juce::SynthesiserSound*, int) {
  current_angle_ = 0.0;
  tail_off_ = 0.0;
  decay_ = 0.99;
  // Phase step per sample, with note 69 at 440 Hz and each 12 notes doubling it: note 81 gives 880
  // Hz.
  angle_delta_ = juce::MathConstants<double>::twoPi * 440.0 * std::pow(2.0, (note - 69) / 12.0) / getSampleRate();
  if (velocity != 1.0f) {
    tail_off_ = 1.0;
    decay_ = 0.9999;
  }
}

void SineWaveVoice::stopNote(float, bool allowTailOff) {
  if (allowTailOff) {
    // A note that is already fading keeps its present factor; setting it back to 1.0 would make
    // the tone jump up in level on release.
    if (tail_off_ == 0.0) tail_off_ = 1.0;
    return;
  }
  clearCurrentNote();
  angle_delta_ = 0.0;
}

void SineWaveVoice::renderNextBlock(juce::AudioBuffer<float>& buffer, int start, int count) {
  if (angle_delta_ == 0.0) return;
  const int channels = buffer.getNumChannels();
  for (int i = start; i < start + count; ++i) {
    const double gain = tail_off_ > 0.0 ? level_ * tail_off_ : level_;
    const auto value = static_cast<float>(std::sin(current_angle_) * gain);
    // Samples are added, not stored, because several voices share the buffer.
    for (int channel = 0; channel < channels; ++channel) buffer.addSample(channel, i, value);
    current_angle_ += angle_delta_;
    if (tail_off_ > 0.0) {
      tail_off_ *= decay_;
      if (tail_off_ <= SINE_END_LEVEL) {
        // Tells the synthesiser that the voice is free for another note; the zero step then makes
        // later render calls return at once.
        clearCurrentNote();
        angle_delta_ = 0.0;
        return;
      }
    }
  }
}

// The voice and the analyser are held by reference and must outlive this object.
SingerVoice::SingerVoice(const dwsinger2::DWNeuralVoice& voice, const dwsinger2::DWAnalyzer& analyzer,
                         SingerConstants::VoiceLanguageID language)
    : voice_(voice), analyzer_(analyzer), language_(language) {
  // A voice the engine refuses leaves the preview silent: every later call fails.
  singer_.Initialize(voice_, false);
}

SingerVoice::~SingerVoice() { singer_.Finalize(); }

bool SingerVoice::canPlaySound(juce::SynthesiserSound* sound) { return dynamic_cast<SingerSound*>(sound) != nullptr; }

void SingerVoice::startNote(int note, float velocity, juce::SynthesiserSound*, int) {
  dwsinger2::DWScore score;
  score.AddTempoMark(150);
  score.AddBeatMark(2, 4);
  score.AddRest(PHRASE_ELEMENT_TICKS);
  // The score's pitch is 12 below the note number, so 60 becomes 48. Notes under 12 are held at 0,
  // since the subtraction would wrap around in an unsigned type.
  const unsigned long pitch = note < 12 ? 0UL : static_cast<unsigned long>(note - 12);
  score.AddNote(PHRASE_ELEMENT_TICKS, PreviewLyric(note, velocity, language_).toStdString(), pitch, false, false, 0,
                0, 0, false, 0);
  score.AddRest(PHRASE_ELEMENT_TICKS);

  // Failures show as a timing too short to play.
  dwsinger2::DWAnalyzedScore analysed;
  analyzer_.Analyze(score, analysed);
  singer_.SetScore(analysed);
  singer_.SetGlobalTuneShift(0.25);
  is_playing_.exchange(true);

  std::vector<double> timing;
  singer_.GetParameters(TIMING_ID, timing, OPEN_TIME, OPEN_TIME, true);
  const double rate = getSampleRate();
  if (timing.size() >= MIN_TIMING_VALUES) {
    // Seconds become sample positions: 0.8 s at 48000 Hz is sample 38400. Starting there skips the
    // leading rest, so the key answers without its delay.
    play_position_ = static_cast<int>(timing[FIRST_HEARD] * rate);
    end_position_ = static_cast<int>(timing[timing.size() - LAST_HEARD_FROM_END] * rate);
  } else {
    // Equal positions make renderNextBlock return before it asks the engine for anything.
    play_position_ = 0;
    end_position_ = 0;
  }
}

// There is no fade here: the tail-off request is ignored and the voice is free at once.
void SingerVoice::stopNote(float, bool) {
  singer_.Stop();
  clearCurrentNote();
  play_position_ = 0;
  is_playing_.exchange(false);
}

void SingerVoice::renderNextBlock(juce::AudioBuffer<float>& buffer, int start, int count) {
  if (!is_playing_.load() || play_position_ >= end_position_) return;
  const double rate = getSampleRate();
  samples_.clear();
  dwsinger2::DWSynthCondition condition;
  condition.SetBeginTime(play_position_ / rate);
  // The last request is cut at the note's end: at position 47900 with the end at 48000, a block of
  // 512 asks for 100 samples.
  condition.SetEndTime(std::min(static_cast<double>(play_position_) + count, static_cast<double>(end_position_)) /
                       rate);
  condition.SetWaveformBuffer(samples_);
  condition.SetNonBlockFlag();
  // An error ends the note for later blocks, but samples already delivered by this call are still
  // mixed in below.
  if (singer_.Synthesize(condition, false) != 0) is_playing_.exchange(false);

  const int returned = static_cast<int>(std::min<size_t>(samples_.size(), static_cast<size_t>(count)));
  const int channels = buffer.getNumChannels();
  for (int i = 0; i < returned; ++i) {
    const auto value = static_cast<float>(std::clamp(samples_[static_cast<size_t>(i)] * FROM_SIXTEEN_BIT, -1.0, 1.0));
    for (int channel = 0; channel < channels; ++channel) buffer.addSample(channel, start + i, value);
  }
  if (returned < count) {
    for (int channel = 0; channel < channels; ++channel) buffer.clear(channel, start + returned, count - returned);
  }
  // The position moves by what the engine delivered, not by the block length. If nothing was ready
  // it stays put, and the next block asks for the same stretch again.
  play_position_ += static_cast<int>(samples_.size());
}

// Both positions count samples at the old rate, so they are reset to an empty range and nothing is
// sung until the next startNote.
void SingerVoice::setCurrentPlaybackSampleRate(double rate) {
  is_playing_.exchange(false);
  play_position_ = 0;
  end_position_ = -1;
  singer_.SetSamplingFrequency(static_cast<unsigned long>(rate));
  juce::SynthesiserVoice::setCurrentPlaybackSampleRate(rate);
}

PianoKeysAudioSource::PianoKeysAudioSource(juce::MidiKeyboardState& keyboardState) : keyboard_state_(keyboardState) {
  SetDefaultSound();
}

void PianoKeysAudioSource::SetDefaultSound() {
  const juce::ScopedLock lock(synth_.GetLock());
  // The synthesiser takes ownership of the voices and sounds added to it.
  synth_.addVoice(new SineWaveVoice());
  synth_.addSound(new SineWaveSound());
}

void PianoKeysAudioSource::SetVoice(const dwsinger2::DWNeuralVoice& voice, const dwsinger2::DWAnalyzer& analyzer,
                                    SingerConstants::VoiceLanguageID language) {
  // Held over all the steps, so no block is rendered between the clearing and the adding. The
  // methods called here take the same lock again, which works because it is re-entrant.
  const juce::ScopedLock lock(synth_.GetLock());
  ClearSoundsAndVoices();
  SetDefaultSound();
  synth_.addVoice(new SingerVoice(voice, analyzer, language));
  synth_.addSound(new SingerSound());
}

void PianoKeysAudioSource::ClearSoundsAndVoices() {
  const juce::ScopedLock lock(synth_.GetLock());
  synth_.clearSounds();
  synth_.clearVoices();
}

void PianoKeysAudioSource::prepareToPlay(int samplesPerBlock, double sampleRate) {
  // Reserves room ahead of rendering to spare the audio thread allocations. The lower bound of 0
  // keeps a negative block size from becoming a huge unsigned one.
  incoming_.ensureSize(static_cast<size_t>(std::max(samplesPerBlock, 0)) * 3);
  synth_.setCurrentPlaybackSampleRate(sampleRate);
}

// The voices go as well, and prepareToPlay does not bring them back: SetDefaultSound or SetVoice
// must be called again.
void PianoKeysAudioSource::releaseResources() { ClearSoundsAndVoices(); }

void PianoKeysAudioSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& info) {
  info.clearActiveBufferRegion();
  // Events are appended to this buffer, so those of the previous block would be played again if
  // they stayed.
  incoming_.clear();
  // The last argument also injects notes pressed through the keyboard state itself, as opposed to
  // those already in the buffer.
  keyboard_state_.processNextMidiBuffer(incoming_, info.startSample, info.numSamples, true);
  synth_.renderNextBlock(*info.buffer, incoming_, info.startSample, info.numSamples);
}
