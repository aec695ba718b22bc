#pragma once

#include <memory>
#include <string>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include "app/document/all_track_notes_map.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/score_loader.h"
#include "datalib/dw_singer_data.h"

// The document of one singer track: its engine wrapper, which also publishes the track's notes and tempo into
// the process's AllTrackNotesMap, where the other tracks' editors draw them. Message thread only.
class Singer : public DWSingerWrapper, public juce::ChangeListener {
 public:
  Singer(TempoTrack* tempoTrack, TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack,
         juce::UndoManager* undoManager, std::unique_ptr<SentryWrapper>& crashReporter,
         const juce::Identifier& configTag, TrackVariant variant = TrackVariant::STANDALONE);
  // Removes the track's entry from the map, telling its listeners.
  ~Singer() override;

  // A change message of the track's own score publishes the track; other broadcasters are ignored.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  // Stores an "OtherNotes" tree (copies of the note list, then of the tempo list) under the track's id,
  // replacing its earlier entry, then tells the map's listeners.
  void SetToNotesMap();

  // The song loaders. Each replaces the notes and dynamics marks, and the tempo marks unless `keepTempo` and the
  // time-signature and key marks unless `keepTimeAndKey`, as one undoable step between a pair of snapshot
  // actions; `newTransaction` names a transaction of its own, else the caller's holds the load. A plug-in track
  // always replaces the time-signature and key marks and always names its own transaction. Without an
  // analyser and a voice they change nothing and return false with last_error_ set. A song with a mark or note
  // the song refuses changes nothing either and returns false with last_error_ set; a refused action leaves a
  // problem breadcrumb.

  // Reads the first line of the first part of a MusicXML file (MusicXmlParts); notes without lyric get `defaultLyric`, or their
  // do-re-mi syllable (counted from the key's tonic with `keyAwareDoReMi`), unless they directly follow another
  // note. False, with the reader's reason and the path in last_error_ and nothing changed, when the file cannot
  // be read.
  bool LoadFromMusicXML(const std::string& path, bool keepTempo, bool keepTimeAndKey, bool keyAwareDoReMi,
                        const juce::String& defaultLyric, bool newTransaction);
  // As above, from one part or line that MusicXmlParts read.
  bool LoadFromMusicXML(const dwsinger2::DWScore& song, bool keepTempo, bool keepTimeAndKey, bool keyAwareDoReMi,
                        const juce::String& defaultLyric, bool newTransaction);
  // One song track of an imported project: its song, timing, curves, global values, style ratios and tuning
  // pitch. Values never set take their defaults.
  bool LoadFromQPX(const dwsynthesisdata::DWSingerData& data, bool keepTempo, bool keepTimeAndKey,
                   bool newTransaction);
  // Writes the track as a QPX project (`oneTrack` false) or a one-track QPXT template: the song, the user's
  // timing changes only (the rest left unset), the curves in 5 ms frames, the global values, style ratios and
  // tuning pitch. False, with a problem breadcrumb, when the record cannot be built or the file not written.
  bool SaveToQPX(const juce::String& path, bool oneTrack);
  // Notes from one MIDI track (`notes`), marks from the tempo and time-signature events, clocks from
  // `ticksPerQuarter`, on a grid of `quantize` ticks (0: none); every note gets `lyric`, or its do-re-mi
  // syllable when it is empty. A note still open when the next one begins ends there. False, with the song as it
  // was, for a track from which no note comes (marks or controllers only).
  bool LoadFromMIDI(const juce::MidiMessageSequence* notes, const juce::MidiMessageSequence& tempo,
                    const juce::MidiMessageSequence& timeSignature, short ticksPerQuarter, double quantize,
                    bool keepTempo, bool keepTimeAndKey, bool keyAwareDoReMi, const juce::String& lyric,
                    bool newTransaction);

  // The scratch score of host MIDI capture.
  ScoreLoader& GetScoreLoader() { return score_loader_; }
  // Merges the capture into the song as one undoable step "Transfer MIDI": tempo and time-signature marks
  // replace the song's over the captured span, quantised notes replace, repitch or join the song's notes
  // there. Without an analyser and a voice nothing is merged and last_error_ says so.
  void UpdateScoreFromScoreLoader();
  // Replaces every tempo mark of the song by `marks` (tempo marks, in Clock order) as one undoable step
  // "Change Mark", under the synthesis lock. A refused step or mark leaves a problem breadcrumb.
  void ReplaceTempoMarks(const std::vector<juce::ValueTree>& marks);
  // ReplaceTempoMarks unless the song's tempo marks equal `marks` already; false when nothing changed.
  bool FollowTempoMarks(const std::vector<juce::ValueTree>& marks);
  // The engine takes up the document again, as when a kept track's document comes back to a track: the notes are
  // published, the voice is set again with the tuning shift, and the song, its edited timing and its curves go to
  // the engine.
  void RestoreEngine();
  // The document gives up its engine, as a removed track's document that an undo step keeps: a render under way
  // ends, then its track leaves (SetTrackListener), the engine, voice and analyser are released, and the track
  // leaves the voices in use and the published notes.
  void ReleaseEngine();

 protected:
  // Fills a QPX track record (DWSingerData or a stand-in with the same setters); false, with the failed step's
  // breadcrumb, at the first refusal. Defined in singer_qpx_record.h.
  template <typename Record>
  bool FillSingerData(Record& record);
  // False, with a problem breadcrumb and last_error_ `text`, without an analyser and a voice.
  bool CanLoad(const juce::String& text);
  // The replay of `song` on the tracks of `read` (a Score of its own tracks): tempo marks unless `keepTempo`,
  // time-signature and key marks unless `keepTimeAndKey`, dynamics marks and notes. False when the replay
  // stopped at a refused item.
  static bool ReadSong(Score& read, const dwsinger2::DWScore& song, bool keepTempo, bool keepTimeAndKey);
  // Replaces the song of `target` by the one ReadSong read, the kept marks left as they are.
  static void TakeSong(Score& target, const Score& read, juce::UndoManager* um, bool keepTempo, bool keepTimeAndKey);
  // The quantised captured notes into the song: song notes they overlap go, song notes of the same span take
  // their pitch, song notes between them go.
  void MergeCapturedNotes();
  // Gives notes without lyric that do not directly follow another note `defaultLyric` or a do-re-mi syllable.
  void FillMissingLyrics(bool keyAwareDoReMi, const juce::String& defaultLyric);

  ScoreLoader score_loader_{score_};
  juce::SharedResourcePointer<AllTrackNotesMap> all_track_notes_map_;
};
