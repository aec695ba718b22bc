/*
 * Puts a singing voice into the track's singer from a ValueTree record and checks its files by
 * hash. LoadVoice is the entry: on a track without a voice it runs SetVoice and then sends the
 * score and frame parameters, otherwise LoadNextVoice swaps the voice as one undoable step.
 * SetVoice resets the old state, tests the record, loads the voice and its analyser, and settles
 * ratios and parameters before listeners hear of it. Meanwhile a background thread hashes the
 * files, and a mismatch unloads the voice on the message thread. While voice_information_ is
 * invalid, the track has no voice.
 */
#include <juce_cryptography/juce_cryptography.h>

#include "app/document/singer_tags.h"
#include "app/services/application_version.h"
#include "app/document/common_utilities.h"
#include "app/services/config.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/parameter_change_actions.h"
#include "app/wrapper/singer_utilities.h"
#include "app/wrapper/snapshot_actions.h"
#include "engine/synthesis/api/dw_score.h"

namespace {

// A file or folder name of a voice record: no separator, not "." or "..", so that it stays inside its folder.
bool IsPlainName(const juce::String& name) {
  // Both separators are refused on each platform, so a record is judged alike everywhere: "1.0"
  // passes, while "a/b", "a\b", ".." and an empty name fail.
  return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\");
}

// A language outside the three cases gets "e", so a newly added language id loads that analyser
// until it has a case of its own.
const char* AnalyzerLanguageCode(SingerConstants::VoiceLanguageID language) {
  switch (language) {
    case SingerConstants::JAPANESE: return "je";
    case SingerConstants::CHINESE: return "tc";
    case SingerConstants::KOREAN: return "k";
    default: return "e";
  }
}

}  // namespace

