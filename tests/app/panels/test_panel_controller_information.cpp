// The information commands: web pages, the system report and the dialogs shown in the dialog panel.
#include <gtest/gtest.h>

#include "app/editor/system_info_component.h"
#include "app/editor/version_info_content.h"
#include "app/services/system_language.h"
#include "app/services/web_page.h"
#include "app/panels/dialog_base_panel.h"
#include "app/panels/preference_component.h"
#include "tests/app/editor/painted_image.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_snapshot.h"

namespace {

// Runs the information commands of a controller against fixed inputs and checks what comes out:
// the addresses handed to the page opener, the text of the report and the component held by the
// dialog panel. The fixture puts its own lambdas in place of the shared page opener and system
// language source, and MakeInformed replaces the pages, machine, plugin type and host on the
// controller. A test then calls a command and reads `opened_` or Shown(). The replaced sources and
// the display language outlive a test, so TearDown has to put them back.
const HelpPages kPages{"https://example.com/manual/", "https://example.com/terms/en.pdf",
                       "https://example.com/terms/ja.pdf"};

// The memory is in megabytes and reaches the report unconverted: 16384 prints as "16384 MB".
MachineInformation SixteenGigabytes() {
  MachineInformation machine;
  machine.device_name = "studio-mac";
  machine.cpu = "Test CPU @ 3.2GHz";
  machine.memory_megabytes = 16384;
  machine.operating_system = "Linux";
  machine.has_avx = true;
  return machine;
}

// Lines of `text`, each ended by CRLF.
int CountLines(const juce::String& text) {
  int lines = 0;
  // The search resumes two characters past a match, so a CRLF counts once: "a\r\nb\r\n" gives 2.
  // Text after the last CRLF is not counted, and empty text gives 0.
  for (int at = text.indexOf("\r\n"); at >= 0; at = text.indexOf(at + 2, "\r\n")) ++lines;
  return lines;
}

class PanelControllerInformation : public dwtest::PanelControllerTest {
 protected:
  void SetUp() override {
    PanelControllerTest::SetUp();
    // Records the address instead of opening a browser; toString(false) leaves out any query
    // parameters. The lambda captures `this`, so it must not stay installed once the fixture is
    // gone.
    previous_opener_ = SetWebPageOpener([this](const juce::URL& url) { opened_.add(url.toString(false)); });
    // The lambda reads the member at the time of the call, so a test can change the system
    // language after SetUp.
    previous_language_ = SetSystemUserLanguageSource([this] { return system_language_; });
    // Becomes an empty string when there is no configuration file or it has no such key.
    stored_language_ = Config::GetInstance().GetConfigFile().existsAsFile()
                           ? juce::JSON::parse(Config::GetInstance().GetConfigFile())["display_language"].toString()
                           : juce::String();
  }
  // Undoes SetUp in reverse order, with the base class last.
  void TearDown() override {
    Config::GetInstance().SetDisplayLanguage(stored_language_);
    SetSystemUserLanguageSource(previous_language_);
    SetWebPageOpener(previous_opener_);
    PanelControllerTest::TearDown();
  }

  // `machine_information_` receives the function itself, not its result. A test may overwrite
  // these members again before it calls a command. `araView` ends up in the last line of the
  // report.
  PanelController& MakeInformed(bool araView = false) {
    PanelController& controller = Make(araView);
    controller.help_pages_ = kPages;
    controller.machine_information_ = SixteenGigabytes;
    controller.plugin_type_ = "VST3";
    controller.host_name_ = "Studio Host";
    return controller;
  }

  juce::Component* Shown() { return controller_->dialog_panel_->Content(); }

  // The dialog panel covers the whole controller, above its other children, with `content` of `size`.
  void ExpectShownOverTheController(juce::Component* content, juce::Point<int> size) {
    DialogBasePanel& panel = *controller_->dialog_panel_;
    EXPECT_EQ(Shown(), content);
    // A null `content` would equal a null Shown() and pass the check above, so this stops the
    // helper before the pointer is used. It returns from the helper only; the calling test goes
    // on.
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getParentComponent(), &panel);
    EXPECT_EQ(juce::Point<int>(content->getWidth(), content->getHeight()), size);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isAlwaysOnTop());
    // A component's bounds are relative to its parent, so equality with the parent's local bounds
    // means full cover from the top left corner.
    EXPECT_EQ(panel.getBounds(), controller_->getLocalBounds());
    // JUCE paints children in index order, so the highest index lies in front.
    EXPECT_EQ(controller_->getIndexOfChildComponent(&panel), controller_->getNumChildComponents() - 1);
  }

  juce::StringArray opened_;
  juce::String system_language_ = "en";
  juce::String stored_language_;
  std::function<void(const juce::URL&)> previous_opener_;
  std::function<juce::String()> previous_language_;
};

