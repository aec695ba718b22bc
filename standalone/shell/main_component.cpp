/*
 * Builds the main window's panels around one audio controller, opens the audio device and keeps
 * the display in step with the project and the transport. The constructor registers this component
 * as a listener of the controller, its graph, its undo history, the download manager and the
 * device; the destructor removes these before it destroys the controller. A change message saves
 * the shown editor's view state, switches to the selected track's editor and repaints. A timer
 * polls the play position, which goes to the control panel and the timeline. Callbacks that may
 * run late test a SafePointer before touching the component.
 */
#include "standalone/shell/main_component.h"

#include <algorithm>
#include <utility>

#include "app/services/application_version.h"
#include "app/services/config.h"
#include "app/services/message_thread_check.h"
#include "app/services/replace_file_contents.h"
#include "standalone/arrangement/editor_panel.h"
#include "standalone/arrangement/singer_editor.h"
#include "standalone/arrangement/track_panel.h"
#include "app/document/host_tags.h"
#include "standalone/shell/main_component_setup.h"
#include "standalone/shell/preference_component.h"
#include "standalone/shell/timeline_follow.h"

namespace {

constexpr int INITIAL_WIDTH = 960;
constexpr int INITIAL_HEIGHT = 720;
constexpr int CONTROL_PANEL_HEIGHT = 40;
constexpr int BACKGROUND_COLOUR_ID = 19;
// FileLogger cuts an existing log down to about this size, 131072 bytes, when it opens it; the log
// can still grow past it during a run.
constexpr int LOG_MAX_INITIAL_BYTES = 128 * 1024;
// Twice the 20 ms position poll, so the timeline's timer ticks about 25 times a second.
constexpr int PLAY_LINE_REPAINT_MS = 40;

VoiceDirInfo StandaloneVoiceFolders() {
  VoiceDirInfo folders;
  folders.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
  folders.song_vocoder_dir = DEFAULT_SONG_VOCODER_DIR().getFullPathName();
  return folders;
}

}  // namespace