// The old state goes first, so a return of false leaves the track without a voice, not with the
// previous one; LoadNextVoice keeps a copy for that reason. The tests of names, files and version
// come before the library digest, which has to read a whole file, and no voice is loaded until
// they all pass.
bool DWSingerWrapper::SetVoice(juce::ValueTree voice) {
  AddBreadcrumb(false, "SetVoice");
  is_end_time_valid_ = false;
  ForgetSentCurves();
  voice_information_ = juce::ValueTree();
  // A timeout of -1 waits without limit, so no earlier check is still reading files while the new
  // voice loads.
  if (voice_hash_check_thread_ != nullptr) voice_hash_check_thread_->stopThread(-1);
  if (TrackChangeListener* track = GetTrackListener()) track->VoiceSet();
  // voice_information_ is already empty at this point, so a refusal before the copy further down
  // has just the singer and the registration to take back.
  const auto unload = [this] {
    singer_.Finalize();
    selected_voices_->RemoveVoice(instance_id_);
  };

  const juce::String fileName = voice[ATTRIBUTE_VOICE_FILE_NAME].toString();
  const juce::String version = voice[ATTRIBUTE_VOICE_VERSION].toString();
  const juce::String stem = CommonUtilities::GetFilenameWithoutExtension(fileName);
  const juce::String libraryName = voice[ATTRIBUTE_VOICE_LIB_FILE_NAME].toString();
  // The stem is tested apart from the file name because it becomes a folder in the path below. An
  // empty library name is allowed and means a voice without a library.
  if (!IsPlainName(fileName) || !IsPlainName(version) || !IsPlainName(stem) ||
      (libraryName.isNotEmpty() && !IsPlainName(libraryName))) {
    AddBreadcrumb(true, "voice_information is invalid");
    unload();
    return false;
  }
  // The files lie under the voice folder by stem and then version, so several versions of one
  // voice can be installed side by side.
  const juce::File folder = DEFAULT_SONG_VOICE_DIR().getChildFile(stem).getChildFile(version);
  const juce::File voiceFile = folder.getChildFile(fileName);
  const juce::File libraryFile = libraryName.isEmpty() ? juce::File() : folder.getChildFile(libraryName);
  if (!voiceFile.existsAsFile() || (libraryName.isNotEmpty() && !libraryFile.existsAsFile())) {
    AddBreadcrumb(true, "voice file is not exist");
    unload();
    return false;
  }
  // A record without this attribute skips the version test.
  const juce::String activeAfter = voice[ATTRIBUTE_ACTIVE_AFTER_THIS_VERSION].toString();
  if (activeAfter.isNotEmpty() && CommonUtilities::CompareVersionNumber(activeAfter, APPLICATION_VERSION) > 0) {
    AddBreadcrumb(true, "Editor version is old.");
    unload();
    return false;
  }
  // The model library runs as code in this process: it must be the one the record names before it is opened.
  if (libraryName.isNotEmpty() && VoiceFileDigest(libraryFile) != voice[ATTRIBUTE_VOICE_LIB_HASH].toString()) {
    AddBreadcrumb(true, "voice file is not exist");
    unload();
    return false;
  }
  AddBreadcrumb(false, "Voice:" + fileName + ", Lib:" + libraryName + ", Ver:" + version);

  // The singer lets go of the old voice before the handles it was initialised from are cleared or
  // loaded anew.
  singer_.Finalize();
  // An HMM voice file sings through a voice set of its own, any other file is a neural voice; the handle of the
  // other kind is emptied, so that nothing sings with the voice this one replaces.
  const bool hmm = voiceFile.hasFileExtension(HMM_VOICE_EXTENSION);
  sings_hmm_voice_ = hmm;
  const std::string voicePath = voiceFile.getFullPathName().toStdString();
  if (hmm) {
    neural_voice_.Clear();
  } else {
    hmm_voice_set_.Clear();
  }
  // Either loader answers 0 for success. The neural one is also given the folder, which is where
  // the library file lies.
  const unsigned long loaded = hmm ? hmm_voice_set_.Load({voicePath})
                                   : neural_voice_.Load(voicePath, {folder.getFullPathName().toStdString()});
  if (loaded != 0) {
    AddBreadcrumb(true, "Failed to load voice.");
    last_error_ = "Failed to load voice.";
    AddBreadcrumb(true, "Filename = " + voiceFile.getFileName() + ", result = " + juce::String(loaded));
    unload();
    return false;
  }
  const unsigned long initialized =
      hmm ? singer_.Initialize(hmm_voice_set_) : singer_.Initialize(neural_voice_, excitation_mode_.load());
  if (initialized != 0) {
    SetError("Failed to initialize", true);
    AddBreadcrumb(true, "result = " + juce::String(initialized));
    selected_voices_->RemoveVoice(instance_id_);
    return false;
  }
  // A refused sampling rate is reported but does not end the load, unlike a failed Initialize.
  if (singer_.SetSamplingFrequency(static_cast<unsigned long>(sampling_frequency_.load())) != 0) {
    SetError("Failed to set SampleRate", true);
  }
  // ValueTree handles share their data, so a deep copy is kept: SettleStyleRatios writes into it
  // and must not alter the caller's record.
  voice_information_ = voice.createCopy();
  const SingerConstants::VoiceLanguageID language =
      SingerUtilities::ConvertToVoiceLanguageID(voice_information_[ATTRIBUTE_LANGUAGE].toString());
  if (!InitializeAnalyzer(language, DEFAULT_SONG_DICT_DIR().getFullPathName())) {
    SetError("Faild to initialize analyzer.", true);
    // Without its analyser the voice cannot sing; keeping it would refuse every later load.
    unload();
    voice_information_ = juce::ValueTree();
    is_analyzer_valid_ = false;
    return false;
  }
  selected_voices_->SetVoice(instance_id_, voiceFile);
  // The voice can be used while this check runs; a bad result arrives later and unloads it. The
  // library was already compared above, before it was opened, but the voice file is compared here
  // for the first time.
  StartVoiceHashCheck(voiceFile, libraryFile, voice[ATTRIBUTE_VOICE_HASH].toString(),
                      voice[ATTRIBUTE_VOICE_LIB_HASH].toString(), libraryName.isNotEmpty());
  DummySynthesizeForDynamicLibrary();
  SettleStyleRatios();
  SettleGlobalParameters();
  ClearSynthesizedBuffer(0);
  // Copied after the ratios are settled, so listeners receive the normalised values, and whatever
  // they change in the copies does not reach voice_information_.
  const juce::ValueTree styles = voice_information_.getChildWithName(TAG_EMOTION_LIST);
  const juce::ValueTree voiceCopy = voice_information_.createCopy();
  const juce::ValueTree stylesCopy = styles.isValid() ? styles.createCopy() : juce::ValueTree();
  voice_listeners_.call([&](VoiceListener& listener) { listener.VoiceChanged(voiceCopy, stylesCopy); });
  return true;
}

