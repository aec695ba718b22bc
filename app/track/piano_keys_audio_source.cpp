/*
 * Plays the notes of a keyboard state as a sine tone or as a sung syllable. Key changes go into a
 * lock-free queue on the thread that presses them; at each block the audio thread moves them into
 * a MIDI buffer and lets the synthesiser start, stop and render its voices. A sung key also needs
 * its phrase, which an asynchronous update prepares on the message thread, so the singing voice
 * waits in silence until the prepared key equals the started one. Two locks keep these apart, one
 * for the set of voices and sounds, one for the engine singer, and rendering only tries them.
 */
#include "app/track/piano_keys_audio_source.h"

#include <algorithm>
#include <cmath>

#include "app/services/config.h"
#include "app/services/message_thread_check.h"
#include "app/wrapper/host_samples.h"
#include "app/wrapper/raised_cosine.h"
#include "app/wrapper/singer_utilities.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_synth_condition.h"

namespace {

constexpr double SINE_LEVEL = 0.15;
constexpr double SINE_END_LEVEL = 0.005;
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
// The sung preview fades in where it starts inside the note and out where it ends or its key goes up, so that
// neither clicks.
constexpr double PREVIEW_FADE_SECONDS = 0.010;

// The syllable of `note` in the key carried by `velocity` (15 x mode + fifths + 7), or the user's lyric.
juce::String PreviewLyric(int note, float velocity, SingerConstants::VoiceLanguageID language) {
  const juce::String initial = Config::GetInstance().GetInitialLyric();
  if (initial.isNotEmpty()) return initial;
  // Rounded, because the velocity arrives as a 7-bit value divided by 127 and a truncated product
  // could land one lower, in another key. Example: 8 is G major, whose shift is 5 x 8 - 35 = 5, so
  // G 67 becomes C 72; 22 is A minor with shift 35 + 3 - 35 = 3, so A 69 becomes 72 as well.
  const auto v = static_cast<long>(std::nearbyint(static_cast<double>(velocity) * 127.0));
  const bool minor = v >= 15;
  // 5 x fifths moves the tonic to C; a minor key's tonic sits 3 semitones below its relative major's.
  long shift = 5 * (v % 15) + 3 * (minor ? 1 : 0) - 35;
  while (shift < 0) shift += 12;
  const long value = std::max(0L, note + shift);
  return SingerUtilities::GetMusicalScale(static_cast<std::uint64_t>(value), !minor, language);
}

}  // namespace

bool SineWaveVoice::canPlaySound(juce::SynthesiserSound* sound) {
  return dynamic_cast<SineWaveSound*>(sound) != nullptr;
}

void SineWaveVoice::startNote(int note, float velocity, juce::SynthesiserSound*, int) {
  current_angle_ = 0.0;
  tail_off_ = 0.0;
  decay_ = 0.99;
  // The phase step per sample in radians: note 69 is 440 Hz, and 12 notes more double it. It is
  // also the voice's on switch, since rendering returns at once while it is 0.
  angle_delta_ = juce::MathConstants<double>::twoPi * 440.0 * std::pow(2.0, (note - 69) / 12.0) / getSampleRate();
  if (velocity != 1.0f) {
    tail_off_ = 1.0;
    decay_ = 0.9999;
  }
}

void SineWaveVoice::stopNote(float, bool allowTailOff) {
  if (allowTailOff) {
    // A ping is already fading, so its key-up changes nothing; a sustained tone begins its tail
    // here, which renderNextBlock then carries to the end.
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
    for (int channel = 0; channel < channels; ++channel) buffer.addSample(channel, i, value);
    current_angle_ += angle_delta_;
    if (tail_off_ > 0.0) {
      tail_off_ *= decay_;
      if (tail_off_ <= SINE_END_LEVEL) {
        // Gives the voice back to the synthesiser for another note; the zero step below keeps it
        // silent until then.
        clearCurrentNote();
        angle_delta_ = 0.0;
        return;
      }
    }
  }
}