// Members are initialised in the order the class declares them, so api_client_ must stay declared
// before download_manager_, which dereferences it here.
MainComponent::MainComponent(juce::ApplicationCommandManager& commandManager, bool createInitialTracks,
                             bool openAudioDevice)
    : command_manager_(commandManager),
      last_command_time_(juce::Time::currentTimeMillis()),
      last_editor_state_("LastEditorState"),
      voice_catalogue_(StandaloneVoiceFolders()),
      api_client_(MakeZelbrookApiClient(Config::GetInstance())),
      download_manager_(*api_client_, DEFAULT_SONG_VOICE_DIR()) {
  voice_catalogue_.Clear();
  recent_files_.setMaxNumberOfItems(MAX_RECENT_FILES);

  const Config& config = Config::GetInstance();
  // With reports off, the log setting is not even read: no log file is made and crash_reporter_
  // stays null.
  if (config.GetSendingReport()) {
    std::unique_ptr<juce::FileLogger> log;
    if (config.GetGeneratingLogFile()) {
      // A folder that cannot be made leaves the logger writing nowhere; crash reports still start.
      const juce::File folder = HostLogFolder();
      folder.createDirectory();
      log = std::make_unique<juce::FileLogger>(folder.getChildFile("log.txt"), "App Start", LOG_MAX_INITIAL_BYTES);
    }
    crash_reporter_ = StartSentryWrapper(juce::String(HOST_APPLICATION_NAME) + "@" + APPLICATION_VERSION,
                                         std::move(log));
  }

  // Made before the panels, because the control panel and the track panel are built on it.
  audio_controller_ = std::make_unique<AudioController>(command_manager_, crash_reporter_, voice_catalogue_, this);
  audio_controller_->AddPlayControlListener(this);
  startTimer(PLAY_POSITION_TIMER, PLAY_POSITION_POLL_MS);
  audio_controller_->GetGraph().addChangeListener(this);
  audio_controller_->GetUndoManager().addChangeListener(this);
  audio_controller_->addChangeListener(this);
  download_manager_.AddListener(this);
  deviceManager.addChangeListener(this);

  look_and_feel_.LoadInterfaceTypeface();
  juce::LookAndFeel::setDefaultLookAndFeel(&look_and_feel_);
  // Must come before the menu texts below: TRANS translates at the moment it is called, and the
  // menu stores the result.
  ChangeLanguage(config.GetDisplayLanguage());

  const juce::Component::SafePointer<MainComponent> self(this);
  app_menu_.addItem(TRANS("About Arvelle"), Action(&MainComponent::ShowVersionInformation));
  app_menu_.addSeparator();
  // A lambda rather than a member pointer, because a pointer to ShowPreference would lose its
  // default tab argument.
  app_menu_.addItem(TRANS("Preference"), Action([](MainComponent& main) { main.ShowPreference(); }));

  control_panel_ = std::make_unique<arvelle::ControlPanel>(*audio_controller_, command_manager_);
  addAndMakeVisible(*control_panel_);
  track_panel_ = std::make_unique<TrackPanel>(*audio_controller_, *audio_controller_, voice_catalogue_,
                                              download_manager_, command_manager_, *message_boxes_);
  addAndMakeVisible(*track_panel_);
  editor_panel_ = std::make_unique<EditorPanel>();
  addAndMakeVisible(*editor_panel_);
  SingerEditor::InstallEditorFactory();

  // A track about to be erased takes its editor with it; the editor's view state stays for the next one.
  audio_controller_->on_removing_track_node_ = [self](juce::AudioProcessorGraph::Node::Ptr node) {
    if (self == nullptr || self->editor_panel_ == nullptr) return;
    EditorPanel& panel = *self->editor_panel_;
    // A null node matches a panel without an editor. Erasing one track while another's editor is
    // shown therefore leaves that editor alone.
    const bool shown = node != nullptr ? panel.GetNode() == node.get() : panel.GetEditor() == nullptr;
    if (!shown) return;
    // Saved first, since the editor that holds the view state is taken away two steps later.
    self->SaveShownEditorState();
    bool changed = false;
    panel.SetEditor(nullptr, changed);
  };

  status_bar_ = std::make_unique<StatusBar>();
  addAndMakeVisible(*status_bar_);
  addAndMakeVisible(layout_bar_);
  // The values are minimum, maximum and preferred size; negative ones are fractions of the total.
  // In 600 pixels the track panel prefers 150 and may take up to 594. Items 0, 1 and 2 are the
  // track panel, the bar and the editor panel, in the order resized() passes them.
  layout_.setItemLayout(0, 44, -0.99, -0.25);
  layout_.setItemLayout(1, 3, 3, 3);
  layout_.setItemLayout(2, 400, -0.99, 540);

  if (openAudioDevice) {
    const std::unique_ptr<juce::XmlElement> saved = ReadDeviceSettings(DeviceSettingsFile());
    // No inputs and two outputs; without saved settings JUCE opens the default device. Audio
    // callbacks can start from here on, so the controller must already exist.
    setAudioChannels(0, 2, saved.get());
    // Installed just when a device was asked for, so a headless run gets no question about a
    // missing output from here.
    audio_controller_->can_start_playing_ = [self] { return self == nullptr || self->CanStartPlaying(); };
    if (deviceManager.getCurrentAudioDevice() == nullptr) {
      SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, TRANS("No audio output is open."));
    }
  }

  voice_catalogue_.FillFromSongVoiceDir();
  if (createInitialTracks) audio_controller_->CreateInitialTrack();
  track_panel_->UpdateTrackInfo(false);

  // Triggers resized(), so it comes after the panels and the layout rules.
  setSize(INITIAL_WIDTH, INITIAL_HEIGHT);
  // Taken after the initial tracks are created, so that the snapshot includes them.
  project_tree_ = CreateProjectInformation();
  last_saved_time_ = 0;
  project_path_.clear();
  CheckForUpdate(true);
  recent_files_.restoreFromString(config.GetRecentFiles());
}

