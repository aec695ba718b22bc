#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/midi_import_setting_component.h"
#include "app/editor/qpx_import_setting_component.h"
#include "app/services/message_boxes.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "standalone/arrangement/file_drag_highlight.h"
#include "app/editor/song_file_reading.h"
#include "standalone/arrangement/track_event_panel.h"

// The lane of a singer track: a miniature of the track's notes. A QPX project or template, a MIDI file, a
// MusicXML file or a track-data file, dropped on the lane or picked from its "Load File" menu, replaces the
// track's song after that kind's questions; problems go to the status bar. Message thread only.
class PluginEventPanel : public TrackEventPanel, public FileDragHighlight {
 public:
  // Menu item id of "Load File".
  static constexpr int kLoadFileItem = 1;

  PluginEventPanel(int trackIndex, ITrackControl& trackControl, bool trackSelected, double startTime,
                   double timeScaleRate, MessageBoxes& boxes);
  // Ends an open import dialog with Cancel; its completion then finds the lane gone.
  ~PluginEventPanel() override;

  juce::PopupMenu CreatePopupMenu() const;
  // Loads `file` by its extension; files of other kinds are ignored.
  void LoadFile(const juce::File& file);

  // The four loaders, each taking the file's full path.
  void LoadQPX(const juce::String& path);
  void LoadMidi(const juce::String& path);
  void LoadXml(const juce::String& path);
  void LoadDwsprj(const juce::String& path);

  QPXImportSettingComponent* GetQPXImportDialog() const { return qpx_import_dialog_.get(); }
  MidiImportSettingComponent* GetMidiImportDialog() const { return midi_import_dialog_.get(); }

  void mouseUp(const juce::MouseEvent& e) override;
  void paint(juce::Graphics& g) override;

  bool isInterestedInFileDrag(const juce::StringArray& files) override;
  void filesDropped(const juce::StringArray& files, int x, int y) override;

 private:
  void FinishQPX(int result);
  void FinishMidi(int result, const SongFileReading::MidiSong& song);
  // Asks whether the file's tempo, time signatures and keys come along; `load` receives keep-current.
  void AskKeepMarks(const juce::String& title, std::function<void(PluginEventPanel&, bool)> load);
  // Shows the dialog; its completion runs `finished` unless the lane is gone by then.
  void LaunchDialog(juce::DialogWindow::LaunchOptions& options, std::function<void(PluginEventPanel&, int)> finished);
  void ReportError(const juce::String& text);

  std::unique_ptr<juce::FileChooser> file_chooser_;
  juce::Component::SafePointer<juce::DialogWindow> dialog_window_;
  // Declared before the dialogs: the QPX dialog reads the manager it lists.
  std::unique_ptr<dwsynthesisdata::DWSynthesisDataManager> synthesis_data_manager_;
  std::unique_ptr<MidiImportSettingComponent> midi_import_dialog_;
  std::unique_ptr<QPXImportSettingComponent> qpx_import_dialog_;
  MessageBoxes& boxes_;
};