SingerVoice::SingerVoice(const dwsinger2::DWNeuralVoice& voice, const dwsinger2::DWAnalyzer& analyzer,
                         SingerConstants::VoiceLanguageID language)
    : analyzer_(analyzer), language_(language) {
  // A voice the engine refuses leaves the preview silent: every later call fails.
  singer_.Initialize(voice, false);
}

SingerVoice::SingerVoice(const dwsinger2::DWVoiceSet& voices, const dwsinger2::DWAnalyzer& analyzer,
                         SingerConstants::VoiceLanguageID language)
    : analyzer_(analyzer), language_(language) {
  singer_.Initialize(voices);
}

SingerVoice::~SingerVoice() { singer_.Finalize(); }

// Builds and analyses the score before taking engine_lock_, so rendering is shut out only while
// the singer takes the new score and returns its timing.
void SingerVoice::PreparePhrase(int note, int velocity) {
  if (!RequireMessageThread("SingerVoice::PreparePhrase")) return;
  dwsinger2::DWScore score;
  // Two quarter notes at 150 a minute last 0.8 s, so the rest, the note and the rest make a phrase
  // of 2.4 s.
  score.AddTempoMark(150);
  score.AddBeatMark(2, 4);
  score.AddRest(PHRASE_ELEMENT_TICKS);
  // The score's pitch lies 12 below the MIDI note, so 60 becomes 48; notes under 12 are held at 0,
  // since the subtraction would wrap round as an unsigned number.
  const unsigned long pitch = note < 12 ? 0UL : static_cast<unsigned long>(note - 12);
  score.AddNote(PHRASE_ELEMENT_TICKS,
                PreviewLyric(note, static_cast<float>(velocity) / 127.0f, language_).toStdString(), pitch, false,
                false, 0, 0, 0, false, 0);
  score.AddRest(PHRASE_ELEMENT_TICKS);

  // Failures show as a timing too short to play.
  dwsinger2::DWAnalyzedScore analysed;
  analyzer_.Analyze(score, analysed);
  const juce::ScopedLock lock(engine_lock_);
  singer_.Stop();
  singer_.SetScore(analysed);
  singer_.SetGlobalTuneShift(0.25);
  std::vector<double> timing;
  singer_.GetParameters(TIMING_ID, timing, OPEN_TIME, OPEN_TIME, true);
  // Set even when the timing turns out too short: the singer holds the new score by now, so the
  // former key must no longer match.
  prepared_key_ = KeyOf(note, velocity);
  // Seven values keep both indexes in range: 5 for the start and 7 - 6 = 1 for the end. Where the
  // end does not lie after the start, as with 0 and 0 below, renderNextBlock plays nothing.
  if (timing.size() >= MIN_TIMING_VALUES) {
    heard_from_ = timing[FIRST_HEARD];
    heard_until_ = timing[timing.size() - LAST_HEARD_FROM_END];
  } else {
    heard_from_ = 0.0;
    heard_until_ = 0.0;
  }
}

bool SingerVoice::canPlaySound(juce::SynthesiserSound* sound) { return dynamic_cast<SingerSound*>(sound) != nullptr; }

// Only notes which key is wanted. The phrase may be ready before or after this call, so the
// position stays -1 until a block finds prepared_key_ equal to this key; note 60 at velocity 100
// gives 60 x 128 + 100 = 7780 on both sides.
void SingerVoice::startNote(int note, float velocity, juce::SynthesiserSound*, int) {
  started_key_ = KeyOf(note, static_cast<int>(std::nearbyint(static_cast<double>(velocity) * 127.0)));
  play_position_ = -1;
  end_position_ = -1;
  is_playing_.exchange(true);
}

void SingerVoice::stopNote(float, bool allowTailOff) {
  // A key let go fades out over the next blocks; a voice stopped at once (stolen) ends here.
  if (allowTailOff && is_playing_.load() && play_position_ >= 0 && play_position_ < end_position_) {
    release_left_ = fade_length_;
    return;
  }
  // Also reached by a key let go before its phrase was ready or after the note's end: nothing is
  // sounding, so there is nothing to fade.
  clearCurrentNote();
  play_position_ = -1;
  release_left_ = -1;
  is_playing_.exchange(false);
}

