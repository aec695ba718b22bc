/*
 * Builds the program's window around a MainComponent at start, keeps the command manager wired to
 * both, and takes everything down again at shutdown. The first token of a command line is the
 * project to open, whether it comes from this start through initialise or from a later one through
 * hand_over_, whose lines arrive on the message thread. Quit requests and later starts both go
 * through the main component's ConfirmToExecute, so nothing replaces or ends the open project
 * before the user has agreed. GetMainComponent gives null until initialise has stored the window,
 * and both paths allow for that.
 */
#include "standalone/shell/host_app_application.h"

#include <utility>

#include "app/editor/key_mapping_file.h"
#include "app/services/application_version.h"
#include "app/services/config.h"
#include "app/document/host_tags.h"

namespace {

constexpr int MIN_WINDOW_SIZE = 720;
constexpr int MAX_WINDOW_SIZE = 32768;

// `path` as a file: relative paths are taken from the working folder.
juce::File FileOf(const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile(path); }

}  // namespace

HostAppApplication::HostAppApplication() : HostAppApplication(Environment{true, nullptr, HandOverSocketFile()}) {}

HostAppApplication::HostAppApplication(Environment environment) : environment_(std::move(environment)) {}

HostAppApplication::~HostAppApplication() = default;

// Tokens keep their quotes when split, so they are taken off here: "/a/my song.x" b gives a first
// token of 14 characters, and substring(1, 13) leaves /a/my song.x. A lone quote mark gives an
// empty path.
juce::String HostAppApplication::ExtractFilePath(const juce::String& commandLine) {
  if (commandLine.isEmpty()) return {};
  juce::StringArray tokens;
  tokens.addTokens(commandLine, " ", "\"");
  if (tokens.isEmpty()) return {};
  juce::String path = tokens[0];
  if (path.isNotEmpty() && path.startsWithChar('"') && path.endsWithChar('"')) {
    path = path.length() >= 2 ? path.substring(1, path.length() - 1) : juce::String();
  }
  return path;
}

const juce::String HostAppApplication::getApplicationName() { return HOST_APPLICATION_NAME; }

const juce::String HostAppApplication::getApplicationVersion() { return APPLICATION_VERSION; }

// JUCE's own lock is one for the whole machine, which would keep every other user's start out; the program's
// entry keeps one instance per user instead (InstanceLock).
bool HostAppApplication::moreThanOneInstanceAllowed() { return true; }

void HostAppApplication::initialise(const juce::String& commandLine) {
  if (environment_.on_desktop) splash_ = new juce::SplashScreen("Welcome to Arvelle!", MakeSplashImage(), true);
  const juce::String path = ExtractFilePath(commandLine);
  command_manager_.registerAllCommandsForTarget(this);

  auto window = std::make_unique<MainWindow>(getApplicationName(), command_manager_, environment_.on_desktop);
  window->addKeyListener(command_manager_.getKeyMappings());
  command_manager_.setFirstCommandTarget(window.get());
  command_manager_.registerAllCommandsForTarget(window.get());
  window->setApplicationCommandManagerToWatch(&command_manager_);
  window->setUsingNativeTitleBar(true);

  // No path and the path of an existing file both give true; a name that is no file, such as a
  // folder or a missing one, gives false.
  const bool createInitialTracks = path.isEmpty() || FileOf(path).existsAsFile();
  // The window owns the component from here on and takes its size from it.
  window->setContentOwned(new MainComponent(command_manager_, createInitialTracks, environment_.on_desktop), true);
  if (auto* component = dynamic_cast<MainComponent*>(window->getContentComponent())) {
    component->LoadProjectFile(path);
    component->UpdateTitleBarText();
  }

  window->setResizable(true, true);
  // Placing on a screen needs one: off the desktop the window keeps its content's size.
  if (environment_.on_desktop) window->centreWithSize(window->getWidth(), window->getHeight());
  window->setResizeLimits(MIN_WINDOW_SIZE, MIN_WINDOW_SIZE, MAX_WINDOW_SIZE, MAX_WINDOW_SIZE);
  window->setVisible(true);
  window->setMenuBar(window.get());

  const juce::String windowState = Config::GetInstance().GetWindowState();
  if (environment_.on_desktop && windowState.isNotEmpty()) {
    // On X11 the first restore is where the window learns its frame, and JUCE then takes the frame off the saved
    // size once too often; the second restore starts with the frame known and gives the saved bounds exactly.
    window->restoreWindowStateFromString(windowState);
    window->restoreWindowStateFromString(windowState);
  }
  // Until this line GetMainComponent returns null, so a quit request would end the program without
  // asking.
  main_window_ = std::move(window);
  main_window_->menuItemsChanged();

  // The splash deletes itself once the event loop runs, so splash_ must not be used after this.
  if (splash_ != nullptr) splash_->deleteAfterDelay(juce::RelativeTime(), false);

  juce::KeyPressMappingSet& mappings = *command_manager_.getKeyMappings();
  RestoreKeyMappings(mappings, DEFAULT_HOST_USER_DIR().getChildFile(STANDALONE_KEYMAP_FILE_NAME));
  // The window starts to listen after the stored mappings have been restored, so that it hears
  // later changes rather than the restore.
  mappings.addChangeListener(main_window_.get());

  if (environment_.hand_over_socket != juce::File()) {
    hand_over_ = std::make_unique<HandOverListener>(
        environment_.hand_over_socket, [this](const juce::String& line) { anotherInstanceStarted(line); });
  }
}

