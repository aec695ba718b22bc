#pragma once

// The project file: one value tree with root "DWSolution" holding the transport ("PlayControl"), the track list
// ("Tracks", each singer track with its state bytes, each audio track with its audio-file events) and the
// arrangement view's zoom and grid ("GUIStatus"), written and read with JUCE's binary value-tree stream.

#include <functional>
#include <memory>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

class AudioController;
class Score;

// Everything before the last slash of `projectPath`; empty for a new project.
juce::String ProjectFolderOf(const juce::String& projectPath);

// The open project as a fresh tree; changes nothing. Audio paths are relative to the folder of `projectPath`
// when it has one. Without a controller only the version and an empty "GUIStatus" are written. "GUIStatus"
// takes the zoom and grid ("ScaleX", "ScaleY", "GridMode") of `arrangementState`, the arrangement view's own
// state; an invalid tree (no view) leaves it empty. Message thread only; takes no lock a device block takes.
juce::ValueTree CreateProjectTree(AudioController* controller, const juce::String& projectPath,
                                  const juce::ValueTree& arrangementState);

// Applies a project tree to the controller, asking the user first where a file of a newer version is opened and
// where the singer tracks disagree about tempo, time signature or key. Message thread only; answers arrive
// asynchronously and are dropped once the loader is gone.
class ProjectStateLoader {
 public:
  // The dialogs and the view around the loader.
  class Host {
   public:
    virtual ~Host() = default;
    // A warning box with one "OK" button; `closed` runs once it has been closed.
    virtual void ShowNewerVersionWarning(const juce::String& text, std::function<void()> closed) = 0;
    // The merge dialog over the candidates' names and songs; `chosen` receives the 1-based row picked, or 0 for
    // Cancel.
    virtual void ChooseMarkTrack(const std::vector<juce::String>& names, std::vector<std::unique_ptr<Score>> scores,
                                 std::function<void(int row)> chosen) = 0;
    // After a load: the arrangement view's part of the tree, when the tree has one.
    virtual void LoadArrangementState(const juce::ValueTree& guiStatus) = 0;
    virtual void UpdateTitleBarText() = 0;
  };

  ProjectStateLoader(std::unique_ptr<AudioController>& controller, Host& host);
  ~ProjectStateLoader();

  // Loads `tree`, relative audio paths from the folder of `projectPath`. `done` (may be empty) hears whether the
  // project was loaded: false for a tree that is not a project, a missing controller or a cancelled merge
  // dialog, all of which leave the open project, its title and its undo history as they were.
  void Load(const juce::ValueTree& tree, const juce::String& projectPath, std::function<void(bool loaded)> done);

 private:
  struct Candidate {
    int child = 0;
    juce::String name;
    std::unique_ptr<Score> score;
  };

  void ChooseAndLoad(const juce::ValueTree& tree, const juce::String& projectPath,
                     std::function<void(bool loaded)> done);
  void Finish(const juce::ValueTree& tree, int markSourceIndex, const juce::String& projectPath,
              const std::function<void(bool loaded)>& done);
  std::vector<Candidate> SingerCandidates(const juce::ValueTree& tree) const;

  std::unique_ptr<AudioController>& controller_;
  Host& host_;
  JUCE_DECLARE_WEAK_REFERENCEABLE(ProjectStateLoader)
};
