#pragma once

// The standalone program's application object: it shows the splash while the main window is built, opens a
// project named on the command line, keeps the program to one instance and asks before quitting.

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/shell/instance_hand_over.h"
#include "standalone/shell/main_component.h"
#include "standalone/shell/main_window.h"

class HostAppApplication : public juce::JUCEApplication {
 public:
  // Where the program shows itself. On the desktop it shows the splash and the window on screen, opens the audio
  // device and quits by stopping the event loop. Off the desktop (headless runs) nothing reaches the screen, the
  // device stays closed and a quit is handed to `quit`.
  struct Environment {
    bool on_desktop = true;
    std::function<void()> quit;
    // Where later starts hand over their command lines; an empty file: nowhere.
    juce::File hand_over_socket;
  };

  // The program on the desktop, listening at HandOverSocketFile().
  HostAppApplication();
  explicit HostAppApplication(Environment environment);
  ~HostAppApplication() override;

  // The first token of `commandLine` (a quoted token loses its quotes); empty when there is none.
  static juce::String ExtractFilePath(const juce::String& commandLine);

  const juce::String getApplicationName() override;
  const juce::String getApplicationVersion() override;
  bool moreThanOneInstanceAllowed() override;
  // Builds the splash, the main window and its main component, opens a named project and restores the window's
  // placement and the user's key mappings.
  void initialise(const juce::String& commandLine) override;
  // Clears the commands and deletes the main window with everything it owns.
  void shutdown() override;
  // Opens the project a later start names, once the open project's changes are settled.
  void anotherInstanceStarted(const juce::String& commandLine) override;
  // Quits unless the user cancels saving the open project.
  void systemRequestedQuit() override;

  MainWindow* GetMainWindow() const { return main_window_.get(); }
  // The main window's content; null before initialise and after shutdown.
  MainComponent* GetMainComponent() const;
  juce::ApplicationCommandManager& GetCommandManager() { return command_manager_; }

 private:
  // Stops the event loop, or tells the headless environment.
  void Quit();

  std::unique_ptr<MainWindow> main_window_;
  juce::SplashScreen* splash_ = nullptr;  // deletes itself
  juce::ApplicationCommandManager command_manager_;
  Environment environment_;
  std::unique_ptr<HandOverListener> hand_over_;
};

// The splash picture: 882 x 256 pixels with an alpha channel.
juce::Image MakeSplashImage();