// The language and the valid flag change on success alone. A failure leaves the flag as it was,
// which is why SetVoice clears it itself.
bool DWSingerWrapper::InitializeAnalyzer(SingerConstants::VoiceLanguageID language, const juce::String& dictionaryFolder) {
  if (analyzer_.Load(AnalyzerLanguageCode(language), dictionaryFolder.toStdString(), "") != 0) {
    AddBreadcrumb(true, "Failed to initialize analyzer.");
    last_error_ = "Failed to initialize analyzer.";
    return false;
  }
  voice_language_id_ = language;
  is_analyzer_valid_ = true;
  return true;
}

// Sends a rest and one note through the analyser and the singer, then asks for parameters once, so
// that the freshly loaded voice has been run before real use. A failure is logged and the voice
// stays loaded. The score set here remains a dummy, so the real one has to be sent afterwards, as
// LoadVoice does with SetScoreToDWSinger.
void DWSingerWrapper::DummySynthesizeForDynamicLibrary() {
  dwsinger2::DWScore score;
  score.AddTempoMark(120);
  score.AddBeatMark(2, 4);
  score.AddRest(960);
  score.AddNote(960, "do", 60, false, false, 0, 0, 0, false, 0);
  dwsinger2::DWAnalyzedScore analysed;
  analyzer_.Analyze(score, analysed);
  singer_.SetScore(analysed);
  bool failed = false;
  {
    const juce::ScopedLock lock(synthesis_lock_);
    std::vector<double> mgc;
    if (singer_.GetParameters(101, mgc, 0.0, 0.005, true) != 0) {
      AddBreadcrumb(true, "Failed to drive DNN block.");
      failed = true;
    }
  }
  if (failed) AddBreadcrumb(true, "Dummy Synthesize Error");
}

// Makes the record and the singer agree on the style ratios. Styles in the record win and are
// normalised to a sum of 1; without any, the singer's own ratios are written into the record.
void DWSingerWrapper::SettleStyleRatios() {
  juce::ValueTree styles = voice_information_.getChildWithName(TAG_EMOTION_LIST);
  if (styles.isValid() && styles.getNumChildren() > 0) {
    std::vector<double> ratios;
    double sum = 0;
    for (const juce::ValueTree& style : styles) {
      ratios.push_back(static_cast<double>(style.getProperty(ATTRIBUTE_RATIO, 0.0)));
      sum += ratios.back();
    }
    // With nothing to divide by, the first style takes the whole weight: ratios 0 and 0 become 1
    // and 0. Otherwise each is divided by the sum, so 1 and 3 become 0.25 and 0.75.
    if (sum <= 0) {
      std::fill(ratios.begin(), ratios.end(), 0.0);
      ratios.front() = 1.0;
    } else if (sum != 1.0) {
      for (double& ratio : ratios) ratio /= sum;
    }
    for (int i = 0; i < styles.getNumChildren(); ++i) {
      // This handle refers to the child inside voice_information_, so setting its properties
      // updates the record itself. The null undo manager keeps these corrections out of the undo
      // history.
      juce::ValueTree style = styles.getChild(i);
      if (!style.hasProperty(ATTRIBUTE_LABEL)) style.setProperty(ATTRIBUTE_LABEL, "Style" + juce::String(i + 1), nullptr);
      style.setProperty(ATTRIBUTE_RATIO, ratios[static_cast<size_t>(i)], nullptr);
    }
    if (singer_.SetGlobalInterpolationRatio(ratios, false) != 0) {
      AddBreadcrumb(true, "Failed to set global interpolation ratio");
    }
    return;
  }
  std::vector<double> ratios;
  if (singer_.GetGlobalInterpolationRatio(ratios, false) != 0) {
    AddBreadcrumb(true, "Failed to get global interpolation ratio");
  }
  // An empty list is filled where it stands, so that a record saved and loaded again keeps its order.
  juce::ValueTree built = styles.isValid() ? styles : juce::ValueTree(TAG_EMOTION_LIST);
  for (size_t i = 0; i < ratios.size(); ++i) {
    juce::ValueTree style(TAG_EMOTION);
    style.setProperty(ATTRIBUTE_LABEL, "Style" + juce::String(static_cast<int>(i) + 1), nullptr);
    style.setProperty(ATTRIBUTE_RATIO, ratios[i], nullptr);
    built.appendChild(style, nullptr);
  }
  // A list that was already there is the same tree by reference, so a newly made one alone needs
  // attaching.
  if (!styles.isValid()) voice_information_.appendChild(built, nullptr);
}

