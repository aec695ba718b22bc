#pragma once

// The bridge between one singer track's song and the synthesis engine.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include "app/document/score.h"
#include "app/services/all_selected_voices_map.h"
#include "app/services/read_ahead_sample_feed.h"
#include "app/services/sentry_wrapper.h"
#include "app/wrapper/adaptive_mel_cepstral_analysis.h"
#include "app/wrapper/audio_thread_block_renderer.h"
#include "app/wrapper/singer_constants.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "app/wrapper/singer_parameter_interfaces.h"
#include "app/wrapper/singer_playable_state.h"
#include "app/wrapper/track_change.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_notifier.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"

// How looking for a saved freeze ended.
enum class SavedFreeze { NOT_FOUND, FROZEN, UNREADABLE };

// Freeze files kept with a saved project carry this prefix; the others go when the last track closes.
inline const juce::String saved_freezed_file_prefix{"[SAVED]"};
// A voice file with this extension is an HMM voice file, which sings through a voice set.
inline const char* const HMM_VOICE_EXTENSION = ".htsvoice";

// One singer track's engine side: it owns the track's song, the engine objects, the user's timing and curve
// edits, the voice record in use and the freeze state. Construction, destruction, edits and notifications run
// on the message thread, whose engine calls take synthesis_lock_ as blocks off real time do; a real-time block
// plays the engine's current render state and takes no lock.
class DWSingerWrapper : public IDurationParameter,
                        public IFrameParameter,
                        public IGlobalParameter,
                        public IMusicalMark,
                        public dwsinger2::IDWNotifier,
                        public PlayableStateOwner {
 public:
  // Told on the message thread about the voice of the track.
  class VoiceListener {
   public:
    virtual ~VoiceListener() = default;
    // `voice` and `styles` are copies of the voice record and of its "EmotionList".
    virtual void VoiceChanged(juce::ValueTree voice, juce::ValueTree styles) = 0;
    virtual void VoiceHashCheckStarted() = 0;
    // False: a file did not match and the voice was dropped.
    virtual void VoiceHashCheckCompleted(bool ok) = 0;
    virtual void GlobalInterpolationRatioChanged(juce::ValueTree styles) { juce::ignoreUnused(styles); }
  };

  // Told on the message thread about every change of the excitation mode.
  class ExcitationListener {
   public:
    virtual ~ExcitationListener() = default;
    virtual void ExcitationChanged(bool excitation) = 0;
  };

  // Digests the voice file, and the model library when asked, off the message thread; the wrapper hears of
  // the start and the outcome on the message thread. Asked to exit, it stops between two files.
  class VoiceHashCheckThread : public juce::Thread {
   public:
    // Made on the message thread.
    VoiceHashCheckThread(DWSingerWrapper& wrapper, const juce::File& voice, const juce::File& library,
                         const juce::String& voiceHash, const juce::String& libraryHash, bool checkLibrary);
    void run() override;

   private:
    juce::File voice_file_;
    juce::File library_file_;
    juce::String voice_hash_;
    juce::String library_hash_;
    bool check_library_;
    // The wrapper under test, taken on the message thread; the thread only copies it.
    juce::WeakReference<DWSingerWrapper> wrapper_;
  };

  // The longest host block an effect track analyses without allocating; the hosts' blocks are shorter.
  static constexpr std::size_t EXCITATION_BLOCK_SAMPLES = AudioThreadBlockRenderer::EXCITATION_BLOCK_SAMPLES;

  // The score shares the three tracks given (null: its own; a plug-in track always its own). `undoManager` null
  // records into the wrapper's own history. Breadcrumbs go to `crashReporter` while it holds a client.
  DWSingerWrapper(TempoTrack* tempoTrack, TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack,
                  juce::UndoManager* undoManager, std::unique_ptr<SentryWrapper>& crashReporter,
                  const juce::Identifier& configTag, TrackVariant variant = TrackVariant::STANDALONE);
  ~DWSingerWrapper() override;
  DWSingerWrapper(const DWSingerWrapper&) = delete;
  DWSingerWrapper& operator=(const DWSingerWrapper&) = delete;

  // Problem breadcrumb; with `store` the text becomes last_error_. Never throws.
  void SetError(const juce::String& text, bool store);
  // Refreshes the cached song end from the engine's timing; false when it has none. Waits for the engine's
  // session: never on the audio thread.
  bool UpdateEndTimeCache();
  // Message thread, from the host's poll: refreshes the song end when a real-time block found it stale since the
  // last call; whether it did.
  bool UpdateEndTimeCacheIfAsked();
  // The song end in seconds from the cache, refreshed first when stale; false when it cannot be refreshed.
  bool GetEndTime(double& seconds);
  // Drops a freeze: deletes the freeze WAV and returns to the unfrozen state.
  void Unlock();
  // The freeze guard every host runs on the message thread after an edit of the track: a freeze under way is
  // stopped and dropped, a frozen track whose state no longer matches its state at freeze is unfrozen. True
  // when the track was unlocked, for its editors to be told.
  bool UnlockFreezeAfterEdit();
  // Writes the track's part of a saved state into `state`, replacing its own earlier elements.
  void AddStateInformation(juce::ValueTree& state, bool withSnapshot) const;

  // The engine reads behind the editing surfaces.
  void GetElapsedTimeParameter(std::vector<double>& out, bool reference) override;
  void GetPhonemeSequence(std::vector<std::string>& out) const override;
  void GetFrameParameterInCoarseTicks(size_t kind, std::vector<double>& out, bool generated, int first, int count,
                                      bool wait) override;
  double GetFrameParameterValue(size_t kind, bool generated, int tick) override;
  int GetSynthesizedDataSizeInCoarseTicks() override;
  void AddListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) override;
  void RemoveListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) override;
  void GetGlobalInterpolationRatio(std::vector<double>& out) override;
  // Without a synthesizer the value of the "GlobalParameters" tree (0 when absent); above 4: 0.
  double GetGlobalParameter(DWGlobalParameterID id) const override;
  bool IsGlobalParameterAvailable() const override;
  double GetVocoderLogF0Shift() const override;

  // The undoable edits behind the editing surfaces, each one transaction on undo_manager_ inside an edit of the
  // track (TrackChange::EDIT).
  bool ChangeElapsedTimeParameter(const std::vector<double>& values, size_t first) override;
  bool ChangeFrameParameterInCoarseTicks(size_t kind, const std::vector<double>& values, int first) override;
  bool ChangeFrameVibratoParameterInCoarseTicks(size_t kind1, const std::vector<double>& values1, int first1,
                                                size_t kind2, const std::vector<double>& values2,
                                                int first2) override;
  void ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) override;
  void ChangeGlobalParameter(DWGlobalParameterID id, double value) override;
  void ChangeVocoderLogF0Shift(double shift) override;
  bool AddMark(const juce::ValueTree& mark, bool doremi) override;
  bool AddMarks(const std::vector<juce::ValueTree>& marks, bool doremi) override;
  bool ChangeMark(int index, const juce::ValueTree& mark, bool doremi) override;
  bool ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks, bool doremi) override;
  bool DeleteMark(int index, const juce::Identifier& type, bool doremi) override;
  bool DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool doremi) override;
  // Gives every do-re-mi note the syllable of its pitch in the key in force, through undo_manager_.
  void UpdateDoremiLyrics();

  // The note editor's edits, each one transaction ("Change Note", "Delete Note", "Paste Note", "Join Note") inside
  // an edit of the track, between a score-change pair that keeps timing and curves. Failures leave problem
  // breadcrumbs and the remaining steps run. ChangeNotes does nothing when no given note differs from the one at
  // its index; JoinNote does nothing without indices.
  void ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& notes);
  // The song and the voice's language, read by the note editors.
  const Score& GetScore() const { return score_; }
  SingerConstants::VoiceLanguageID GetVoiceLanguage() const { return voice_language_id_; }
  void DeleteNote(int index);
  void PasteNotes(const std::vector<juce::ValueTree>& notes);
  // Removes the notes at `indices` (each once, highest first) and adds `note`.
  void JoinNote(const std::vector<int>& indices, const juce::ValueTree& note);
  // Any other note-track edit framed like the ones above, as the transaction `name`: `edit` changes the track
  // through the given undo manager and answers false for a refused step, recorded as the breadcrumb `failure`.
  void EditNoteTrack(const juce::String& name, const juce::String& failure,
                     const std::function<bool(NoteTrack&, juce::UndoManager*)>& edit);

  // Appends to `clip` ("ClipboardValue") the content of the clock range: the "Score" element with the tempo, key
  // and dynamics marks that govern it, the notes lying wholly inside, and per copied note its "Timing" and the
  // user curves ("Parameter") over the notes' phonemes and the gaps between them. Nothing for an empty or
  // negative range.
  void CopyCollectiveSelection(const juce::Range<int>& range, juce::ValueTree& clip);
  // Writes a clip so that its range starts at `clock`, its first note on the 40-tick grid. False, with the song
  // untouched, for a clip without notes or one that would put an element before 0 or a note into the first
  // measure.
  bool PasteCollectiveSelection(const juce::ValueTree& clip, int clock, bool keepTempo);
  // Shifts a clip in place by `delta` (x ticks, y semitones): pitches, log-F0 curves, key signatures and do-re-mi
  // lyrics follow. False when a pitch leaves `noteRange`, a log-F0 value leaves `logF0Range`, a note would start
  // in the first measure or a note, timing or curve before 0 (marks stop at 0); the clip is then partly moved.
  bool MoveCollectiveSelection(juce::ValueTree& clip, const juce::Point<int>& delta, const juce::Range<int>& noteRange,
                               const juce::Range<double>& logF0Range, bool keepLyrics) const;
  // Empties `ranges` (notes cut at the bounds, marks but a track's first removed, curves cleared; the mark in
  // force at a range end stays in force there) and writes the clip in, as one undoable transaction.
  void ChangeCollectiveSelection(const std::vector<juce::Range<int>>& ranges, const juce::ValueTree& clip,
                                 bool keepTempo);

  // Inserts `count` empty measures, of the signature in force at `clock`, at the start of the measure holding
  // `clock`: later notes, marks and curves move, as one transaction. True without change at or past the song's
  // end; false for a negative clock or an insertion that would move an event past MAX_SONG_CLOCK. With
  // `keepTempo` (the host owns the tempo) the tempo marks stay where they are.
  bool InsertMeasures(int clock, unsigned long count, bool keepTempo = false);
  // Turns lyric symbols of the voice's special singing expressions into the note flags they stand for, then
  // strips the remaining special characters from every lyric; changes go through `undo` (null: not undoable).
  void ConvertSpecialSymbols(juce::UndoManager* undo, bool flag);

  // A curve per 5 ms frame between two times in seconds (-1e10: open). `generated`: the engine's curve
  // (kinds 6 to 10 and 12 map to its generated ids, others pass unchanged).
  void GetFrameParameter(size_t kind, std::vector<double>& out, bool generated, double begin, double end, bool wait);
  // Drops the engine's forced timing and reads its own into default_elapsed_time_.
  bool LoadElapsedTimeParameterFromDWSinger();

  // Makes a voice record the track's voice: checks its names, folder, files, version and model library, loads
  // the voice (an HMM voice file as a voice set, any other as a neural voice), its synthesizer and its analyser,
  // starts the file check, warms the engine up and settles the style ratios and global parameters. False leaves
  // the track without a voice.
  bool SetVoice(juce::ValueTree voice);
  // The owner's choice of voice. The first voice is set at once, with a kept "Parameter" tree applied after the
  // song is analysed; a later one is one undoable step "Load Voice" that keeps timing, curves and tuning pitch.
  // False for a record without a character or file name, before the track hears of a change.
  bool LoadVoice(const juce::ValueTree& voice);
  bool InitializeAnalyzer(SingerConstants::VoiceLanguageID language, const juce::String& dictionaryFolder);
  // Runs the engine once on a one-note song, so that the first real synthesis starts fast.
  void DummySynthesizeForDynamicLibrary();

  // Analyses the song, hands the analysis to the engine and writes the phonemes into the notes ("Phoneme"), then
  // the phonemes of the lyrics alone ("DefaultPhoneme"); inside an edit those are written once the edit's engine
  // update has closed, so that the edited song does not wait for an analysis the engine never sings. The curves
  // stay in the engine.
  bool SetScoreToDWSinger();
  // Hands a timing (five state ends per phoneme, or empty for the engine's own) to the engine after snapping
  // entries within 5 ms of their default onto it and making every state last 5 ms; then re-sends the curves.
  // False for a timing laid out for another phoneme sequence, before anything changes.
  bool SetElapsedTimeParameterToDWSinger(const std::vector<double>& timing);
  // Hands the six stored curves, in 5 ms frames, to the engine: the streams the voice lacks are skipped, a
  // refused one is reported and the rest still go; false after a refusal. Called off the message thread it
  // posts itself there and returns true.
  bool SetFrameParametersToDWSinger();
  // The same for the one stored curve of public parameter id `kind`, the others staying in the engine as they are;
  // true for an id of no curve, which has nothing to hand over. A curve the engine already has as it is stays.
  bool SetFrameParameterToDWSinger(size_t kind);
  // As SetFrameParametersToDWSinger for the curves whose frames differ from what the engine last took since its song,
  // timing or voice changed: a refresh after an edit sends nothing the edit already sent.
  bool HandChangedCurvesToDWSinger();
  // How many updates the engine took (dwsinger2::DWSinger::GetUpdateCount): one per edit of the track.
  std::uint64_t GetEngineUpdateCount() const { return singer_.GetUpdateCount(); }
  // Status of the engine call; 5 for an id above 4.
  unsigned long SetGlobalParameter(DWGlobalParameterID id, double value);
  unsigned long SetVocoderLogF0Shift(double value);
  // A copy of the voice's "EmotionList"; invalid without one.
  juce::ValueTree GetGlobalInterpolationRatio() const;
  // Drops each note's kept phonemes where they equal what the lyric gives today.
  void CheckAndRemovePastAnalyzedPhoneme();
  // Carries the values of a timing saved for `savedSong` onto `timing`, laid out over today's phoneme sequence:
  // note by note and pause by pause from the second measure on; a stretch whose phoneme count changed gets only
  // its first value. `convertThroughTempo` keeps each value's musical position instead of its time.
  void AdjustElapsedTimeParameter(const std::vector<double>& savedTiming, std::vector<double>& timing, Score& savedSong,
                                  bool convertThroughTempo);
  // Takes a saved "Parameter" tree back: vocoder shift, timing and curves, handed to the engine. Without a voice
  // and its analyser the tree waits in pending_parameter_changes_.
  void LoadParameterChanges(const juce::ValueTree& tree);

  // One playback block from the host's sample `position`, rendered by the block renderer from the track as it is
  // now (BuildPlayableState), for a caller off the audio thread; the hosts' blocks read the published state
  // instead (SingerTrackPlayer). The frozen file's samples, or the engine's render on this thread, on the 16-bit
  // scale. Empty while a freeze runs, before the song (a negative position) and
  // after its end. A `realtime` block takes no lock: it plays the engine's current render state whatever another
  // thread does with the engine. False only after a reported failure.
  bool Synthesize(int position, int count, double sampleRate, bool realtime, std::vector<double>& samples);
  // One block sung with the host's audio of the block (`host`, 16-bit scale; zeros past its end) whitened into
  // the vocoder's excitation, from the host's `position`. False, with nothing rendered, while the track freezes
  // or is frozen and when the engine fails; empty before a song or past its end. A jump of 2 samples or more
  // from the tracked position starts the analysis over. As above, from the track as it is now.
  bool Synthesize(int position, int count, double sampleRate, bool realtime, const std::vector<double>& host,
                  std::vector<double>& samples);
  // What the blocks read of the track now; off the audio thread.
  SingerPlayableState BuildPlayableState() const;
  // Off the audio thread, after any change of what BuildPlayableState reads: the blocks read the new state from
  // their next one on. Nothing when it equals the one published last.
  void PublishPlayableState() override;
  // The states the blocks read, and the audio thread's side of the engine that renders them.
  const PlayableStateExchange& GetPlayableStates() const { return playable_states_; }
  AudioThreadBlockRenderer& GetBlockRenderer() { return block_renderer_; }
  // After a change, for a host that plays in real time: starts the engine's workers on what the next block from
  // the host's position sings, without waiting for them, so that the block sings at once.
  void PrefetchPlayPosition();
  // Whether a real-time block from the host's position sings at once.
  bool IsPlayPositionPrefetched();
  // Message thread, after the host's transport moved: as PrefetchPlayPosition, for the next block from `seconds`.
  void PrefetchPlayPosition(double seconds);
  // Message thread, from the host's poll: the problem breadcrumb of each problem the playback blocks met (a block
  // over the host's audio refused for a freeze, a block the engine refused, a frozen file missing or unreadable),
  // once for each stretch of blocks that met it; a poll with no block since the last one changes nothing.
  void ReportAudioThreadProblems();
  // Switches whether the host's audio drives the vocoder, inside a change of the track: the listeners
  // hear of it and the voice is loaded again for the new mode, then the song handed back to the engine.
  void SetExcitationMode(bool excitation);
  // Back to the song's start with a fresh analysis of the host audio. The argument is not used.
  void ClearSynthesizedBuffer(int unused);
  // Renders at the host's rate from now on. Called inside a change of the track.
  void SetHostSamplingFrequency(double rate);
  // Stops a running synthesis inside a change of the track.
  void Stop();
  // Stops a render on the engine's worker thread and returns once none runs, without telling the track of a change. A
  // track the worker reaches as a render begins calls it first when it goes, while it is still whole.
  void StopRender();
  // Renders the whole track into a new 16-bit WAV of the freeze folder on the engine's worker thread; playback
  // comes from that file once the render has ended complete. Does nothing while a render runs.
  void StartFreezing();
  // Starts a render of the whole song into the WAV at `path` on the engine's worker thread (`type` 0: 16-bit,
  // 1: 24-bit, 2: float samples), after handing the curves to the engine. True once the render runs.
  bool Synthesize(const std::string& path, size_t type);
  // Renders the whole song into a temporary file beside `target` (an earlier one still held is deleted first),
  // which replaces `target` only when the render ends complete. The export flag is set before the start and
  // cleared, with the temporary file gone, when the engine refuses; false then.
  bool StartRenderingToFile(const juce::File& target, size_t type);
  // One step back or forth in the track's history, inside an edit of the track, or a change for a step that
  // loads a voice or a file; false when there was none or the step was refused.
  bool Undo();
  bool Redo();
  // Whether the engine refused a step of an undo or redo since the last call; the history was kept then.
  bool TakeRefusedStep();
  // What the last edit refused since the last call said ("Failed to ..."), for the status bar; empty when none
  // was. Each refusal also sends a change message from the undo manager. Message thread.
  juce::String TakeRefusedEdit();
  // Makes `tempo` the first tempo of a song no edit has touched yet; once done, the song counts as edited and
  // later calls change nothing. Message thread.
  void SetInitialTempo(double tempo);
  // A path of the freeze folder, named by a fresh id from `freeze_name_source_`, that no file holds yet.
  juce::File CreateFreezeFilePath() const;

  // A render of the engine arrives here on its worker thread: the wrapper counts the samples and hands the end
  // to the message thread.
  void Begin() override;
  unsigned long Synthesized(const std::vector<double>& block) override;
  void End(unsigned long status) override;

  // The track that plays the wrapper, told of every change (TrackChange) and of each voice set and render; null:
  // none. Set on the message thread while no render runs; the engine's worker reads it as a render begins.
  void SetTrackListener(TrackChangeListener* track) { track_ = track; }
  TrackChangeListener* GetTrackListener() const { return track_.load(); }
  // The ids that name freeze files.
  std::function<juce::Uuid()> freeze_name_source_ = [] { return juce::Uuid(); };

  juce::ListenerList<ExcitationListener> excitation_listeners_;
  juce::ListenerList<VoiceListener> voice_listeners_;
  // The host's audio drives the vocoder; on for a new effect track. Read by the audio thread every block.
  PublishedAtomic<bool> excitation_mode_{*this, false};

  // What the editing surfaces read: the song, the history every edit goes to, the voice's language and record.
  Score& GetScore() { return score_; }
  juce::UndoManager& GetUndoManager() { return *undo_manager_; }
  SingerConstants::VoiceLanguageID GetVoiceLanguageID() const { return voice_language_id_; }
  const juce::ValueTree& GetVoiceInformation() const { return voice_information_; }
  // True while the voice files are being checked.
  bool IsCheckingVoiceHash() const { return is_checking_voice_hash_.load(); }
  void AddVoiceListener(VoiceListener& listener) { voice_listeners_.add(&listener); }
  void RemoveVoiceListener(VoiceListener& listener) { voice_listeners_.remove(&listener); }
  // The voice's engine objects, for the track's preview keyboard to sing with: the HMM voice set when the voice
  // last loaded is an HMM voice file, else the neural voice.
  bool SingsHmmVoice() const { return sings_hmm_voice_; }
  const dwsinger2::DWVoiceSet& GetHmmVoiceSet() const { return hmm_voice_set_; }
  const dwsinger2::DWNeuralVoice& GetNeuralVoice() const { return neural_voice_; }
  const dwsinger2::DWAnalyzer& GetAnalyzer() const { return analyzer_; }
  bool IsEffectTrack() const { return score_.GetVariant() == TrackVariant::EFFECT; }
  // The name of the track's element in a saved state.
  const juce::Identifier& GetConfigTag() const { return config_tag_; }
  // The track's global values ("GlobalParameters"), and a saved state's taken into them without undo.
  const juce::ValueTree& GetGlobalParameters() const { return global_parameters_; }
  void LoadGlobalParameters(const juce::ValueTree& globals) { global_parameters_.copyPropertiesFrom(globals, nullptr); }
  // The voice files the tracks of this process sing with, by track.
  AllSelectedVoicesMap::VoicesMap GetVoicesInUse() const { return selected_voices_->GetVoicesMap(); }
  // For a caller about to change the song through its score: the song's end is worked out again before a block
  // needs it.
  void InvalidateEndTime() { is_end_time_valid_ = false; }
  // Whether the freeze, if any, may play on at `sampleRate`: a freeze file plays at the rate it was made at, and
  // one still being made is for the old rate.
  bool KeepsFreezeAt(double sampleRate) const;
  // Keeps `hash` as the track's freeze digest and freezes the track on the file HoldSavedFreezeFile gives.
  // UNREADABLE when that file cannot be read; the track is then left as it was.
  SavedFreeze FreezeOnSavedDigest(const juce::String& hash);
  // True once a voice and its analyser are loaded.
  bool IsVoiceLoaded() const { return is_analyzer_valid_ && voice_information_.isValid(); }
  // The render state editors show: the freeze (0 none, 1 freezing, 2 frozen), whether a WAV export renders, the
  // samples rendered so far and the output rate.
  int GetFreezeState() const { return freeze_state_.load(); }
  bool IsRenderingToFile() const { return is_rendering_to_file_.load(); }
  std::int64_t GetSynthesizedSampleCount() const { return synthesized_sample_count_.load(); }
  double GetOutputSampleRate() const { return static_cast<double>(sampling_frequency_.load()); }
  // The text of the last failure stored by SetError or a failed voice load; empty when none was.
  const juce::String& GetLastError() const { return last_error_; }
  // The track's identity among the process's tracks.
  juce::Uuid GetInstanceId() const { return instance_id_; }

  // Live wrappers of the process.
  static std::atomic<int> num_of_instance_;

 protected:
  // Breadcrumb through the crash reporter, when there is one.
  void AddBreadcrumb(bool problem, const juce::String& text) const;
  // One undoable edit of the track for the scope of the object (TrackChange::EDIT, or a change of `kind`): what the
  // edit changes in the engine, nested edits included, reaches it as one update, closed before the track hears the
  // edit end, so that its refresh reads the engine as the edit left it.
  class TrackEdit {
   public:
    explicit TrackEdit(DWSingerWrapper& wrapper, TrackChange::Kind kind = TrackChange::EDIT)
        : change_(wrapper.GetTrackListener(), kind), update_(wrapper, kind == TrackChange::EDIT) {}
    TrackEdit(const TrackEdit&) = delete;
    TrackEdit& operator=(const TrackEdit&) = delete;

   private:
    struct Update {
      Update(DWSingerWrapper& wrapper, bool gather) : wrapper_(gather ? &wrapper : nullptr) {
        if (wrapper_ == nullptr) return;
        wrapper_->singer_.BeginUpdate();
        ++wrapper_->open_edits_;
      }
      ~Update() {
        if (wrapper_ == nullptr) return;
        wrapper_->singer_.EndUpdate();
        if (--wrapper_->open_edits_ == 0 && wrapper_->default_phonemes_due_) wrapper_->WriteDefaultPhonemes();
      }
      Update(const Update&) = delete;
      Update& operator=(const Update&) = delete;
      DWSingerWrapper* const wrapper_;
    };
    // Destroyed in reverse: the update closes, then the track hears the end.
    TrackChange change_;
    Update update_;
  };
  // The engine's curves are no longer known to be the ones last handed over.
  void ForgetSentCurves() { sent_curves_known_.fill(false); }

  // Runs `change` between the two actions of a score-change pair in the open transaction; a refused action gives
  // a problem breadcrumb `failure`. False when the before-action was refused; `change` then runs only with
  // `changeWhenRefused`. A `change` that answers false (refused) or a changed song the after-action refuses
  // takes the whole transaction back, with nothing of it recorded, and gives false.
  // `curveMode` 1 starts the changed song with empty curves, which the caller writes afterwards.
  bool PerformAroundScoreChange(const juce::String& failure, bool changeWhenRefused,
                                const std::function<bool()>& change, unsigned long curveMode = 0);
  // Undo and Redo: one step inside a TrackChange, an edit but for a load's step (IsLoadStep).
  bool TakeHistoryStep(bool redo);
  // One action in the open transaction; a refusal gives a problem breadcrumb `failure`, kept for TakeRefusedEdit.
  bool PerformAction(juce::UndoableAction* action, const juce::String& failure);
  // Keeps `failure` for TakeRefusedEdit and tells the history's listeners.
  void NoteRefusedEdit(const juce::String& failure);
  // What an action answers when the engine refuses its step: false on its first perform, so that nothing is
  // recorded; during an undo or redo true, with the refusal kept for TakeRefusedStep, so that the undo manager
  // keeps the rest of the history.
  bool RefuseStep();
  // Steps of a mark edit inside the pair: the edit and the do-re-mi lyrics when `rederive`, inside a mark change of
  // the track unless `dynamicsOnly`.
  void EditMarks(bool dynamicsOnly, bool rederive, const std::function<void()>& edit);
  // The score's track of a mark type; null for other types.
  EventTrack* TrackOfMark(const juce::Identifier& type);
  // The undoable change from the voice in use to `voice`; a refused voice brings the previous one back.
  bool LoadNextVoice(const juce::ValueTree& voice);
  // Starts the check of the voice record's files, after stopping the check of the previous voice.
  void StartVoiceHashCheck(const juce::File& voice, const juce::File& library, const juce::String& voiceHash,
                           const juce::String& libraryHash, bool checkLibrary);
  // The check's notices, on the message thread.
  void VoiceHashCheckStartedOnMessageThread();
  void VoiceHashCheckCompletedOnMessageThread(bool ok);
  // Normalises the voice's style ratios into the engine, or lists the engine's own in the record.
  void SettleStyleRatios();
  // Sends the track's global values the engine does not have; takes the engine's for those the track lacks.
  void SettleGlobalParameters();
  // Copies the song into an engine score (its lyrics only, or with written and kept phonemes), its rests running
  // on to at least `leastEnd`, and analyses it.
  bool AnalyseSong(bool lyricOnly, dwsinger2::DWAnalyzedScore& analysed, int leastEnd);
  // Analyses the lyrics alone, to the end the song was last sung to, into the notes' "DefaultPhoneme".
  bool WriteDefaultPhonemes();
  // The clock just past the last drawn curve value, or of the latest boundary the user moved off its default,
  // when later; -1 for none.
  int LastEditedClock() const;
  // The clock just past the last drawn curve value; -1 for none.
  int LastDrawnClock() const;
  // Sings the song again, to LastEditedClock, with the user's moved boundaries carried over; the curves follow.
  bool SingAgainWithTiming();
  // Runs `sing` (the song to the engine, then its timing and curves carried over), and once more when the song had
  // been sung on to boundaries the user moved that the change did not carry (those of notes that went), so that
  // the song's end follows the edits as they are after the change.
  bool SingToTheCarriedEdits(const std::function<bool()>& sing);
  // Hands the stored curve of FRAME_PARAM_ATTRIBUTE_TABLE row `row` (every row for -1) to the engine, in one update;
  // with `onlyChanged` only those whose frames differ from the ones the engine is known to have.
  bool PushStoredCurves(int row, bool onlyChanged);
  // Samples of the whole song at the engine's rate; 0 without a song end.
  std::uint64_t ExpectedSampleCount();
  // ExpectedSampleCount from the song end known now, stale or not: asks nothing of the engine.
  std::uint64_t KnownSampleCount() const;
  // The end of a render, on the message thread: keeps a complete freeze for playback, drops any other.
  void FinishRender(unsigned long status, std::int64_t received);
  // Opens the freeze WAV for playback, read ahead from the play position, and records its digest and the track
  // state; false, with a breadcrumb, when it cannot be read.
  bool MapFreezeFile();
  // The WAV directly in the freeze folder with digest `hash` that the track is to be frozen on, held for it: its own
  // file when that still has the audio, else the first such file no track of this process holds, else a new copy
  // of one another track holds. Each track thus plays and deletes only its own file. None when no file has the
  // digest.
  juce::File HoldSavedFreezeFile(const juce::String& hash);
  // The stored curve of a public parameter id; null for any other id.
  std::vector<double>* StoredCurve(size_t kind);
  // Steps of a collective-selection change: notes cut at the range bounds or removed; marks inside the ranges
  // removed (dynamics, key, then tempo unless kept), a track's first mark always kept; the clip's timing over
  // `timing` (the timing in force on entry); its curves over `curves`, short gaps bridged.
  void CutNotes(const std::vector<juce::Range<int>>& ranges, const juce::String& failure);
  void RemoveMarks(const std::vector<juce::Range<int>>& ranges, bool keepTempo, const juce::String& failure);
  void WriteClipTiming(const juce::ValueTree& clip, std::vector<double>& timing);
  static void WriteClipCurves(const juce::ValueTree& clip,
                              std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()>& curves);

  std::vector<std::string> phoneme_sequence_;
  // Edits open around the engine (TrackEdit), whether the song they sang still needs its lyrics-only analysis, and
  // the end it was sung to. Message thread.
  int open_edits_ = 0;
  bool default_phonemes_due_ = false;
  int default_phonemes_end_ = -1;
  std::vector<double> default_elapsed_time_;
  std::vector<double> elapsed_time_;
  // One value per coarse tick, rows of FRAME_PARAM_ATTRIBUTE_TABLE, as far as the user drew: reads give
  // "nothing drawn" past a curve's end, and a curve nothing was drawn on may be empty.
  std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()> frame_parameter_changes_;
  // Per row, the frames the engine last took (or found no stream for) since its song, timing or voice last changed,
  // where known. Message thread.
  std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()> sent_curves_;
  std::array<bool, FRAME_PARAM_ATTRIBUTE_TABLE.size()> sent_curves_known_{};
  juce::UndoManager own_undo_manager_;
  juce::UndoManager* undo_manager_;
  bool refused_step_ = false;  // an undo or redo step the engine refused; message thread
  juce::String refused_edit_;   // the failure of the last refused edit not yet taken; message thread
  int sung_drawn_end_ = -1;     // LastDrawnClock when the engine's song was last written; message thread
  juce::ValueTree voice_information_;
  juce::ValueTree global_parameters_;
  Score score_;
  dwsinger2::DWNeuralVoice neural_voice_;
  dwsinger2::DWVoiceSet hmm_voice_set_;  // the voice when its file is an HMM voice file, else empty
  bool sings_hmm_voice_ = false;         // whether the voice last loaded is hmm_voice_set_; message thread
  dwsinger2::DWSinger singer_;
  dwsinger2::DWAnalyzer analyzer_;
  std::atomic<std::uint64_t> sampling_frequency_{48000};
  PublishedAtomic<bool> is_analyzer_valid_{*this, false};
  SingerConstants::VoiceLanguageID voice_language_id_ = SingerConstants::JAPANESE;
  PublishedAtomic<bool> is_checking_voice_hash_{*this, false};
  std::unique_ptr<VoiceHashCheckThread> voice_hash_check_thread_;
  juce::CriticalSection synthesis_lock_;
  PublishedAtomic<double> end_time_{*this, 0.0};
  PublishedAtomic<bool> is_end_time_valid_{*this, false};
  PublishedAtomic<int> freeze_state_{*this, 0};  // 0 none, 1 freezing, 2 frozen
  PublishedAtomic<bool> is_rendering_to_file_{*this, false};
  std::atomic<std::int64_t> synthesized_sample_count_{0};
  // Whether the last poll found each problem the blocks met. Message thread only.
  AudioThreadBlockRenderer::Problems block_problems_reported_{};
  std::unique_ptr<juce::TemporaryFile> render_file_;
  juce::String freeze_file_path_;
  juce::String freeze_file_hash_;
  // The freeze WAV, read ahead for the blocks by a worker; the published state holds it too. Set and read off the
  // audio thread, under freeze_reader_lock_.
  std::shared_ptr<ReadAheadSampleFeed> freeze_reader_;
  mutable juce::SpinLock freeze_reader_lock_;
  juce::ValueTree state_at_freeze_;
  // The blocks' song end off real time: the engine's, waited for.
  class BlockSongEnd : public AudioThreadBlockRenderer::OfflineSongEnd {
   public:
    explicit BlockSongEnd(DWSingerWrapper& wrapper) : wrapper_(wrapper) {}
    bool RefreshSongEnd(std::uint64_t& samples) noexcept override;

   private:
    DWSingerWrapper& wrapper_;
  };
  // Replaced whole by PublishPlayableState; read by the blocks.
  PlayableStateExchange playable_states_;
  BlockSongEnd offline_song_end_{*this};
  AudioThreadBlockRenderer block_renderer_;
  // The block renderer's play position and analysis of the host's audio, by their names in the track.
  std::atomic<int>& play_position_ = block_renderer_.PlayPosition();
  AdaptiveMelCepstralAnalysis& excitation_analysis_ = block_renderer_.ExcitationAnalysis();
  std::unique_ptr<AdaptiveMelCepstralAnalysis::Buffer>& excitation_analysis_buffer_ =
      block_renderer_.ExcitationAnalysisBuffer();
  std::vector<double>& excitation_cepstrum_ = block_renderer_.ExcitationCepstrum();
  juce::String last_error_;
  juce::ValueTree pending_parameter_changes_;
  std::unique_ptr<SentryWrapper>& crash_reporter_;
  juce::Identifier config_tag_;
  double vocoder_log_f0_shift_ = 0.0;
  juce::Uuid instance_id_;
  juce::SharedResourcePointer<AllSelectedVoicesMap> selected_voices_;

 private:
  // The undo actions take the wrapper's state back and forth.
  friend class DurationParameterSave;
  friend class DurationParameterChange;
  friend class FrameParameterChange;
  friend class FrameParameterSave;
  friend class GlobalInterpolationRatioChange;
  friend class GlobalParameterChange;
  friend class VoiceChange;
  friend class ParameterSaveActionBeforeScoreChange;
  friend class ParameterSaveActionAfterScoreChange;
  friend class ParameterChangeActionBeforeProjectLoad;
  friend class ParameterChangeActionAfterProjectLoad;
  friend class ParameterChangeActionBeforeQPXLoad;
  friend class ParameterChangeActionAfterQPXLoad;

  // Passes the engine's render callbacks to the wrapper's own operations without a virtual call: a render that
  // runs on while a derived track is being destroyed never reads the object's changing type.
  class RenderNotifier : public dwsinger2::IDWNotifier {
   public:
    explicit RenderNotifier(DWSingerWrapper& wrapper) : wrapper_(wrapper) {}
    void Begin() override { wrapper_.DWSingerWrapper::Begin(); }
    unsigned long Synthesized(const std::vector<double>& block) override {
      return wrapper_.DWSingerWrapper::Synthesized(block);
    }
    void End(unsigned long status) override { wrapper_.DWSingerWrapper::End(status); }

   private:
    DWSingerWrapper& wrapper_;
  };
  RenderNotifier render_notifier_{*this};
  std::atomic<TrackChangeListener*> track_{nullptr};

  JUCE_DECLARE_WEAK_REFERENCEABLE(DWSingerWrapper)
};

