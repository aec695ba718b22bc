/*
 * Exercises the small editor widgets directly: tests set values, sizes and states, hand synthetic
 * mouse events to mouseUp, then read back bounds, text or single pixels of an image made by
 * PaintedImage. Tests that paint or look up theme colours first create a LookAndFeel_DW and attach
 * it to the widget. They detach it again before the scope ends, since a JUCE look-and-feel must
 * not be destroyed while a component still uses it. Pixel positions are chosen from the size set
 * in the same test, so changing a size means choosing new positions too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/editor/loading_spinner_component.h"
#include "app/editor/look_and_feel_dw.h"
#include "app/editor/scale_bar.h"
#include "app/editor/solo_mute_button.h"
#include "app/editor/system_info_component.h"
#include "app/editor/track_sliders.h"
#include "app/editor/tri_state_popup_menu_component.h"
#include "app/editor_foundation/tri_state_toggle_button.h"
#include "app/editor/version_info_content.h"
#include "tests/app/editor/painted_image.h"

namespace {

// The value is scaled to percent and rounded with ties going to the even number: 0.005 gives 0.5,
// which becomes 0 and reads "C", while 0.015 gives 1.5, which becomes 2 and reads "R2". The side
// letter therefore depends on the rounded percent, because 0.004 is right of centre but still
// reads "C".
TEST(PanSlider, TextsRoundToWholePercentHalfToEven) {
  PanSlider slider;
  const std::pair<double, const char*> cases[] = {
      {-0.5, "L50"}, {0.004, "C"}, {0.005, "C"}, {0.015, "R2"}, {1.0, "R100"}, {-1.0, "L100"}, {0.0, "C"}};
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(slider.getTextFromValue(value), text);
  }
}

// Fills: the pan slider from the centre toward the thumb on either side, the volume slider from the left.
TEST(TrackSliders, FillRunsFromTheirOriginToTheThumb) {
  // Declared before the sliders so that it outlives them; locals are destroyed in reverse order.
  LookAndFeel_DW lf;
  PanSlider pan;
  VolumeSlider volume;
  // The casts give both entries one type, which the braced list needs to be deduced.
  for (juce::Slider* slider : {static_cast<juce::Slider*>(&pan), static_cast<juce::Slider*>(&volume)}) {
    slider->setLookAndFeel(&lf);
    slider->setSliderStyle(juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // Both sliders get the same symmetric range, so 0.0 sits in the middle of the track and the
    // pixel columns in the cases below can be compared.
    slider->setRange(-1.0, 1.0, 0.01);
    slider->setSize(220, 30);
  }
  const int y = 15;
  // The stretch of track without a fill must show exactly this colour; the filled stretch is only
  // required to differ from it.
  const juce::Colour bar = lf.findColour(18);
  struct Case {
    const char* name;
    juce::Slider* slider;
    double value;
    int filled_x;
    int bare_x;
  };
  // With a width of 220 the centre is at x = 110. Pan at -0.5 fills from there leftward, so 90 is
  // filled and 140 bare; at 0.5 the two swap. The volume slider at 0.0 has its thumb at the
  // centre, so 30 is filled and 150 is bare.
  const Case cases[] = {
      {"pan left of centre", &pan, -0.5, 90, 140},
      {"pan right of centre", &pan, 0.5, 140, 90},
      {"volume from the left", &volume, 0.0, 30, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.slider->setValue(c.value, juce::dontSendNotification);
    const juce::Image image = PaintedImage(*c.slider, juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(c.bare_x, y), bar);
    EXPECT_NE(image.getPixelAt(c.filled_x, y), bar);
    // The thumb is drawn at a fractional position, so it is rounded to the pixel to sample. It
    // covers the track, hence a colour of its own at the same height.
    const int thumb = juce::roundToInt(TrackSliderPainting::ThumbPosition(*c.slider));
    EXPECT_EQ(image.getPixelAt(thumb, y), lf.findColour(0));
  }
  pan.setLookAndFeel(nullptr);
  volume.setLookAndFeel(nullptr);
}

// JUCE components start out invisible, which is why the spinner has a size but does not animate
// until setVisible(true).
TEST(LoadingSpinner, AnimatesOnlyWhileVisibleInItsCentredSquare) {
  LookAndFeel_DW lf;
  LoadingSpinnerComponent spinner;
  spinner.setLookAndFeel(&lf);
  spinner.setSize(288, 288);
  EXPECT_EQ(spinner.SpinnerBounds(), juce::Rectangle<int>(0, 0, 288, 288));
  EXPECT_FALSE(spinner.IsAnimating());
  spinner.setVisible(true);
  EXPECT_TRUE(spinner.IsAnimating());
  spinner.setVisible(false);
  EXPECT_FALSE(spinner.IsAnimating());

  // Veiled background everywhere, the animation in the text colour over it.
  const juce::Image image = PaintedImage(spinner);
  EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0x99);
  bool drawn = false;
  // Row 144 is the middle of the 288 px square. The veil alone leaves alpha at 0x99, so a pixel
  // with another alpha must come from the animation; the loop stops at the first one.
  for (int x = 0; x < 288 && !drawn; ++x) drawn = image.getPixelAt(x, 144).getAlpha() != 0x99;
  EXPECT_TRUE(drawn);

  // In a larger component the square keeps its 288 px and is centred: (600 - 288) / 2 = 156 and
  // (400 - 288) / 2 = 56.
  spinner.setSize(600, 400);
  EXPECT_EQ(spinner.SpinnerBounds(), juce::Rectangle<int>(156, 56, 288, 288));
  spinner.setLookAndFeel(nullptr);
}

// The count is read straight after mouseUp with no message loop run in between, so the listener
// has to be called synchronously; a posted change message would still leave it at 0.
TEST(TriStateToggleButton, ClickLeavesMixedForOffAndReportsOnce) {
  struct Listener : juce::ChangeListener {
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
  };
  // Pairs of state before and after a click. State 2 goes to 0 and not on to 1, so a mixed button
  // needs two clicks to become 1.
  const std::pair<int, int> transitions[] = {{0, 1}, {1, 0}, {2, 0}};
  for (const auto& [from, to] : transitions) {
    SCOPED_TRACE(from);
    TriStateToggleButton button;
    Listener listener;
    button.addChangeListener(&listener);
    button.state_ = from;
    button.mouseUp(MouseAt(button, {2.0f, 2.0f}));
    EXPECT_EQ(button.state_, to);
    EXPECT_EQ(listener.changes, 1);

    int clicks = 0;
    button.on_click_ = [&clicks] { ++clicks; };
    button.mouseUp(MouseAt(button, {2.0f, 2.0f}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(listener.changes, 1) << "the callback replaces the change message";
    // The listener is declared after the button and dies first, so it is removed while both still
    // exist.
    button.removeChangeListener(&listener);
  }
}

// 24 px high: a 16.5 px box from (4, 3.75); the mixed mark is a 6.5 px square 5 px inside it.
TEST(TriStateToggleButton, PaintsTickOrSquareInsideTheBox) {
  LookAndFeel_DW lf;
  TriStateToggleButton button;
  button.setLookAndFeel(&lf);
  button.setSize(150, 24);
  const juce::Colour tick = lf.findColour(juce::ToggleButton::tickColourId);
  const juce::Colour background(juce::Colours::black);
  button.state_ = 0;
  const juce::Image off = PaintedImage(button, background);
  // (12, 12) lies within the mark's area, which runs from x = 9 to 15.5, so it must stay empty in
  // state 0.
  EXPECT_EQ(off.getPixelAt(12, 12), background);
  EXPECT_NE(off.getPixelAt(4, 12), background) << "the outline";
  button.state_ = 2;
  const juce::Image mixed = PaintedImage(button, background);
  EXPECT_EQ(mixed.getPixelAt(12, 12), tick);
  // x = 7 is inside the box, which starts at 4, but left of the mark, which starts at 9.
  EXPECT_EQ(mixed.getPixelAt(7, 12), background);
  button.state_ = 1;
  const juce::Image on = PaintedImage(button, background);
  int tickPixels = 0;
  int differFromSquare = 0;
  // Pixels 5 to 19 stay within the box, which ends at x = 20.5 and y = 20.25.
  for (int y = 5; y < 20; ++y) {
    for (int x = 5; x < 20; ++x) {
      // The brightness threshold counts clearly lit pixels and leaves out faint antialiased edges
      // over the black background.
      tickPixels += on.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
      differFromSquare += on.getPixelAt(x, y) != mixed.getPixelAt(x, y) ? 1 : 0;
    }
  }
  EXPECT_GT(tickPixels, 10);
  EXPECT_GT(differFromSquare, 10) << "a tick, not the square";
  button.setLookAndFeel(nullptr);
}

// A handler that reads the state must see the new one before the item is chosen, so the order of
// the two calls matters as much as the calls themselves.
TEST(TriStatePopupMenuComponent, ReportsTheNewStateBeforeChoosingTheItem) {
  struct Row : TriStatePopupMenuComponent {
    using TriStatePopupMenuComponent::TriStatePopupMenuComponent;
    // Replaces the real triggering with a log entry, so the row can be clicked without an open
    // menu and the order can be compared with that of on_change_.
    void TriggerItem() override { log.push_back("trigger"); }
    std::vector<std::string> log;
  };
  const std::pair<TriStatePopupMenuComponent::State, TriStatePopupMenuComponent::State> transitions[] = {
      {TriStatePopupMenuComponent::kOff, TriStatePopupMenuComponent::kOn},
      {TriStatePopupMenuComponent::kOn, TriStatePopupMenuComponent::kOff},
      {TriStatePopupMenuComponent::kMixed, TriStatePopupMenuComponent::kOff},
  };
  for (const auto& [from, to] : transitions) {
    SCOPED_TRACE(from);
    Row row(from);
    row.on_change_ = [&row](TriStatePopupMenuComponent::State s) { row.log.push_back(std::to_string(s)); };
    row.mouseUp(MouseAt(row, {2.0f, 2.0f}));
    EXPECT_EQ(row.GetState(), to);
    EXPECT_EQ(row.log, (std::vector<std::string>{std::to_string(to), "trigger"}));
  }
}

TEST(SoloMuteButton, LightsAmberOrRedWhenOn) {
  LookAndFeel_DW lf;
  const std::pair<bool, juce::uint32> cases[] = {{true, 0xFFFFC000}, {false, 0xFFDA2A2A}};
  for (const auto& [solo, on] : cases) {
    SCOPED_TRACE(solo);
    SoloMuteButton button(solo);
    button.setLookAndFeel(&lf);
    button.setSize(30, 30);
    EXPECT_EQ(button.getName(), solo ? "solo button" : "mute button");
    EXPECT_EQ(button.findColour(juce::DrawableButton::backgroundOnColourId).getARGB(), on);
    EXPECT_NE(button.getNormalImage(), nullptr);
    // The icon is inset by 4.5 px on each side, 30 - 9 = 21. A 6 px button has no room for 9 px of
    // insets, so the area checked further down must be empty.
    EXPECT_EQ(button.getImageBounds(), juce::Rectangle<float>(4.5f, 4.5f, 21.0f, 21.0f));
    // The painted background has nine tenths of the saturation of the configured colour. Grey has
    // none to lose, so the factor only shows in the amber and red.
    const juce::Colour off = juce::Colour(0xFF505050).withMultipliedSaturation(0.9f);
    // x = 2 is left of the icon, which starts at 4.5, so the pixel shows background alone.
    EXPECT_EQ(PaintedImage(button).getPixelAt(2, 15), off);
    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(PaintedImage(button).getPixelAt(2, 15), juce::Colour(on).withMultipliedSaturation(0.9f));
    button.setSize(6, 6);
    EXPECT_TRUE(button.getImageBounds().isEmpty());
    button.setLookAndFeel(nullptr);
  }
}

TEST(ScaleBar, ThumbAtTheValueAndButtonsInTheTheme) {
  LookAndFeel_DW lf;
  ScaleBar bar;
  bar.setLookAndFeel(&lf);
  bar.setSliderStyle(juce::Slider::LinearHorizontal);
  bar.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
  bar.setRange(0.0, 1.0);
  bar.setValue(0.75, juce::dontSendNotification);
  bar.setSize(200, 20);
  const juce::Image image = PaintedImage(bar);
  const int thumb = juce::roundToInt(TrackSliderPainting::ThumbPosition(bar));
  EXPECT_EQ(image.getPixelAt(thumb, 3), lf.findColour(juce::Slider::thumbColourId));
  // Row 3 is crossed by the thumb but not by the line, which runs through the middle row, 10. A
  // default Colour is transparent, meaning nothing was painted there.
  EXPECT_EQ(image.getPixelAt(thumb - 20, 3), juce::Colour()) << "the line is thinner than the thumb";
  EXPECT_EQ(image.getPixelAt(thumb - 20, 10), lf.findColour(juce::Slider::backgroundColourId));
  bar.setLookAndFeel(nullptr);

  for (const bool plus : {true, false}) {
    ScaleBarButton button(plus);
    // Attached before the colour lookup, since a JUCE component without a colour of its own asks
    // its look-and-feel.
    button.setLookAndFeel(&lf);
    EXPECT_EQ(button.getName(), "");
    EXPECT_FALSE(button.getClickingTogglesState());
    EXPECT_NE(button.getNormalImage(), nullptr);
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), lf.findColour(16));
    button.setLookAndFeel(nullptr);
  }
}

// Stands in for the real machine query, so the report text does not depend on where the tests run.
MachineInformation FixedMachine() { return {"studio", "Test CPU 3000", 16384, "Linux", true}; }

TEST(SystemInfoComponent, ReportListsMachineAndApplicationLines) {
  struct Case {
    const char* name;
    juce::String plugin_type;
    juce::String host;
    int lines;
  };
  // The report has 13 lines; a plug-in type and a host each add one when not empty, giving 15 with
  // both and 14 with the host alone.
  const Case cases[] = {{"plug-in", "AU", "Logic", 15}, {"standalone", "", "", 13}, {"host only", "", "Live", 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemInfoComponent info(false, c.plugin_type, c.host, FixedMachine);
    const juce::String text = info.GetText();
    ASSERT_TRUE(text.endsWith("\r\n"));
    // The final line break is cut off first, because fromLines would otherwise add an empty entry
    // after it and the count would be one too high.
    juce::StringArray withEmpty = juce::StringArray::fromLines(text.dropLastCharacters(2));
    EXPECT_EQ(withEmpty.size(), c.lines);
    EXPECT_EQ(withEmpty[0], "## System Information ##");
    EXPECT_EQ(withEmpty[4], "CPU:        Test CPU 3000");
    EXPECT_EQ(withEmpty[5], "RAM:        16384 MB");
    EXPECT_EQ(withEmpty[6], "OS:         Linux");
    EXPECT_EQ(withEmpty[8], "AVX:        yes");
    // Counted from the end, since the optional lines come earlier and shift the absolute index.
    EXPECT_EQ(withEmpty[c.lines - 2], "Version:    1.12.2.1");
    EXPECT_EQ(withEmpty[c.lines - 1], "ARA:        no");
    EXPECT_EQ(text.contains("PluginType: AU\r\nHost:       Logic\r\n"), c.lines == 15);
  }
  EXPECT_TRUE(SystemInfoComponent::ComposeReport(FixedMachine(), true, "", "").contains("ARA:        yes\r\n"));
  // The real query can only be checked for plausibility, as its values differ between machines.
  const MachineInformation here = SystemInfoComponent::ReadMachineInformation();
  EXPECT_GT(here.memory_megabytes, 0);
  EXPECT_TRUE(here.operating_system.isNotEmpty());
}

TEST(SystemInfoComponent, TextAboveTheCopyButton) {
  SystemInfoComponent info(false, "", "", FixedMachine);
  info.setSize(500, 400);
  // The margin is 10 px and the button is 30 px high, so it starts at 400 - 10 - 30 = 360. The
  // editor ends at 350, which leaves a 10 px gap.
  EXPECT_EQ(info.GetCopyButton().getBounds(), juce::Rectangle<int>(10, 360, 480, 30));
  EXPECT_EQ(info.GetEditor().getBounds(), juce::Rectangle<int>(10, 10, 480, 340));
  EXPECT_EQ(info.GetCopyButton().getButtonText(), "Copy to clipboard");
  EXPECT_TRUE(info.GetEditor().isReadOnly());
  // Only 10 px remain between the margins. The button takes them all and the editor shrinks to
  // height 0, not below.
  info.setSize(100, 30);
  EXPECT_EQ(info.GetCopyButton().getBounds(), juce::Rectangle<int>(10, 10, 80, 10));
  EXPECT_EQ(info.GetEditor().getBounds(), juce::Rectangle<int>(10, 10, 80, 0));
}

TEST(VersionInfoContent, LaysOutLabelAndButtonAndIgnoresAMissingFolder) {
  for (const juce::String& folder : {juce::String(), juce::String("relative/docs"), juce::String("/no/such/dir")}) {
    SCOPED_TRACE(folder);
    VersionInfoContent content("Version 1.12.2.1", folder);
    content.setSize(300, 200);
    // A 5 px margin leaves 290 x 190; the button takes the lowest 20 px, starting at 175, and is
    // centred at (300 - 120) / 2 = 90. The label gets the remaining 170.
    EXPECT_EQ(content.GetLabel().getBounds(), juce::Rectangle<int>(5, 5, 290, 170));
    EXPECT_EQ(content.GetButton().getBounds(), juce::Rectangle<int>(90, 175, 120, 20));
    EXPECT_EQ(content.GetLabel().getText(), "Version 1.12.2.1");
    EXPECT_EQ(content.GetButton().getButtonText(), "Third Party Licensing");
    content.buttonClicked(&content.GetButton());  // nothing to reveal
  }
}

}  // namespace