// global_parameters_ outlives the voice, so its values carry over to the next one. A parameter it
// lacks is filled from the singer, and one that differs is sent to the singer.
void DWSingerWrapper::SettleGlobalParameters() {
  // The number serves both as parameter id and as index into global_param_attributes, so the enum
  // range and that array must keep the same order.
  for (int i = GLOBAL_TUNE; i <= GLOBAL_HUSKINESS; ++i) {
    const auto id = static_cast<DWGlobalParameterID>(i);
    const juce::Identifier& attribute = global_param_attributes[i];
    const double current = GetGlobalParameter(id);
    if (!global_parameters_.hasProperty(attribute)) {
      global_parameters_.setProperty(attribute, current, nullptr);
      continue;
    }
    const double wanted = global_parameters_[attribute];
    if (wanted == current) continue;
    if (SetGlobalParameter(id, wanted) != 0) {
      AddBreadcrumb(true, "Failed to set " + attribute.toString());
      continue;
    }
    // The stored value did not change, so the tree sends no notice by itself; listeners are told
    // by hand that the singer now follows it.
    global_parameters_.sendPropertyChangeMessage(attribute);
  }
}

// A record of the wrong type, or without a character name or voice file name, is refused before
// anything is touched, so the current voice stays.
bool DWSingerWrapper::LoadVoice(const juce::ValueTree& voice) {
  if (!voice.isValid() || !voice.hasType(TAG_VOICE_INFORMATION) || !voice.hasProperty(ATTRIBUTE_CHARACTER_NAME) ||
      !voice.hasProperty(ATTRIBUTE_VOICE_FILE_NAME)) {
    return false;
  }
  const TrackChange tracked(GetTrackListener());
  is_end_time_valid_ = false;
  bool result = false;
  if (voice_information_.isValid()) {
    result = LoadNextVoice(voice);
  } else if (!SetVoice(voice)) {
    SetError("Failed to set voice.", true);
  } else if (SetScoreToDWSinger()) {
    // Changes that arrived before there was a voice are applied once the score is in the singer,
    // and then dropped so that they are not applied twice.
    if (pending_parameter_changes_.isValid()) {
      LoadParameterChanges(pending_parameter_changes_);
      pending_parameter_changes_ = juce::ValueTree();
    }
    // The load counts as done here; if the frame parameters then fail, just the two change
    // messages are skipped.
    result = true;
    if (SetFrameParametersToDWSinger()) {
      score_.sendChangeMessage();
      undo_manager_->sendChangeMessage();
    }
  }
  return result;
}