void SingerVoice::renderNextBlock(juce::AudioBuffer<float>& buffer, int start, int count) {
  if (!is_playing_.load()) return;
  const juce::ScopedTryLock lock(engine_lock_);
  if (!lock.isLocked()) return;
  const double rate = getSampleRate();
  if (play_position_ < 0) {
    // Still waiting for the phrase. is_playing_ stays set, so a later block tries again.
    if (prepared_key_ != started_key_) return;
    play_position_ = static_cast<int>(heard_from_ * rate);
    end_position_ = static_cast<int>(heard_until_ * rate);
    first_position_ = play_position_;
    // 10 ms in whole samples, rounded: 441 at 44100 Hz, 480 at 48000 Hz, and at least 1.
    fade_length_ = std::max(1, static_cast<int>(PREVIEW_FADE_SECONDS * rate + 0.5));
    release_left_ = -1;
  }
  // The note has been sung to its end; the voice stays silent but taken until its key goes up.
  if (play_position_ >= end_position_) return;
  samples_.clear();
  dwsinger2::DWSynthCondition condition;
  condition.SetBeginTime(play_position_ / rate);
  // The request stops at the note's end, so the trailing rest is not sung. From sample 35280, a
  // block of 512 at 44100 Hz asks for 0.8 s to about 0.8116 s.
  condition.SetEndTime(std::min(static_cast<double>(play_position_) + count, static_cast<double>(end_position_)) /
                       rate);
  condition.SetWaveformBuffer(samples_);
  condition.SetNonBlockFlag();
  // After an engine error the following blocks return at the top, until a new start sets the flag
  // again.
  if (singer_.Synthesize(condition, false) != 0) is_playing_.exchange(false);

  const int returned = static_cast<int>(std::min<size_t>(samples_.size(), static_cast<size_t>(count)));
  const int channels = buffer.getNumChannels();
  const auto rise = [this](int at) { return RaisedCosineRise(at, static_cast<std::size_t>(fade_length_)); };
  for (int i = 0; i < returned; ++i) {
    const int at = play_position_ + i;
    // Both fades depend on the position in the phrase, not in the block, so they run on smoothly
    // over block borders. The first argument is 0 at the first sample heard, the second at the
    // last.
    double gain = rise(at - first_position_) * rise(end_position_ - 1 - at);
    // The key-up fade counts down instead: with 441 samples left and 512 returned, sample 0 takes
    // step 440, sample 440 takes step 0, and the rest are muted.
    if (release_left_ >= 0) gain *= i < release_left_ ? rise(release_left_ - 1 - i) : 0.0;
    const float value = ToHostSample(gain * samples_[static_cast<size_t>(i)]);
    for (int channel = 0; channel < channels; ++channel) buffer.addSample(channel, start + i, value);
  }
  if (returned < count) {
    for (int channel = 0; channel < channels; ++channel) buffer.clear(channel, start + returned, count - returned);
  }
  // Moves on by what the engine delivered, not by the block length: if 200 of 512 samples were
  // ready, the next block asks from the 201st on.
  play_position_ += static_cast<int>(samples_.size());
  if (release_left_ >= 0) {
    // Counted in returned samples too, so a block without any does not use up the fade.
    release_left_ = std::max(0, release_left_ - returned);
    if (release_left_ == 0) {
      clearCurrentNote();
      play_position_ = -1;
      release_left_ = -1;
      is_playing_.exchange(false);
    }
  }
}

void SingerVoice::setCurrentPlaybackSampleRate(double rate) {
  // The positions count samples at the old rate and mean nothing at the new one, so a sounding
  // preview ends here.
  is_playing_.exchange(false);
  play_position_ = -1;
  end_position_ = -1;
  {
    const juce::ScopedLock lock(engine_lock_);
    singer_.SetSamplingFrequency(static_cast<unsigned long>(rate));
  }
  juce::SynthesiserVoice::setCurrentPlaybackSampleRate(rate);
}

std::vector<std::unique_ptr<juce::SynthesiserVoice>> PianoKeysAudioSource::Synth::TakeVoices() {
  // Ownership passes to the caller, last voice first, and the synthesiser is left without voices.
  std::vector<std::unique_ptr<juce::SynthesiserVoice>> taken;
  while (!voices.isEmpty()) taken.emplace_back(voices.removeAndReturn(voices.size() - 1));
  return taken;
}