// Finds the phonemes of `note` ("Phoneme", split at ",") as a run inside [first, last); on success `first` and
// `last` bound the run. Notes of the first measure never match.
bool FindPhonemeOfNote(const Score& score, const juce::ValueTree& note, std::vector<std::string>::iterator& first,
                       std::vector<std::string>::iterator& last);
// Where the phonemes of note `noteIndex` lie in `phonemes`, searching past the runs of the notes before it.
bool GetPhonemeIndex(const Score& score, int noteIndex, const std::vector<std::string>& phonemes, int& index,
                     int& count);

// The process's record of the freeze WAV files it wrote, so that the last track to close deletes those and no
// file of another running process.
namespace WrittenFreezeFiles {
void Add(const juce::File& file);
// Deletes every "*.wav" file of `folder` that this process wrote and whose name does not begin with the saved
// prefix.
void DeleteUnsaved(const juce::File& folder);
}  // namespace WrittenFreezeFiles

// Takes one step of `history` back, or forward with `redo`; false when there was none or the step was refused. A
// refused step is taken the other way again, so that it stays where it stood and the song as it was.
// `takeRefused` answers, and forgets, whether a track's engine refused a step since its last call.
bool TakeUndoStep(juce::UndoManager& history, bool redo, const std::function<bool()>& takeRefused);
// Whether the history step `name` loads or imports a voice, a song, a track or a file rather than edits: a host holds
// its tracks back for it as for the load itself, where an edit's step lets them sing on.
bool IsLoadStep(const juce::String& name);
// The freeze files that tracks of this process are frozen on, so that no two tracks share one: a track plays,
// renames and deletes only the file it holds.
namespace HeldFreezeFiles {
// True, and `file` held from now on, when no track held it.
bool Hold(const juce::File& file);
void Release(const juce::File& file);
}  // namespace HeldFreezeFiles

// MD5 of a whole file as 32 lower-case hex digits; 32 zeros when the file cannot be read.
juce::String VoiceFileDigest(const juce::File& file);
