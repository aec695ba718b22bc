/*
 * Confirms in the background that a voice's files match the hashes given for them, while the
 * message thread carries on. StartVoiceHashCheck replaces an earlier check with a new thread,
 * whose run posts a start message, digests the files and posts the outcome. The wrapper handles
 * both messages on the message thread, where a mismatch takes the voice away before the listeners
 * are told.
 */
#include <juce_cryptography/juce_cryptography.h>

#include "app/wrapper/dw_singer_wrapper.h"

// The stream is read to its end, so the time taken grows with the file's size.
juce::String VoiceFileDigest(const juce::File& file) {
  const juce::String unreadable = juce::String::repeatedString("0", 32);
  if (!file.existsAsFile()) return unreadable;
  juce::FileInputStream stream(file);
  if (!stream.openedOk()) return unreadable;
  return juce::MD5(stream).toHexString();
}

DWSingerWrapper::VoiceHashCheckThread::VoiceHashCheckThread(DWSingerWrapper& wrapper, const juce::File& voice,
                                                            const juce::File& library, const juce::String& voiceHash,
                                                            const juce::String& libraryHash, bool checkLibrary)
    : juce::Thread("VoiceHashCheckThread"),
      voice_file_(voice),
      library_file_(library),
      voice_hash_(voiceHash),
      library_hash_(libraryHash),
      check_library_(checkLibrary),
      wrapper_(&wrapper) {}

void DWSingerWrapper::VoiceHashCheckThread::run() {
  juce::WeakReference<DWSingerWrapper> started = wrapper_;
  juce::MessageManager::callAsync([started] {
    if (auto* wrapper = started.get()) wrapper->VoiceHashCheckStartedOnMessageThread();
  });
  // The && stops at an empty hash, so ok is already false without a digest.
  bool ok = voice_hash_.isNotEmpty() && VoiceFileDigest(voice_file_) == voice_hash_;
  if (threadShouldExit()) return;
  juce::Thread::yield();
  if (check_library_) {
    const bool libraryOk = library_hash_.isNotEmpty() && VoiceFileDigest(library_file_) == library_hash_;
    ok = ok && libraryOk;
  }
  if (threadShouldExit()) return;
  juce::Thread::yield();
  // The lambda captures this local and not the thread object, which may be replaced before the
  // message is handled. If the wrapper is gone by then, get() gives null and nothing happens.
  juce::WeakReference<DWSingerWrapper> completed = wrapper_;
  juce::MessageManager::callAsync([completed, ok] {
    if (auto* wrapper = completed.get()) wrapper->VoiceHashCheckCompletedOnMessageThread(ok);
  });
}

void DWSingerWrapper::StartVoiceHashCheck(const juce::File& voice, const juce::File& library,
                                          const juce::String& voiceHash, const juce::String& libraryHash,
                                          bool checkLibrary) {
  // Waiting here keeps two checks from running at once.
  if (voice_hash_check_thread_ != nullptr) voice_hash_check_thread_->stopThread(-1);
  voice_hash_check_thread_ =
      std::make_unique<VoiceHashCheckThread>(*this, voice, library, voiceHash, libraryHash, checkLibrary);
  voice_hash_check_thread_->startThread();
}

void DWSingerWrapper::VoiceHashCheckStartedOnMessageThread() {
  voice_listeners_.call([](VoiceListener& listener) { listener.VoiceHashCheckStarted(); });
  is_checking_voice_hash_ = true;
}

void DWSingerWrapper::VoiceHashCheckCompletedOnMessageThread(bool ok) {
  // The singer is finalised before the record is emptied, and the listeners are called last, when
  // the track already has no voice.
  if (!ok) {
    ForgetSentCurves();
    singer_.Finalize();
    selected_voices_->RemoveVoice(instance_id_);
    voice_information_ = juce::ValueTree();
    default_elapsed_time_.clear();
    elapsed_time_.clear();
    undo_manager_->sendChangeMessage();
  }
  is_checking_voice_hash_ = false;
  voice_listeners_.call([ok](VoiceListener& listener) { listener.VoiceHashCheckCompleted(ok); });
}