PianoKeysAudioSource::PianoKeysAudioSource(juce::MidiKeyboardState& keyboardState) : keyboard_state_(keyboardState) {
  SetDefaultSound();
  keyboard_state_.addListener(this);
}

PianoKeysAudioSource::~PianoKeysAudioSource() {
  // The listener goes first: a key pressed after the cancel could otherwise trigger another update
  // on an object being destroyed.
  keyboard_state_.removeListener(this);
  cancelPendingUpdate();
}

void PianoKeysAudioSource::SetDefaultSound() {
  auto voice = std::make_unique<SineWaveVoice>();
  // Held over both additions, so that no block renders with the voice but not its sound; the
  // library's lock is re-entrant and may be taken again inside them.
  const juce::ScopedLock lock(synth_.GetLock());
  synth_.addVoice(voice.release());
  synth_.addSound(new SineWaveSound());
}

void PianoKeysAudioSource::SetVoice(const dwsinger2::DWNeuralVoice& voice, const dwsinger2::DWAnalyzer& analyzer,
                                    SingerConstants::VoiceLanguageID language) {
  InstallSingerVoice(std::make_unique<SingerVoice>(voice, analyzer, language));
}

void PianoKeysAudioSource::SetVoice(const dwsinger2::DWVoiceSet& voices, const dwsinger2::DWAnalyzer& analyzer,
                                    SingerConstants::VoiceLanguageID language) {
  InstallSingerVoice(std::make_unique<SingerVoice>(voices, analyzer, language));
}

void PianoKeysAudioSource::InstallSingerVoice(std::unique_ptr<SingerVoice> singer) {
  // The engine singer is made before the lock and the old voices are destroyed after it.
  auto sine = std::make_unique<SineWaveVoice>();
  std::vector<std::unique_ptr<juce::SynthesiserVoice>> old;
  {
    const juce::ScopedLock lock(synth_.GetLock());
    old = synth_.TakeVoices();
    synth_.clearSounds();
    // This plain pointer must change together with the voices, since the synthesiser owns the
    // object and handleAsyncUpdate uses it.
    singer_voice_ = singer.get();
    synth_.addVoice(sine.release());
    synth_.addVoice(singer.release());
    synth_.addSound(new SineWaveSound());
    synth_.addSound(new SingerSound());
  }
}

void PianoKeysAudioSource::ClearSoundsAndVoices() {
  // Declared before the lock on purpose: locals are destroyed in reverse order, so the lock is
  // released before the voices are deleted.
  std::vector<std::unique_ptr<juce::SynthesiserVoice>> old;
  const juce::ScopedLock lock(synth_.GetLock());
  old = synth_.TakeVoices();
  synth_.clearSounds();
  singer_voice_ = nullptr;
}

void PianoKeysAudioSource::prepareToPlay(int samplesPerBlock, double sampleRate) {
  incoming_.ensureSize(static_cast<size_t>(std::max(samplesPerBlock, 0)) * 3);
  synth_.setCurrentPlaybackSampleRate(sampleRate);
}

// Preparing again does not bring the voices back; SetDefaultSound or SetVoice has to follow.
void PianoKeysAudioSource::releaseResources() { ClearSoundsAndVoices(); }

void PianoKeysAudioSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& info) {
  info.clearActiveBufferRegion();
  // A change of sounds and voices under way: this block is silent rather than waiting for it.
  const juce::ScopedTryLock lock(synth_.GetLock());
  // Nothing has been taken from the queue or the flags yet, so the keys wait for the next block.
  if (!lock.isLocked()) return;
  incoming_.clear();
  // Done before the queue is read, so that keys pressed after ReleaseHeldKeys still sound.
  if (voices_to_release_) {
    voices_to_release_ = false;
    ReleaseSoundingKeys(info.startSample);
  }
  // The overflow is read before the queue: a key dropped after the read is let go by the next block.
  const bool overflowed = keys_overflowed_.exchange(false);
  TakeQueuedKeys(info.startSample);
  if (overflowed) ReleaseSoundingKeys(info.startSample);
  synth_.renderNextBlock(*info.buffer, incoming_, info.startSample, info.numSamples);
}

