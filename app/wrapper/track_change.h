#pragma once

// What a singer track hears of the changes its engine wrapper makes to what the engine sings.

// The track that plays a wrapper (DWSingerWrapper::SetTrackListener): it holds its playback back around each
// change and refreshes what it plays after it. Message thread, but for FreezeBegan, which the engine's worker
// calls as a render begins.
class TrackChangeListener {
 public:
  virtual ~TrackChangeListener() = default;
  // Around a change of the engine's input: a load, a voice, the rate, the excitation mode, a stop.
  virtual void BeginChange() = 0;
  virtual void EndChange() = 0;
  // Around an undoable edit of the song, its curves, its marks or its history. A track playing in real time may
  // sing on through an edit, whose blocks never wait for it; by default an edit is a change.
  virtual void BeginEdit() { BeginChange(); }
  virtual void EndEdit() { EndChange(); }
  // A voice was set into the engine.
  virtual void VoiceSet() {}
  // Inside a change or an edit, around a change of the tempo, time-signature or key marks, which the tracks of a
  // project share.
  virtual void BeginMarkChange() {}
  virtual void EndMarkChange() {}
  // A render of the whole song (a freeze or a file) begins on the engine's worker and ends on the message thread.
  virtual void FreezeBegan() {}
  virtual void FreezeEnded() {}
};

// One change of a wrapper for the scope of the object: the track hears its begin as the object is made and its
// end as the object goes, an exception included. Without a track (null) nothing is told.
class TrackChange {
 public:
  enum Kind { CHANGE, EDIT, MARKS };

  explicit TrackChange(TrackChangeListener* track, Kind kind = CHANGE) : track_(track), kind_(kind) {
    if (track_ == nullptr) return;
    if (kind_ == CHANGE) track_->BeginChange();
    if (kind_ == EDIT) track_->BeginEdit();
    if (kind_ == MARKS) track_->BeginMarkChange();
  }
  ~TrackChange() {
    if (track_ == nullptr) return;
    if (kind_ == CHANGE) track_->EndChange();
    if (kind_ == EDIT) track_->EndEdit();
    if (kind_ == MARKS) track_->EndMarkChange();
  }
  TrackChange(const TrackChange&) = delete;
  TrackChange& operator=(const TrackChange&) = delete;

 private:
  TrackChangeListener* const track_;
  const Kind kind_;
};