// A setting wins over the system language, whatever its case, and an empty setting falls back to
// the system. Languages other than Japanese lead to the English page: "" with "fr" opens en.pdf.
TEST_F(PanelControllerInformation, TermsOfUseFollowTheDisplayLanguage) {
  struct Case {
    const char* name;
    const char* setting;
    const char* system;
    const char* expected;
  };
  const Case cases[] = {
      {"JA in capitals", "JA", "en", "https://example.com/terms/ja.pdf"},
      {"no setting, Japanese system", "", "ja", "https://example.com/terms/ja.pdf"},
      {"English over a Japanese system", "en", "ja", "https://example.com/terms/en.pdf"},
      {"no setting, French system", "", "fr", "https://example.com/terms/en.pdf"},
  };
  PanelController& controller = MakeInformed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::GetInstance().SetDisplayLanguage(c.setting);
    system_language_ = c.system;
    // Starting from an empty list, the comparison with a one-element array also proves that the
    // command opened exactly one page.
    opened_.clear();
    controller.OpenTermsOfUse();
    EXPECT_EQ(opened_, juce::StringArray(c.expected));
  }

  opened_.clear();
  controller.OpenManual();
  EXPECT_EQ(opened_, juce::StringArray("https://example.com/manual/"));

  // A build without the web site opens nothing.
  controller.help_pages_ = {};
  // Without this the manual's address from the step before would still be in the list.
  opened_.clear();
  controller.OpenManual();
  controller.OpenTermsOfUse();
  EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(PanelControllerInformation, SystemReportNamesThePluginTheHostAndTheMachine) {
  PanelController& controller = MakeInformed(true);
  controller.ShowSystemInformation();
  auto* report = dynamic_cast<SystemInfoComponent*>(Shown());
  ASSERT_NE(report, nullptr);
  ExpectShownOverTheController(report, {500, 400});

  const juce::StringArray expected{"## System Information ##",
                                   "",
                                   "[Machine Information]",
                                   "DeviceName: studio-mac",
                                   "CPU:        Test CPU @ 3.2GHz",
                                   "RAM:        16384 MB",
                                   "OS:         Linux",
                                   "64-bit:     yes",
                                   "AVX:        yes",
                                   "",
                                   "[App Information]",
                                   "PluginType: VST3",
                                   "Host:       Studio Host",
                                   "Version:    1.12.2.1",
                                   "ARA:        yes"};
  // joinIntoString puts CRLF between the 15 lines only, so the one that ends the last line is
  // added here.
  EXPECT_EQ(report->GetText(), expected.joinIntoString("\r\n") + "\r\n");
}

TEST_F(PanelControllerInformation, SystemReportLeavesOutUnknownTypeAndHostAndEmptyCpu) {
  PanelController& controller = MakeInformed();
  controller.plugin_type_ = "";
  controller.host_name_ = "";
  controller.machine_information_ = [] {
    MachineInformation machine = SixteenGigabytes();
    machine.cpu = "";
    return machine;
  };
  controller.ShowSystemInformation();
  auto* report = dynamic_cast<SystemInfoComponent*>(Shown());
  ASSERT_NE(report, nullptr);
  const juce::String text = report->GetText();
  // The full report has 15 lines. The plugin type and host lines drop out, while the CPU line
  // stays although its value is empty: 15 - 2 = 13.
  EXPECT_EQ(CountLines(text), 13);
  // The padding after the label remains, so the line ends in spaces.
  EXPECT_TRUE(text.contains("\r\nCPU:        \r\n"));
  EXPECT_FALSE(text.contains("PluginType:"));
  EXPECT_FALSE(text.contains("Host:"));
  EXPECT_TRUE(text.endsWith("ARA:        no\r\n"));
}

TEST_F(PanelControllerInformation, DialogsReplaceEachOtherInTheDialogPanel) {
  PanelController& controller = MakeInformed();
  controller.ShowVersionInformation();
  auto* version = dynamic_cast<VersionInfoContent*>(Shown());
  ASSERT_NE(version, nullptr);
  ExpectShownOverTheController(version, {300, 200});
  EXPECT_EQ(version->GetLabel().getText(),
            "Arvelle Song Editor Version 1.12.2.1\nDuskwell Singer Software\nCopyright (c) Duskwell. All rights "
            "reserved.");

  // A SafePointer turns null when its component is deleted. The raw `version` would dangle after
  // the next command and must not be used there.
  const juce::Component::SafePointer<juce::Component> previous(version);
  controller.ShowPreference();
  EXPECT_EQ(previous, nullptr) << "the panel deletes the dialog it replaces";
  auto* preferences = dynamic_cast<cantorel::PreferenceComponent*>(Shown());
  ASSERT_NE(preferences, nullptr);
  ExpectShownOverTheController(preferences, {640, 430});

  // Closing hides the panel; the next dialog shows it again.
  dwtest::Click(controller.dialog_panel_->CloseButton());
  EXPECT_FALSE(controller.dialog_panel_->isVisible());
  controller.ShowSystemInformation();
  // The size tells the report from the preferences shown before: 500 by 400 against 640 by 430.
  ExpectShownOverTheController(Shown(), {500, 400});
}

TEST_F(PanelControllerInformation, DialogsRenderIntoSnapshots) {
  PanelController& controller = MakeInformed(true);
  // Pointers to members let both dialogs run through the same checks; the name serves as snapshot
  // file and trace.
  const std::pair<void (PanelController::*)(), const char*> dialogs[] = {
      {&PanelController::ShowSystemInformation, "plugin_system_information.png"},
      {&PanelController::ShowVersionInformation, "plugin_version_information.png"}};
  for (const auto& [show, name] : dialogs) {
    SCOPED_TRACE(name);
    (controller.*show)();
    const juce::Image image = PaintedImage(*controller.dialog_panel_, juce::Colours::darkgrey);
    const juce::Image written = dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), name);
    ASSERT_TRUE(written.isValid());
    // The content sits in the middle of the editor, which is dimmed around it.
    EXPECT_EQ(written.getBounds(), controller.getLocalBounds());
    // The content's bounds are relative to the panel. They compare with the controller's because
    // the panel starts at the controller's origin.
    EXPECT_EQ(Shown()->getBounds().getCentre(), controller.getLocalBounds().getCentre());
    // This pixel is near the left edge, beside the centred content. It would still be the dark
    // grey given to PaintedImage if the panel painted nothing there.
    EXPECT_NE(image.getPixelAt(2, 300), juce::Colour(juce::Colours::darkgrey));
  }
}

}  // namespace