void PianoKeysAudioSource::ReleaseSoundingKeys(int sample) {
  for (int note = 0; note < static_cast<int>(held_channels_.size()); ++note) {
    for (int channel = 1; channel <= 16; ++channel) {
      // Bit 0 stands for channel 1: a note held on channels 1 and 2 has the value 3 and gets two
      // key-ups.
      if ((held_channels_[static_cast<size_t>(note)] >> (channel - 1) & 1) != 0)
        incoming_.addEvent(juce::MidiMessage::noteOff(channel, note, 0.0f), sample);
    }
  }
  held_channels_.fill(0);
}

void PianoKeysAudioSource::ReleaseHeldKeys() {
  if (!key_pressed_.exchange(false)) return;
  // This drops key-ups along with key-downs, which is why the next block must release the sounding
  // keys from held_channels_.
  key_fifo_.finishedRead(key_fifo_.getNumReady());
  voices_to_release_ = true;
  keys_to_release_ = true;
}

void PianoKeysAudioSource::PollReleasedKeys() {
  if (!RequireMessageThread("PianoKeysAudioSource::PollReleasedKeys")) return;
  // Channel 0 means all channels. The keyboard reports each key it lets go through handleNoteOff,
  // so these key-ups pass through the queue as usual.
  if (keys_to_release_.exchange(false)) keyboard_state_.allNotesOff(0);
}

void PianoKeysAudioSource::QueueKey(const KeyEvent& key) {
  // The slot is published when this object goes out of scope, after the event has been written
  // into it. One item never wraps, so a first block of 0 means that the queue is full.
  const juce::AbstractFifo::ScopedWrite write = key_fifo_.write(1);
  if (write.blockSize1 == 1) {
    key_events_[static_cast<size_t>(write.startIndex1)] = key;
    return;
  }
  keys_dropped_.fetch_add(1, std::memory_order_relaxed);
  keys_overflowed_.store(true);
}

void PianoKeysAudioSource::TakeQueuedKeys(int sample) {
  // The count is taken once, so keys arriving meanwhile cannot prolong the block.
  for (int ready = key_fifo_.getNumReady(); ready > 0; --ready) {
    const juce::AbstractFifo::ScopedRead read = key_fifo_.read(1);
    if (read.blockSize1 != 1) break;
    const KeyEvent& key = key_events_[static_cast<size_t>(read.startIndex1)];
    // The channel sets the shift and the note the array index below; an event out of range is
    // consumed but not played.
    if (key.channel < 1 || key.channel > 16 || key.note < 0 || key.note > 127) continue;
    const auto bit = static_cast<std::uint16_t>(1u << (key.channel - 1));
    std::uint16_t& held = held_channels_[static_cast<size_t>(key.note)];
    held = static_cast<std::uint16_t>(key.down ? held | bit : held & ~bit);
    incoming_.addEvent(key.down ? juce::MidiMessage::noteOn(key.channel, key.note, key.velocity)
                                : juce::MidiMessage::noteOff(key.channel, key.note, key.velocity),
                       sample);
  }
}

void PianoKeysAudioSource::handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) {
  QueueKey({channel, note, velocity, false});
}

void PianoKeysAudioSource::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) {
  QueueKey({channel, note, velocity, true});
  // Set after the key is queued, so that a ReleaseHeldKeys that sees the flag also finds the key
  // in the queue.
  key_pressed_ = true;
  if (channel != 2) return;
  // Stored before the note, because handleAsyncUpdate takes the note first and must then find its
  // velocity.
  pending_velocity_ = juce::MidiMessage::floatValueToMidiByte(velocity);
  pending_note_ = note;
  triggerAsyncUpdate();
}

void PianoKeysAudioSource::handleAsyncUpdate() {
  // Taking the note resets it to -1, which means none, as 0 is a valid note. Presses that come
  // before the update runs merge into one, and the last wins.
  const int note = pending_note_.exchange(-1);
  if (note < 0 || singer_voice_ == nullptr) return;
  singer_voice_->PreparePhrase(note, pending_velocity_);
}