MainComponent::~MainComponent() {
  // A running export stops before anything it renders goes.
  export_job_.reset();
  Config& config = Config::GetInstance();
  // One path per line, which restoreFromString reads back at the next start.
  config.SetRecentFiles(recent_files_.getAllFilenames().joinIntoString("\n"));
  bool changed = false;
  editor_panel_->SetEditor(nullptr, changed);
  if (open_dialog_window_ != nullptr) open_dialog_window_->exitModalState(0);

  stopTimer(FAST_FORWARD_TIMER);
  stopTimer(REWIND_TIMER);
  stopTimer(PLAY_POSITION_TIMER);

  // From here no notification can reach this component while its panels are being taken apart.
  download_manager_.RemoveListener(this);
  audio_controller_->RemovePlayControlListener(this);
  audio_controller_->GetGraph().removeChangeListener(this);
  audio_controller_->GetUndoManager().removeChangeListener(this);
  audio_controller_->removeChangeListener(this);
  deviceManager.removeChangeListener(this);

  // JUCE returns null when the device was never changed from its defaults; the settings file then
  // stays as it is.
  if (const std::unique_ptr<juce::XmlElement> chosen = deviceManager.createStateXml()) {
    // Whole or not at all: a full disk keeps the earlier device settings.
    const juce::String text = chosen->toString();
    // The byte count leaves out the terminating zero, so the file holds just the XML text.
    WriteFileThroughTemporary(DeviceSettingsFile(), juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
  }
  // Stops the audio callbacks. It must precede the controller's reset, because the audio thread
  // calls into the controller.
  shutdownAudio();

  crash_reporter_.reset();
  // The panels read the controller, the catalogue and the download manager to the end, so they go first.
  audio_controller_->on_removing_track_node_ = nullptr;
  // These resets fix the order by hand: the panels are declared before the controller, so implicit
  // destruction would take them after it.
  control_panel_.reset();
  track_panel_.reset();
  editor_panel_.reset();
  status_bar_.reset();
  // voice_catalogue_ is declared after the controller and would otherwise be destroyed before it,
  // although the controller was built on it.
  audio_controller_.reset();
  // look_and_feel_ ends with this object, so JUCE's global default must stop pointing to it.
  juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

void MainComponent::ChangeLanguage(const juce::String& code) {
  InstallTranslations(code);
}

void MainComponent::UpdateTitleBarText() {
  // Null until the component sits inside a window; there is no title to set before that.
  auto* window = findParentComponentOfClass<juce::DocumentWindow>();
  if (window == nullptr) return;
  // Parentheses mark a project without a file, so a saved file that is itself called "New Project"
  // shows without them. A file song with unsaved edits gives "*song - " and the program's name.
  const juce::String project = project_path_.isEmpty() ? "(" + ProjectName() + ")" : ProjectName();
  // A leading "*" while the project holds edits its file does not, as desktop editors mark them.
  const juce::String unsaved = audio_controller_ != nullptr && !IsUnchangedSinceSaved() ? "*" : "";
  window->setName(unsaved + project + " - " + HOST_APPLICATION_NAME);
}

juce::String MainComponent::ProjectName() const {
  if (project_path_.isEmpty()) return "New Project";
  return juce::File(project_path_).getFileNameWithoutExtension();
}

// JUCE calls this when the look and feel changes. Language and colour mode are read from the
// configuration here, so new values must be stored there before the change is sent.
void MainComponent::lookAndFeelChanged() {
  const Config& config = Config::GetInstance();
  ChangeLanguage(config.GetDisplayLanguage());
  look_and_feel_.ChangeColourTheme(config.GetColorMode() == 0);
}

void MainComponent::paint(juce::Graphics& g) {
  juce::LookAndFeel& lookAndFeel = getLookAndFeel();
  // findColour asserts on a colour nobody has set, so the id is tested first and black stands in.
  g.fillAll(lookAndFeel.isColourSpecified(BACKGROUND_COLOUR_ID) ? lookAndFeel.findColour(BACKGROUND_COLOUR_ID)
                                                                : juce::Colours::black);
}

void MainComponent::resized() {
  juce::Rectangle<int> area = getLocalBounds();
  // Each panel takes at most what is left: in a window 30 pixels high the control panel gets 30
  // and the rest nothing.
  if (control_panel_ != nullptr) control_panel_->setBounds(area.removeFromTop(std::min(area.getHeight(), CONTROL_PANEL_HEIGHT)));
  if (status_bar_ != nullptr) {
    status_bar_->setBounds(area.removeFromBottom(std::min(area.getHeight(), StatusBar::PreferredHeight())));
  }
  // The order must match the item numbers given to layout_. JUCE accepts null entries, so a panel
  // not built yet does no harm.
  juce::Component* items[] = {track_panel_.get(), &layout_bar_, editor_panel_.get()};
  layout_.layOutComponents(items, 3, area.getX(), area.getY(), area.getWidth(), area.getHeight(), true, true);
}

void MainComponent::handleCommandMessage(int id) {
  if (id != AudioController::TRACK_UNLOCKED_MESSAGE) return;
  if (track_panel_ != nullptr) track_panel_->UpdateTrackInfo(false);
  SendMessageToStatusBar(StatusBar::MESSAGE_INFORMATION, TRANS("Track was unlocked."));
}

void MainComponent::prepareToPlay(int samplesPerBlockExpected, double sampleRate) {
  if (audio_controller_ != nullptr) audio_controller_->PrepareToPlay(samplesPerBlockExpected, sampleRate);
}

// Also runs from shutdownAudio() in the destructor, while the controller is still alive.
void MainComponent::releaseResources() {
  if (audio_controller_ != nullptr) audio_controller_->GetGraph().releaseResources();
}

void MainComponent::getNextAudioBlock(const juce::AudioSourceChannelInfo& info) {
  // The device's buffer can hold leftover samples, so it is silenced first; every path that
  // renders nothing then plays silence. This runs on the audio thread and must not block.
  info.clearActiveBufferRegion();
  // During an export the export thread renders the graph; the device plays silence meanwhile.
  if (audio_controller_ != nullptr && !audio_controller_->GetGraph().isNonRealtime()) {
    audio_controller_->ProcessBlock(info);
  }
}

void MainComponent::PlayPositionChanged(double seconds) {
  // A position reported on another thread is dropped rather than shown.
  if (!RequireMessageThread("MainComponent::PlayPositionChanged")) return;
  ShowPlayPosition(seconds);
}

void MainComponent::LoopStateChanged(bool looping) {
  if (control_panel_ == nullptr) return;
  juce::Component::SafePointer<MainComponent> self(this);
  juce::MessageManager::callAsync([self, looping] {
    if (self == nullptr || self->control_panel_ == nullptr) return;
    // The button only mirrors the transport here; a notification would act like a click and could
    // send the command back.
    self->control_panel_->loop_button_->setToggleState(looping, juce::dontSendNotification);
  });
}

void MainComponent::PlayStateChanged(bool playing) {
  if (control_panel_ == nullptr) return;
  juce::Component::SafePointer<MainComponent> self(this);
  juce::MessageManager::callAsync([self, playing] {
    if (self == nullptr || self->control_panel_ == nullptr) return;
    self->control_panel_->play_button_->setToggleState(playing, juce::dontSendNotification);
    // Stop is lit exactly when play is not.
    self->control_panel_->stop_button_->setToggleState(!playing, juce::dontSendNotification);
  });
}

bool MainComponent::CanStartPlaying() {
  JUCE_ASSERT_MESSAGE_THREAD
  if (deviceManager.getCurrentAudioDevice() != nullptr) return true;
  const juce::Component::SafePointer<MainComponent> self(this);
  // The box does not wait: the method returns false at once and this start is refused. Answering
  // Yes (1) opens the audio tab but does not start playback afterwards.
  message_boxes_->AskYesNo(HOST_APPLICATION_NAME,
                           TRANS("No audio output is open.") + "\n" + TRANS("Open the audio settings?"), this,
                           [self](int answer) {
                             if (self != nullptr && answer == 1) self->ShowPreference(arvelle::PreferenceComponent::AUDIO_TAB);
                           });
  return false;
}

// Accepts a lambda or a pointer to a member function without arguments, since std::function calls
// both with the component.
std::function<void()> MainComponent::Action(std::function<void(MainComponent&)> act) {
  const juce::Component::SafePointer<MainComponent> self(this);
  return [self, act = std::move(act)] {
    if (self != nullptr) act(*self.getComponent());
  };
}

void MainComponent::SendMessageToStatusBar(StatusBar::MessageType type, const juce::String& text) {
  if (status_bar_ != nullptr) status_bar_->SetMessage(type, text);
}

// JUCE may merge several changes into one message, so the current state is read afresh instead of
// assuming one edit per call.
void MainComponent::changeListenerCallback(juce::ChangeBroadcaster* source) {
  // Must precede FollowSelectedTrack(), which may replace the editor and hands this state to the
  // new one.
  SaveShownEditorState();
  FollowSelectedTrack();
  if (track_panel_ != nullptr && audio_controller_ != nullptr) {
    // The title's "*" depends on the undo history, so it is refreshed when that changes.
    if (source == &audio_controller_->GetUndoManager()) UpdateTitleBarText();
    // A device change matches neither branch and ends with just the repaint.
    if (source == &audio_controller_->GetGraph() || source == &audio_controller_->GetUndoManager()) {
      track_panel_->UpdateTrackInfo(true);
    } else if (source == audio_controller_.get()) {
      track_panel_->UpdateTrackInfo(false);
    }
  }
  repaint();
}

void MainComponent::timerCallback(int id) {
  if (audio_controller_ == nullptr) return;
  switch (id) {
    case FAST_FORWARD_TIMER:
    case REWIND_TIMER: Wind(id); break;
    case INSTALLER_DOWNLOAD_TIMER: PollInstallerDownload(); break;
    case PLAY_POSITION_TIMER: audio_controller_->PollPlayPosition(); break;
    default: break;
  }
}

void MainComponent::VoiceDownloadCompleted() {
  if (download_manager_.HasLastFinishedVoiceFailed()) {
    SendMessageToStatusBar(StatusBar::MESSAGE_ERROR,
                           TRANS("Failed to download voice : ") + download_manager_.GetLastFinishedVoiceText());
  } else {
    SendMessageToStatusBar(StatusBar::MESSAGE_INFORMATION,
                           TRANS("Voice downloaded : ") + download_manager_.GetLastFinishedVoiceText());
  }
  // An open menu keeps the items it was built with, so it is closed, after a failure too; one
  // opened later can show the new state.
  juce::PopupMenu::dismissAllActiveMenus();
}

void MainComponent::ImageDownloadCompleted() { juce::PopupMenu::dismissAllActiveMenus(); }

void MainComponent::SaveShownEditorState() {
  if (editor_panel_ == nullptr) return;
  // An empty panel or another kind of editor gives null here, and the last saved state stays.
  if (auto* editor = dynamic_cast<SingerEditor*>(editor_panel_->GetEditor())) {
    editor->AddStateInformation(last_editor_state_);
  }
}

void MainComponent::ForgetEditorView() {
  // The tree itself and its type remain. Without a "SongEditor" child, FollowSelectedTrack() loads
  // nothing into the next editor. The null undo manager keeps this out of the undo history.
  last_editor_state_.removeAllChildren(nullptr);
  last_editor_state_.removeAllProperties(nullptr);
}

void MainComponent::SelectATrackIfNone() {
  int first = -1;
  for (int i = 0; i < audio_controller_->GetNumTracks(); ++i) {
    ITrackControl::TrackInfo info;
    if (!audio_controller_->GetTrackInfo(i, info)) continue;
    // Any selected track, even an audio one, ends the search without a change. With none selected,
    // audio, singer, singer gives track 1.
    if (info.selected) return;
    if (first < 0 && info.type != ITrackControl::AUDIO) first = i;
  }
  if (first < 0) return;
  audio_controller_->SetSelected(first, true);
  FollowSelectedTrack();
}

void MainComponent::FollowSelectedTrack() {
  if (editor_panel_ == nullptr || audio_controller_ == nullptr) return;
  juce::AudioProcessorGraph::Node::Ptr target;
  for (int i = 0; i < audio_controller_->GetNumTracks(); ++i) {
    ITrackControl::TrackInfo info;
    if (!audio_controller_->GetTrackInfo(i, info) || !info.selected) continue;
    if (info.type != ITrackControl::AUDIO) target = audio_controller_->GetTrackNode(i);
    // The first selected track decides alone: if it is an audio track, target stays null and the
    // panel is emptied, even when a singer track further down is selected too.
    break;
  }
  bool changed = false;
  editor_panel_->SetEditor(target, changed);
  // An editor that was already shown keeps its own view; the state is loaded only into a newly
  // shown one.
  if (!changed || !last_editor_state_.getChildWithName("SongEditor").isValid()) return;
  if (auto* editor = dynamic_cast<SingerEditor*>(editor_panel_->GetEditor())) {
    if (SingerPanelController* controller = editor->GetController()) controller->LoadStateInformation(last_editor_state_);
  }
}

void MainComponent::ShowPlayPosition(double seconds) {
  if (control_panel_ == nullptr || track_panel_ == nullptr || audio_controller_ == nullptr) return;
  control_panel_->UpdateTime(seconds);
  EventDisplayArea& timeline = track_panel_->GetEventDisplayArea();
  timeline.SetPlayPosition(seconds);
  // The view is centred only while playing, with auto-scroll needed and its mode not 0.
  const bool centre =
      timeline.NeedsAutoScroll() && audio_controller_->IsPlaying() && timeline.GetAutoScrollMode() != 0;
  FollowPlayPosition(timeline.GetScrollBar(), seconds, centre);
  // startTimer on a running timer restarts its countdown. With a position every 20 ms, a 40 ms
  // timer restarted each time would never fire.
  if (!timeline.isTimerRunning()) timeline.startTimer(PLAY_LINE_REPAINT_MS);
}

void MainComponent::PollInstallerDownload() { Updates().PollDownload(); }