// The order matters. Dropping the listener first clears its callback, so a line already posted
// cannot reach a window that is being deleted. The window holds a pointer to the command manager's
// key mappings; the manager is a member and outlives it.
void HostAppApplication::shutdown() {
  hand_over_.reset();
  command_manager_.clearCommands();
  main_window_.reset();
}

void HostAppApplication::anotherInstanceStarted(const juce::String& commandLine) {
  const juce::String path = ExtractFilePath(commandLine);
  MainComponent* component = GetMainComponent();
  if (path.isEmpty() || component == nullptr) return;
  // The open project's changes are settled first: Cancel keeps it open and ignores the request.
  const juce::Component::SafePointer<MainComponent> target(component);
  // The answer may come after the window has gone, hence the SafePointer instead of a plain one.
  component->ConfirmToExecute([target, path](bool proceed) {
    if (proceed && target != nullptr) target->LoadProjectFile(path);
  });
}

void HostAppApplication::systemRequestedQuit() {
  MainComponent* component = GetMainComponent();
  // Without a main component there is no project to ask about.
  if (component == nullptr) {
    Quit();
    return;
  }
  component->ConfirmToExecute([this](bool proceed) {
    if (proceed) Quit();
  });
}

void HostAppApplication::Quit() {
  // What decides is whether `quit` is set, not on_desktop; the default constructor leaves it null
  // and so stops the event loop.
  if (environment_.quit) {
    environment_.quit();
  } else {
    quit();
  }
}

MainComponent* HostAppApplication::GetMainComponent() const {
  return main_window_ != nullptr ? dynamic_cast<MainComponent*>(main_window_->getContentComponent()) : nullptr;
}

juce::Image MakeSplashImage() {
  constexpr int WIDTH = 882;
  constexpr int HEIGHT = 256;
  juce::Image image(juce::Image::ARGB, WIDTH, HEIGHT, true);
  juce::Graphics g(image);
  // The card is 870 x 244 at (6, 6); the margin and the corners stay transparent because the image
  // starts cleared. The name is centred in y 6 to 190, the line below it in y 126 to 250.
  const juce::Rectangle<float> card = juce::Rectangle<float>(0.0f, 0.0f, WIDTH, HEIGHT).reduced(6.0f);
  g.setGradientFill(juce::ColourGradient(juce::Colour(0xff20263a), card.getTopLeft(), juce::Colour(0xff3b2f5c),
                                         card.getBottomRight(), false));
  g.fillRoundedRectangle(card, 18.0f);
  g.setColour(juce::Colours::white);
  g.setFont(juce::Font(72.0f, juce::Font::bold));
  g.drawText(HOST_APPLICATION_NAME, card.withTrimmedBottom(60.0f), juce::Justification::centred);
  g.setColour(juce::Colours::white.withAlpha(0.7f));
  g.setFont(juce::Font(20.0f));
  g.drawText(juce::String("Singing voice editor  ") + APPLICATION_VERSION, card.withTrimmedTop(120.0f),
             juce::Justification::centred);
  return image;
}