// Saving the parameters, changing the voice and restoring the parameters are three actions in one
// transaction, so a single undo reverts them together.
bool DWSingerWrapper::LoadNextVoice(const juce::ValueTree& voice) {
  if (!is_analyzer_valid_) {
    SetError("Analyzer is not valid", true);
    return false;
  }
  // Both are read before the change because SetVoice empties voice_information_, and a refused
  // voice needs them to bring the old one back.
  const juce::ValueTree previous = voice_information_.createCopy();
  const double shift = GetVocoderLogF0Shift();
  // One buffer is shared by the saving and the restoring action; it is how the values pass from
  // one to the other.
  BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 0);
  undo_manager_->beginNewTransaction("Load Voice");
  bool ok = undo_manager_->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
  if (ok && !undo_manager_->perform(new VoiceChange(*this, voice))) {
    // A refused voice leaves the track without one: the previous voice comes back and the step is taken back as
    // an undo would take it, so that the song, its timing and its curves stay as they were and nothing is
    // recorded.
    if (SetVoice(previous)) SetVocoderLogF0Shift(shift);
    undo_manager_->undoCurrentTransactionOnly();
    AddBreadcrumb(true, "Failed to load voice: " + voice[ATTRIBUTE_VOICE_FILE_NAME].toString());
    return false;
  }
  if (!undo_manager_->perform(new ParameterSaveActionAfterScoreChange(*this, buffer))) ok = false;
  if (!ok) AddBreadcrumb(true, "Failed to load voice: " + voice[ATTRIBUTE_VOICE_FILE_NAME].toString());
  return ok;
}

// Gives the MD5 as lower-case hex, and the callers' comparison is case-sensitive. A file that is
// missing or cannot be opened gives a placeholder of the same length, so callers need no separate
// error path.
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

// Hashes the voice, then the library if there is one; both must match. A stop request is noticed
// between files, not within one, so stopThread can wait for a whole digest. A stopped check posts
// no result.
void DWSingerWrapper::VoiceHashCheckThread::run() {
  juce::WeakReference<DWSingerWrapper> started = wrapper_;
  juce::MessageManager::callAsync([started] {
    if (auto* wrapper = started.get()) wrapper->VoiceHashCheckStartedOnMessageThread();
  });
  // An empty recorded hash counts as a mismatch, and the file is then not read.
  bool ok = voice_hash_.isNotEmpty() && VoiceFileDigest(voice_file_) == voice_hash_;
  if (threadShouldExit()) return;
  juce::Thread::yield();
  if (check_library_) {
    const bool libraryOk = library_hash_.isNotEmpty() && VoiceFileDigest(library_file_) == library_hash_;
    ok = ok && libraryOk;
  }
  if (threadShouldExit()) return;
  juce::Thread::yield();
  juce::WeakReference<DWSingerWrapper> completed = wrapper_;
  juce::MessageManager::callAsync([completed, ok] {
    if (auto* wrapper = completed.get()) wrapper->VoiceHashCheckCompletedOnMessageThread(ok);
  });
}

// A running thread must not be destroyed, so the old one is stopped before the pointer is
// replaced.
void DWSingerWrapper::StartVoiceHashCheck(const juce::File& voice, const juce::File& library,
                                          const juce::String& voiceHash, const juce::String& libraryHash,
                                          bool checkLibrary) {
  if (voice_hash_check_thread_ != nullptr) voice_hash_check_thread_->stopThread(-1);
  voice_hash_check_thread_ =
      std::make_unique<VoiceHashCheckThread>(*this, voice, library, voiceHash, libraryHash, checkLibrary);
  voice_hash_check_thread_->startThread();
}

void DWSingerWrapper::VoiceHashCheckStartedOnMessageThread() {
  voice_listeners_.call([](VoiceListener& listener) { listener.VoiceHashCheckStarted(); });
  is_checking_voice_hash_ = true;
}

// A mismatch clears the same voice state that SetVoice resets and the elapsed times as well; a
// match changes nothing but the flag.
void DWSingerWrapper::VoiceHashCheckCompletedOnMessageThread(bool ok) {
  if (!ok) {
    ForgetSentCurves();
    singer_.Finalize();
    selected_voices_->RemoveVoice(instance_id_);
    voice_information_ = juce::ValueTree();
    default_elapsed_time_.clear();
    elapsed_time_.clear();
    undo_manager_->sendChangeMessage();
  }
  // Cleared before the call, so a listener that looks at the flag finds the check finished.
  is_checking_voice_hash_ = false;
  voice_listeners_.call([ok](VoiceListener& listener) { listener.VoiceHashCheckCompleted(ok); });
}
