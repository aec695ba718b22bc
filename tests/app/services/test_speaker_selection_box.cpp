/*
 * Drives the speaker picker without a window: each fixture test builds a small catalogue and voice
 * folder on disk, makes a picker on them, then calls its methods and compares menus, painted
 * pixels and the call log. The picker under test and the recording control write to one shared
 * log, so a single joined string proves both which calls were made and in what order. Pictures are
 * written to the path where the picker looks for them, and a paint is what loads them. The plain
 * tests between them check picture names, picture paths and the layout of the speaker's name
 * without a picker.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "app/editor/look_and_feel_dw.h"
#include "app/editor_foundation/zelbrook_styles.h"
#include "app/services/speaker_item_component.h"
#include "app/services/speaker_picture.h"
#include "app/services/speaker_selection_box.h"
#include "app/services/voice_item_component.h"
#include "standalone/audio/plain_audio_processor.h"
#include "tests/app/services/recording_speaker_control.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Ann (singing) has four versions: 0.5 not installed, 1.0, 1.1 asking for 1.12.2, and 2.0 asking for 1.13. Bob
// talks; Cid sings without a picture address.
const char* const kCatalogue = R"([
  {"voices": {"speaker": {"name": "Ann"}, "type": {"id": 1}, "language": {"name": "Japanese"},
              "image": "https://pictures.example/img/a.png?v=2#top",
              "voicefiles": [{"name": "ann.dat", "version": "0.5"}, {"name": "ann.dat", "version": "1.0"},
                             {"name": "ann.dat", "version": "1.1", "active_after_this_version": "1.12.2"},
                             {"name": "ann.dat", "version": "2.0", "active_after_this_version": "1.13"}]}},
  {"voices": {"speaker": {"name": "Bob"}, "type": {"id": 2}, "image": "https://pictures.example/b.png",
              "voicefiles": [{"name": "bob.dat", "version": "1.0"}]}},
  {"voices": {"speaker": {"name": "Cid"}, "type": {"id": 1},
              "voicefiles": [{"name": "cid.dat", "version": "1.0"}]}}
])";

// Writes a one-colour RGB picture, making its folder first. A failed ASSERT here marks the test as
// failed but returns only from this helper, so the calling test runs on.
void WritePng(const juce::File& file, juce::Colour colour, int width, int height) {
  juce::Image image(juce::Image::RGB, width, height, false);
  image.clear(image.getBounds(), colour);
  ASSERT_TRUE(file.getParentDirectory().createDirectory());
  // A juce::FileOutputStream opens an existing file at its end, so without the delete a second
  // picture would be appended to the old bytes instead of replacing them.
  file.deleteFile();
  juce::FileOutputStream out(file);
  ASSERT_TRUE(out.openedOk());
  ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

// A picker that records where it would close menus and open its list, in the control's log.
class TestPicker : public SpeakerSelectionBox {
 public:
  // While the base constructor runs, virtual calls still go to the base class, so a CloseMenus
  // made during construction is not logged. Only calls on the finished picker reach the overrides
  // below.
  TestPicker(RecordingSpeakerControl& control, const juce::File& root, const std::vector<SpeakerInformation_V2>& list,
             const std::optional<VoiceInformation_V2>& selected)
      : SpeakerSelectionBox(control, 1, root, juce::Font(ZelbrookStyles::DEFAULT_LABEL_FONT, 16.0f, juce::Font::plain),
                            list, selected),
        control_(control) {}
  // Takes the place of the real list, so a click in a test leaves a "show" entry instead of
  // opening a popup menu.
  void ShowSpeakerList() override { control_.log.add("show"); }

 protected:
  // Writes to the same log as the control's own calls, which lets a test see that menus close
  // before a voice change is requested.
  void CloseMenus() override { control_.log.add("close"); }

 private:
  // Not owned. The fixture holds the control and the tests hold the pickers as locals, so a picker
  // is gone before the control is.
  RecordingSpeakerControl& control_;
};

// googletest builds a new fixture for each test, so the folder, the log and the control's settings
// start fresh. Within one test they are shared by all its pickers, which is why loops clear the
// log and set change_result on each round.
class PickerFixture : public testing::Test {
 protected:
  PickerFixture() {
    VoiceDirInfo dirs;
    dirs.song_voice_dir = root.getFullPathName();
    VoiceCatalogue catalogue(dirs);
    // The tests index the result by catalogue order: speakers[0] is Ann, speakers[1] is Bob and
    // speakers[2] is Cid. Reordering the JSON would break them.
    catalogue.Fill(juce::JSON::parse(kCatalogue));
    speakers = catalogue.speakers;
    // Leaves Ann's 0.5 out on purpose, and installs nothing for Bob or Cid, so that the tests have
    // versions that are listed but not on disk.
    for (const char* version : {"1.0", "1.1", "2.0"}) Install("ann.dat", version);
    // The colours that the painting tests expect are those of the theme chosen here.
    lf.ChangeColourTheme(true);
  }

  // Puts a voice file where the picker looks for an installed version: "ann.dat" with "1.0"
  // becomes root/ann/1.0/ann.dat. The content is a dummy word, since the tests need only the
  // file's presence. The fatal assertions live in this void method because googletest does not
  // allow them directly in a constructor.
  void Install(const juce::String& name, const juce::String& version) {
    const juce::File file =
        root.getChildFile(name.upToLastOccurrenceOf(".", false, false)).getChildFile(version).getChildFile(name);
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("voice"));
  }

  // Returns a reference into the fixture's speakers, valid as long as that list is not changed.
  const VoiceInformation_V2& AnnVersion(const char* version) const {
    for (const VoiceInformation_V2& voice : speakers[0].voices)
      if (voice.version == version) return voice;
    // A mistyped version ends the test with an exception rather than handing back some other
    // voice.
    throw std::logic_error("no such version");
  }

  // A null list means the fixture's own speakers; a test passes a pointer to use another list,
  // including an empty one.
  std::unique_ptr<TestPicker> MakePicker(std::optional<VoiceInformation_V2> selected,
                                         const std::vector<SpeakerInformation_V2>* list = nullptr) {
    auto picker = std::make_unique<TestPicker>(control, root, list != nullptr ? *list : speakers, selected);
    // The look and feel is a fixture member, so it outlives every picker that a test holds. It is
    // set after construction, so the picker's constructor has already run without it.
    picker->setLookAndFeel(&lf);
    return picker;
  }

  // Paints the picker into an image of its own, with no window or message loop. Besides giving
  // pixels to compare, this is how tests make the picker load its picture before they look at
  // HasCachedPicture.
  juce::Image Paint(SpeakerSelectionBox& picker, int width, int height) {
    picker.setSize(width, height);
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    // Magenta shows through wherever the picker paints nothing. It differs from the white, red and
    // orange that tests look for, and its brightness is 1, so it cannot be taken for the dark ink
    // of the name.
    g.fillAll(juce::Colours::magenta);
    picker.paintEntireComponent(g, true);
    return image;
  }

  // The picture lies beside Ann's version folders, not inside one, so all her versions share it.
  // Its name is the address's last segment with "?v=2#top" cut off.
  juce::File Picture() const { return root.getChildFile("ann").getChildFile("a.png"); }

  dwtest::TempDir temp;
  // Initialised from temp, so it has to stay declared after it.
  juce::File root{juce::String(temp.Path().string())};
  std::vector<SpeakerInformation_V2> speakers;
  RecordingSpeakerControl control;
  LookAndFeel_DW lf;
};

// Reads the top level of the menu only; the iterator does not enter submenus unless asked to.
// Versions are therefore read by passing the submenu itself.
std::vector<juce::String> Texts(const juce::PopupMenu& menu) {
  std::vector<juce::String> texts;
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) texts.push_back(it.getItem().text);
  return texts;
}

// The pointer refers to the item inside the menu, so the menu has to outlive it. The first match
// wins, and null means no item has that text.
const juce::PopupMenu::Item* FindItem(const juce::PopupMenu& menu, const juce::String& text) {
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    if (it.getItem().text == text) return &it.getItem();
  return nullptr;
}

// Walks the bounds of the first image, so both are expected to have the same size, as they do in
// the tests here.
bool SameImages(const juce::Image& a, const juce::Image& b) {
  for (int y = 0; y < a.getHeight(); ++y)
    for (int x = 0; x < a.getWidth(); ++x)
      if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
  return true;
}

TEST_F(PickerFixture, MenuListsTheTypesSpeakersWithVersionsLastToFirst) {
  WritePng(Picture(), juce::Colours::red, 20, 10);
  control.downloading_versions = {"0.5"};
  // The path is written in other letter case than the installed root/ann/1.0/ann.dat, yet version
  // 1.0 has to show as in use, so the comparison must ignore case.
  control.voices_in_use[juce::Uuid()] = root.getChildFile("ANN/1.0/Ann.DAT");
  auto picker = MakePicker(AnnVersion("1.0"));
  const juce::PopupMenu menu = picker->BuildSpeakerMenu();

  EXPECT_EQ(Texts(menu), (std::vector<juce::String>{"Ann", "Cid"}));
  const juce::PopupMenu::Item* ann = FindItem(menu, "Ann");
  const juce::PopupMenu::Item* cid = FindItem(menu, "Cid");
  // Fatal, because the checks that follow dereference these pointers.
  ASSERT_TRUE(ann != nullptr && cid != nullptr && ann->subMenu != nullptr);
  EXPECT_TRUE(ann->isTicked);
  EXPECT_FALSE(cid->isTicked);
  EXPECT_NE(ann->image, nullptr);
  EXPECT_EQ(cid->image, nullptr);
  EXPECT_NE(dynamic_cast<SpeakerItemComponent*>(ann->customComponent.get()), nullptr);
  // The catalogue lists the versions from 0.5 up to 2.0 and the submenu shows them in reverse, so
  // the last listed comes first.
  EXPECT_EQ(Texts(*ann->subMenu), (std::vector<juce::String>{"2.0", "1.1", "1.0", "0.5"}));

  // Usable and enabled are separate: usable speaks only of the editor version a voice asks for,
  // while enabled also needs the file on disk. So 2.0 is installed but not usable, 0.5 is usable
  // but not installed, and both are disabled.
  struct Case {
    const char* version;
    bool enabled, ticked, downloading, in_use, usable;
  };
  const Case cases[] = {
      {"2.0", false, false, false, false, false},  // installed, but asks for 1.13
      {"1.1", true, false, false, false, true},
      {"1.0", true, true, false, true, true},
      {"0.5", false, false, true, false, true},  // not installed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const juce::PopupMenu::Item* item = FindItem(*ann->subMenu, c.version);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isEnabled, c.enabled);
    EXPECT_EQ(item->isTicked, c.ticked);
    const auto* row = dynamic_cast<VoiceItemComponent*>(item->customComponent.get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->IsDownloading(), c.downloading);
    EXPECT_EQ(row->IsInUse(), c.in_use);
    EXPECT_EQ(row->IsUsable(), c.usable);
    EXPECT_TRUE(row->GetVoice().Equals(AnnVersion(c.version)));
  }
  // An empty list has to give an empty menu, with no placeholder entry.
  const std::vector<SpeakerInformation_V2> none;
  EXPECT_TRUE(Texts(MakePicker(std::nullopt, &none)->BuildSpeakerMenu()).empty());
}

TEST_F(PickerFixture, ChoosingAVersionClosesMenusFirstAndARefusalEmptiesThePicker) {
  WritePng(Picture(), juce::Colours::red, 20, 10);
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    auto picker = MakePicker(AnnVersion("1.0"));
    // Loads the picture first, so that the last check can tell a kept picture from a dropped one.
    Paint(*picker, 120, 60);
    ASSERT_TRUE(picker->HasCachedPicture());
    const juce::PopupMenu menu = picker->BuildSpeakerMenu();
    // Removes what construction and painting may have logged, leaving only the calls caused by the
    // choice.
    control.log.clear();
    control.change_result = accepted;
    // Runs the item's action directly, as picking it in an open menu would, without showing the
    // menu.
    FindItem(*FindItem(menu, "Ann")->subMenu, "1.1")->action();
    // The log is the same for both answers, since the control is asked in either case. Only what
    // the picker keeps afterwards differs: a refusal drops the old selection too, and does not
    // fall back to 1.0.
    EXPECT_EQ(control.log.joinIntoString("|"), "close|change ann.dat 1.1");
    EXPECT_EQ(picker->GetSelectedVoice().has_value(), accepted);
    EXPECT_EQ(picker->HasCachedPicture(), accepted);
  }
}

TEST(SpeakerPicture, NameIsTheLastPathSegmentWithoutQueryOrFragment) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://host/img/a.png", "a.png"}, {"https://host/img/a.png?v=2", "a.png"},
      {"https://host/a.png#x", "a.png"},   {"https://host/a.png?v=/b.png", "a.png"},
      {"a.png", "a.png"},                  {"https://host", ""},
      {"https://host/img/", ""},           {"", ""},
  };
  for (const auto& [address, name] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(GetSpeakerPictureName(address), name);
  }
}

TEST(SpeakerPicture, FileNeedsPlainStemAndName) {
  const juce::File root("/voices");
  // An empty expected path stands for no file at all, as the full path of a default juce::File is
  // empty. The stem names the folder under the root, so one that is empty, is ".." or holds a
  // slash of either kind must give no file.
  struct Case {
    const char* voice_name;
    const char* image;
    const char* expected;
  };
  const Case cases[] = {
      {"ann.dat", "https://h/a.png?v=2", "/voices/ann/a.png"},
      {"...dat", "https://h/a.png", ""},      // stem ".."
      {"a/b.dat", "https://h/a.png", ""},     // stem "a/b"
      {"a\\b.dat", "https://h/a.png", ""},
      {"ann.dat", "https://h/..", ""},
      {"ann.dat", "https://h/x/", ""},
      {".dat", "https://h/a.png", ""},        // empty stem
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voice_name + juce::String(" ") + c.image);
    SpeakerInformation_V2 speaker;
    speaker.image = c.image;
    VoiceInformation_V2 voice;
    voice.name = c.voice_name;
    speaker.voices = {voice};
    EXPECT_EQ(GetSpeakerPictureFile(root, speaker).getFullPathName(), c.expected);
  }
  // With no versions there is no voice name to derive the folder from.
  EXPECT_EQ(GetSpeakerPictureFile(root, SpeakerInformation_V2{}), juce::File());
}

TEST(SpeakerPicture, PlaceholderIsBuiltIn) {
  const juce::Image placeholder = MakeSpeakerPlaceholderImage();
  EXPECT_EQ(placeholder.getWidth(), 200);
  EXPECT_EQ(placeholder.getHeight(), 114);
}

TEST_F(PickerFixture, MissingPictureShowsThePlaceholderUntilTheFileArrives) {
  auto picker = MakePicker(AnnVersion("1.0"));
  // Missing, then a folder in its place: the placeholder, nothing cached.
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder);
    if (folder) {
      ASSERT_TRUE(Picture().createDirectory());
    }
    const juce::Image image = Paint(*picker, 120, 60);
    EXPECT_FALSE(picker->HasCachedPicture());
    // The panel behind the picture is white, so any other colour in the middle means that
    // something was drawn on it.
    EXPECT_NE(image.getPixelAt(60, 30), juce::Colours::white);
  }
  // The folder made in the second round occupies the picture's path and has to go before a file
  // can be written there.
  ASSERT_TRUE(Picture().deleteRecursively());
  // A damaged file (cut short, or a byte of its pixel data flipped): the placeholder, nothing cached.
  WritePng(Picture(), juce::Colours::red, 20, 10);
  juce::MemoryBlock png;
  ASSERT_TRUE(Picture().loadFileAsData(png));
  juce::MemoryBlock flipped = png;
  // A PNG ends with a 12-byte IEND chunk, and before it stands the 4-byte checksum of the
  // preceding chunk. Twenty bytes from the end is thus still inside that chunk's data, which then
  // no longer matches its checksum, although the file keeps its full length.
  flipped[png.getSize() - 20] = static_cast<char>(flipped[png.getSize() - 20] ^ 0xFF);
  for (const juce::MemoryBlock& damaged : {juce::MemoryBlock(png.getData(), png.getSize() / 2), flipped}) {
    ASSERT_TRUE(Picture().replaceWithData(damaged.getData(), damaged.getSize()));
    const juce::Image image = Paint(*picker, 120, 60);
    EXPECT_FALSE(picker->HasCachedPicture());
    EXPECT_NE(image.getPixelAt(60, 30), juce::Colours::white);
  }
  // The same picker has failed to load this path four times by now and must still pick up the
  // sound file, so a failure may not be remembered.
  WritePng(Picture(), juce::Colours::red, 20, 10);
  const juce::Image image = Paint(*picker, 120, 60);
  EXPECT_TRUE(picker->HasCachedPicture());
  EXPECT_EQ(image.getPixelAt(60, 30), juce::Colours::red);
}

// The name over a track header's picker (100 x 58, the name's area 69 x 50 in the 16 px label font) and over
// a compact one: every word shown whole, broken between words and shrunk as needed, inside the area; only a
// word that fits at no height ends in an ellipsis.
TEST(SpeakerName, IsShownWholeInsideItsArea) {
  struct Case {
    const char* name;
    float width;
    float height;
    bool whole;
  };
  const Case cases[] = {
      {"SLT singing (converted)", 69.0f, 50.0f, true}, {"SLT singing (HMM)", 69.0f, 50.0f, true},
      {"Ann", 69.0f, 50.0f, true},                     {"SLT singing (converted)", 40.0f, 27.0f, true},
      {"Supercalifragilisticexpialidocious", 30.0f, 12.0f, false},
  };
  const juce::Font font(ZelbrookStyles::DEFAULT_LABEL_FONT, 16.0f, juce::Font::plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The area starts away from the origin, so a layout that ignored its position would fail the
    // bounds check below.
    const juce::Rectangle<float> area(10.0f, 4.0f, c.width, c.height);
    juce::GlyphArrangement glyphs = ArrangeSpeakerName(font, c.name, area);
    // Gathers the characters that would be drawn, leaving out blanks because a line break may
    // swallow them. A lost word or an added ellipsis makes the text differ from the name without
    // its spaces.
    juce::String shown;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
      if (!glyphs.getGlyph(i).isWhitespace()) shown += juce::String::charToString(glyphs.getGlyph(i).getCharacter());
    EXPECT_EQ(shown == juce::String(c.name).removeCharacters(" "), c.whole) << shown;
    // Without any glyph the bounding box would be empty and the next check would say nothing.
    ASSERT_GT(glyphs.getNumGlyphs(), 0);
    // A count of -1 takes in every glyph from the first on. Half a pixel of slack is allowed for
    // edges that fall between pixels.
    const juce::Rectangle<float> bounds = glyphs.getBoundingBox(0, -1, true);
    EXPECT_TRUE(area.expanded(0.5f).contains(bounds)) << bounds.toString();
  }
}

// SVG pictures as drawing programs save them: a declaration, a generator's comment, the SVG 1.1 document type,
// names of the program's own, in any script. A document type declaring entities, or coordinates beyond what a
// picture can be drawn at, show the placeholder.
// A transform JUCE reads as a scale of zero ("scale(slate(1,1) ..."): painting the picture maps the clip bounds
// back through it, past what ints hold, so the picture is refused.
TEST(SpeakerPicture, APictureWhoseTransformCannotBeMappedBackIsRefused) {
  const juce::File file = juce::File(DW_TEST_DATA_DIR).getChildFile("pictures/scale_read_as_zero.svg");
  // Makes sure that a null result below comes from the picture's content and not from a missing
  // file.
  ASSERT_TRUE(file.existsAsFile());
  EXPECT_EQ(LoadSpeakerPicture(file), nullptr);
}

TEST_F(PickerFixture, SvgPicturesAsDrawingProgramsSaveThemAreDrawn) {
  const std::string doctype =
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
  // Covers the whole 20 x 10 view box, so the middle of a drawn picture is red whatever the rest
  // of the document holds.
  const std::string red = "<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" fill=\"#FF0000\"/>\n";
  struct Case {
    const char* name;
    std::string svg;
    bool drawn;
  };
  // The refused cases hold the same red rectangle as the drawn ones, so a picture that is only
  // partly accepted would show up as red. In the nested scales each factor of 1e6 fits an int, but
  // their product of 1e12 is far beyond the limit of about 2.1e9.
  const Case cases[] = {
      {"Inkscape",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
       "<!-- Created with Inkscape (http://www.inkscape.org/) -->\n\n" + doctype +
           "<svg xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:svg=\"http://www.w3.org/2000/svg\"\n"
           "   xmlns=\"http://www.w3.org/2000/svg\"\n"
           "   xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"\n"
           "   xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
           "   width=\"20\" height=\"10\" viewBox=\"0 0 20 10\" version=\"1.1\" id=\"svg8\"\n"
           "   inkscape:version=\"0.92.4 (5da689c313, 2019-01-14)\" sodipodi:docname=\"ann.svg\">\n"
           "  <sodipodi:namedview id=\"base\" pagecolor=\"#ffffff\" inkscape:zoom=\"8\"/>\n"
           "  <g inkscape:label=\"Layer 1\" inkscape:groupmode=\"layer\" id=\"layer1\">\n    " + red + "  </g>\n</svg>\n",
       true},
      {"Illustrator",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
       "<!-- Generator: Adobe Illustrator 24.0.0, SVG Export Plug-In . SVG Version: 6.00 Build 0)  -->\n" + doctype +
           "<svg version=\"1.1\" id=\"Layer_1\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" x=\"0px\" y=\"0px\"\n"
           "\t viewBox=\"0 0 20 10\" style=\"enable-background:new 0 0 20 10;\" xml:space=\"preserve\">\n" + red +
           "</svg>\n",
       true},
      {"byte-order mark", "\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\">" + red + "</svg>",
       true},
      {"names in Japanese",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:\xE4\xBD\x9C=\"urn:x-maker\" viewBox=\"0 0 20 10\">\n"
       "<\xE4\xBD\x9C:\xE4\xBD\x9C\xE8\x80\x85 \xE4\xBD\x9C:\xE5\x90\x8D=\"\xE3\x81\x82\"/>\n" + red + "</svg>",
       true},
      {"a document type declaring entities",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n <!ENTITY a \"aaaaaaaaaa\">\n <!ENTITY b \"&a;&a;&a;&a;&a;\">\n]>\n"
       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\"><text>&b;</text>" + red + "</svg>",
       false},
      {"coordinates of 1e36",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\">" + red +
           "<rect x=\"1e36\" y=\"-1e36\" width=\"1e36\" height=\"1e36\" fill=\"#00FF00\"/></svg>",
       false},
      {"scales that multiply beyond what ints hold",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\">" + red +
           "<g transform=\"scale(1e6)\"><g transform=\"scale(1e6)\"><rect width=\"20\" height=\"10\"/></g></g></svg>",
       false},
      {"an exponent of more digits than an int adds up",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\">" + red +
           "<rect x=\"0e99999999999\" width=\"1\" height=\"1\"/></svg>",
       false},
  };
  std::vector<SpeakerInformation_V2> list = speakers;
  list[0].image = "https://pictures.example/img/ann.svg";
  const juce::File picture = root.getChildFile("ann").getChildFile("ann.svg");
  auto picker = MakePicker(AnnVersion("1.0"), &list);
  // No file exists at this path yet, so this paint gives the placeholder that the refused pictures
  // are compared with.
  const juce::Image placeholder = Paint(*picker, 120, 60);
  ASSERT_FALSE(picker->HasCachedPicture());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(picture.replaceWithData(c.svg.data(), c.svg.size()));
    // Setting an equal voice would keep the cached picture, so the selection is emptied first.
    // Without this step, a case after a drawn one would be judged by the picture left from that
    // earlier case.
    picker->UpdateSelectedVoice(std::nullopt);
    picker->UpdateSelectedVoice(AnnVersion("1.0"));
    const juce::Image image = Paint(*picker, 120, 60);
    EXPECT_EQ(picker->HasCachedPicture(), c.drawn);
    if (c.drawn) {
      EXPECT_EQ(image.getPixelAt(60, 30), juce::Colours::red);
    } else {
      EXPECT_TRUE(SameImages(image, placeholder));
    }
  }
}

TEST_F(PickerFixture, SelectedLookFollowsTheBoxSize) {
  WritePng(Picture(), juce::Colours::red, 20, 10);
  auto picker = MakePicker(AnnVersion("1.1"));

  // 120 x 60: s = 8, panel (8, 4, 104, 52) on white, the picture in its middle.
  const juce::Image tall = Paint(*picker, 120, 60);
  // The panel covers x from 8 to 111 and y from 4 to 55. These two points lie one pixel inside
  // opposite corners, and the next two lie just outside its left and right edges.
  EXPECT_EQ(tall.getPixelAt(9, 5), juce::Colours::white);
  EXPECT_EQ(tall.getPixelAt(110, 54), juce::Colours::white);
  EXPECT_NE(tall.getPixelAt(7, 30), juce::Colours::white);
  EXPECT_NE(tall.getPixelAt(112, 30), juce::Colours::white);
  EXPECT_EQ(tall.getPixelAt(60, 30), juce::Colours::red);

  // The name's black glyphs start 10 pixels into the panel above a height of 58, else 4.
  const auto firstInk = [](const juce::Image& image) {
    // Scans column by column from the left, so the first dark pixel gives the name's left edge.
    // White and red both have full brightness and are passed over.
    for (int x = 0; x < image.getWidth(); ++x)
      for (int y = 4; y < image.getHeight() - 4; ++y)
        if (image.getPixelAt(x, y).getBrightness() < 0.2f) return x;
    return -1;
  };
  // The panel's left edge at 8 plus 10 gives 18; three more pixels allow for the blank space at
  // the left of the first glyph. At a height of 58 the same sum is 8 + 4 = 12.
  EXPECT_GE(firstInk(tall), 18);
  EXPECT_LE(firstInk(tall), 21);
  const juce::Image lower = Paint(*picker, 120, 58);
  EXPECT_GE(firstInk(lower), 12);
  EXPECT_LE(firstInk(lower), 15);

  // 37 high: no picture.
  const juce::Image flat = Paint(*picker, 120, 37);
  EXPECT_EQ(flat.getPixelAt(60, 18), juce::Colours::white);
  // One pixel more brings the picture back, which fixes the limit between 37 and 38.
  EXPECT_EQ(Paint(*picker, 120, 38).getPixelAt(60, 18), juce::Colours::red);
}

TEST_F(PickerFixture, EmptyLooksDependOnTheList) {
  auto empty = MakePicker(std::nullopt);
  const juce::Image selectVoice = Paint(*empty, 120, 60);
  const std::vector<SpeakerInformation_V2> none;
  auto nothing = MakePicker(std::nullopt, &none);
  EXPECT_FALSE(SameImages(Paint(*nothing, 120, 60), selectVoice));  // "(Not available)"

  VoiceInformation_V2 stranger = AnnVersion("1.0");
  // A version that the list does not hold must look the same as no selection.
  stranger.version = "9.9";
  auto unlisted = MakePicker(stranger);
  EXPECT_TRUE(SameImages(Paint(*unlisted, 120, 60), selectVoice));

  // Bob talks and is not in the menu, but his selected voice is painted.
  auto other = MakePicker(speakers[1].voices[0]);
  EXPECT_EQ(Paint(*other, 120, 60).getPixelAt(9, 5), juce::Colours::white);
  // Shows that the empty look is not white at this point, so the white found just above can only
  // come from the selected look.
  EXPECT_NE(selectVoice.getPixelAt(9, 5), juce::Colours::white);
}

TEST_F(PickerFixture, ChevronFadesWhenDisabled) {
  auto picker = MakePicker(std::nullopt);
  juce::Component parent;
  parent.addAndMakeVisible(*picker);
  // The chevron lies in the bottom right 15 x 15 of the area (4, 4, 112, 52); the arrow colour is white.
  const auto brightest = [](const juce::Image& image) {
    // The loops cover x from 101 to 115 and y from 41 to 55, the last 15 columns and rows of the
    // area. Taking the maximum finds the arrow's own colour despite its blended edges.
    float most = 0.0f;
    for (int y = 41; y < 56; ++y)
      for (int x = 101; x < 116; ++x) most = std::max(most, image.getPixelAt(x, y).getBrightness());
    return most;
  };
  const float enabled = brightest(Paint(*picker, 120, 60));
  // Only the parent is disabled; the picker's own flag stays set, so the picker has to take its
  // parents' state into account.
  parent.setEnabled(false);
  const float disabled = brightest(Paint(*picker, 120, 60));
  EXPECT_GT(enabled, 0.85f);
  EXPECT_LT(disabled, 0.5f);
  // The lower bound shows that the arrow is still drawn, only fainter, and not left out.
  EXPECT_GT(disabled, 0.35f);  // the combo background is 0x50 grey: 0.31
}

TEST_F(PickerFixture, OnlyPlainClicksOnTheEnabledPickerOpenTheList) {
  auto picker = MakePicker(std::nullopt);
  juce::Component parent;
  juce::Component other;
  parent.addAndMakeVisible(*picker);
  parent.addAndMakeVisible(other);
  using Mods = juce::ModifierKeys;
  // Each refused case changes one thing about the accepted left click, so a failure points at the
  // condition that was missed. Control with the left button has to be refused on every platform,
  // not just on macOS, where it is the usual popup click.
  struct Case {
    const char* name;
    int mods;
    juce::Component* event_component;
    bool parent_enabled;
    bool opens;
  };
  const Case cases[] = {
      {"left click", Mods::leftButtonModifier, picker.get(), true, true},
      {"right click", Mods::rightButtonModifier, picker.get(), true, false},
      {"control click", Mods::leftButtonModifier | Mods::ctrlModifier, picker.get(), true, false},
      {"disabled parent", Mods::leftButtonModifier, picker.get(), false, false},
      {"another component", Mods::leftButtonModifier, &other, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control.log.clear();
    parent.setEnabled(c.parent_enabled);
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, Mods(c.mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, c.event_component, c.event_component, juce::Time(), {5.0f, 5.0f},
                             juce::Time(), 1, false);
    // Called directly, so nothing in JUCE's event delivery filters the click and the picker's own
    // checks decide.
    picker->mouseDown(e);
    EXPECT_EQ(control.log.contains("show"), c.opens);
  }
}

TEST_F(PickerFixture, BubbleIsReplacedAndTheHintWaitsUntilShown) {
  juce::Component top;
  top.setSize(400, 300);
  auto picker = MakePicker(std::nullopt);
  top.addAndMakeVisible(*picker);
  picker->setBounds(10, 10, 120, 60);
  // With no voice chosen, construction alone starts the timer for the hint. The last check of this
  // test shows that a chosen voice leaves it stopped.
  EXPECT_TRUE(picker->isTimerRunning());
  // Fires the timer by hand, as no message loop runs here. The top component was never added to
  // the desktop, so the picker does not count as showing.
  picker->timerCallback();  // not on screen: keeps waiting, no bubble
  EXPECT_TRUE(picker->isTimerRunning());
  EXPECT_EQ(picker->GetBubble(), nullptr);

  picker->ShowBubbleMessage();
  // The second call has to remove the first bubble, as the count of the top component's children
  // shows.
  picker->ShowBubbleMessage();
  int bubbles = 0;
  for (juce::Component* child : top.getChildren())
    if (dynamic_cast<juce::BubbleMessageComponent*>(child) != nullptr) ++bubbles;
  EXPECT_EQ(bubbles, 1);
  EXPECT_EQ(picker->GetBubble()->getParentComponent(), &top);

  EXPECT_FALSE(MakePicker(AnnVersion("1.0"))->isTimerRunning());
}

TEST_F(PickerFixture, TheHintStandsBesideThePickerOutsideItsTrackHeader) {
  // A window with a track header down its left side, the wide picker in the header.
  juce::Component top;
  top.setSize(1200, 800);
  juce::Component header;
  top.addAndMakeVisible(header);
  header.setBounds(0, 100, 300, 120);
  auto picker = MakePicker(std::nullopt);
  header.addAndMakeVisible(*picker);
  // In the coordinates of the top component the picker covers x from 10 to 290 and y from 140 to
  // 170, as the header starts at y 100.
  picker->setBounds(10, 40, 280, 30);

  picker->ShowBubbleMessage();
  const juce::BubbleMessageComponent* bubble = picker->GetBubble();
  ASSERT_NE(bubble, nullptr);
  // Its arrow points at the picker's right edge from the side; only the bubble's transparent margin reaches back
  // over the header.
  const juce::Rectangle<int> target = top.getLocalArea(picker.get(), picker->getLocalBounds());
  const juce::Rectangle<int> bounds = bubble->getBounds();
  // Equal centres, here y 155, mean that the bubble stands to the side; one placed above or below
  // would be centred elsewhere.
  EXPECT_EQ(bounds.getCentreY(), target.getCentreY()) << bounds.toString();
  // The ten pixels of slack are for the transparent margin, so the bubble may start just after x
  // 280. It also has to reach past x 400, well beyond the header that ends at 300.
  EXPECT_GT(bounds.getX(), target.getRight() - 10) << bounds.toString();
  EXPECT_GT(bounds.getRight(), header.getRight() + 100) << bounds.toString();
  EXPECT_TRUE(top.getLocalBounds().contains(bounds));
}

TEST_F(PickerFixture, TooltipIsSetAgainOnLookAndFeelChange) {
  auto picker = MakePicker(std::nullopt);
  EXPECT_EQ(picker->getTooltip(), "Select Voice");
  picker->setTooltip("other");
  // Overwrites whatever was set in the meantime, so a caller's own tooltip does not survive a
  // change of look and feel.
  picker->sendLookAndFeelChange();
  EXPECT_EQ(picker->getTooltip(), "Select Voice");
}

TEST_F(PickerFixture, InitialisingTheListAsksForMissingPicturesOnly) {
  std::vector<SpeakerInformation_V2> list = speakers;
  // Cid has no address in the catalogue, so one is added to give a second picture to ask for.
  list[2].image = "https://pictures.example/c.png";
  auto picker = MakePicker(std::nullopt, &list);
  // Both singers' pictures are missing; Bob talks.
  EXPECT_EQ(control.log.joinIntoString("|"),
            "image Ann https://pictures.example/img/a.png?v=2#top|image Cid https://pictures.example/c.png");

  // Ann's picture is present from here on, so the requests that remain can only be for Cid.
  WritePng(Picture(), juce::Colours::red, 20, 10);
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* requests;
  };
  // The changes add up, as they edit one list and one folder: each case undoes what the one before
  // it spoiled, such as restoring "cid.dat" after ".dat". Reordering or removing a case changes
  // what the later ones test.
  const Case cases[] = {
      {"a folder in the picture's place", [&] { root.getChildFile("cid/c.png").createDirectory(); },
       "image Cid https://pictures.example/c.png"},
      {"no picture address", [&] { list[2].image.clear(); }, ""},
      {"no folder name", [&] { list[2].image = "https://pictures.example/c.png"; list[2].voices[0].name = ".dat"; },
       ""},
      {"no picture name", [&] { list[2].voices[0].name = "cid.dat"; list[2].image = "https://pictures.example/"; },
       ""},
      {"no versions", [&] { list[2].image = "https://pictures.example/c.png"; list[2].voices.clear(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    control.log.clear();
    // Called on a finished picker, so its CloseMenus reaches the override and "close" leads the
    // log, unlike the log after construction.
    picker->InitializeSpeakerList(list);
    EXPECT_EQ(control.log.joinIntoString("|"), juce::String(*c.requests != 0 ? "close|" : "close") + c.requests);
  }
}

// A processor with nothing to do, so that a plug-in editor can hold the picker.
class IdleProcessor : public PlainAudioProcessor {
 public:
  const juce::String getName() const override { return "idle"; }
  void prepareToPlay(double, int) override {}
  void releaseResources() override {}
  void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

// Only its base class matters here, since the menu looks for an enclosing plug-in editor. The
// processor is held by reference and has to outlive it.
class IdleEditor : public juce::AudioProcessorEditor {
 public:
  explicit IdleEditor(juce::AudioProcessor& processor) : juce::AudioProcessorEditor(processor) {}
};

TEST_F(PickerFixture, UpdatingTheListPicksTheFirstUsableVersionOfThisTypeWhenNothingIsChosen) {
  // Bob talks, and his voice sits in the singing folder too: the owner would refuse it.
  Install("bob.dat", "1.0");
  // With Bob in front and his file installed, only his type can keep him from being picked.
  const std::vector<SpeakerInformation_V2> talkerFirst = {speakers[1], speakers[0], speakers[2]};
  const std::vector<SpeakerInformation_V2> talkerOnly = {speakers[1]};
  const std::vector<SpeakerInformation_V2> nothingInstalled = {speakers[2]};
  struct Case {
    const char* name;
    const std::vector<SpeakerInformation_V2>* list;
    std::optional<VoiceInformation_V2> selected;
    bool accepted;
    const char* log;
    std::optional<juce::String> chosen;  // version
  };
  const char* const kAnnImage = "close|image Ann https://pictures.example/img/a.png?v=2#top";
  const char* const kAnnChange = "close|image Ann https://pictures.example/img/a.png?v=2#top|change ann.dat 1.0";
  // The search follows catalogue order and does not look for the newest: Ann's 0.5 is passed over
  // because it is not installed, and 1.0 is taken although 1.1 would do as well. Her picture is
  // missing throughout, so its request comes before the change; Cid has no address and adds none.
  const Case cases[] = {
      {"first installed and usable", &speakers, std::nullopt, true, kAnnChange, "1.0"},
      {"a talker listed first is passed over", &talkerFirst, std::nullopt, true, kAnnChange, "1.0"},
      {"refused: nothing chosen", &speakers, std::nullopt, false, kAnnChange, std::nullopt},
      {"a voice already chosen", &speakers, AnnVersion("1.1"), true, kAnnImage, "1.1"},
      {"talkers only", &talkerOnly, std::nullopt, true, "close", std::nullopt},
      {"nothing installed", &nothingInstalled, std::nullopt, true, "close", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built on the fixture's list, not the case's, so the size check below proves that the new
    // list has replaced it.
    auto picker = MakePicker(c.selected);
    control.change_result = c.accepted;
    // Construction asks for pictures as well, so the log is emptied just before the update.
    control.log.clear();
    picker->UpdateSpeakerList(*c.list);
    EXPECT_EQ(control.log.joinIntoString("|"), c.log);
    EXPECT_EQ(picker->GetSpeakerList().size(), c.list->size());
    ASSERT_EQ(picker->GetSelectedVoice().has_value(), c.chosen.has_value());
    if (c.chosen) {
      EXPECT_EQ(picker->GetSelectedVoice()->version, *c.chosen);
    }
    EXPECT_EQ(picker->GetBubble(), nullptr) << "not on screen: no hint";
  }
}

TEST_F(PickerFixture, UpdatingTheListDropsTheCachedPicture) {
  WritePng(Picture(), juce::Colours::red, 20, 10);
  auto picker = MakePicker(AnnVersion("1.0"));
  Paint(*picker, 120, 60);
  ASSERT_TRUE(picker->HasCachedPicture());
  // The list and the selection stay the same, yet the picture is dropped, so the next paint reads
  // the file again. The selected voice is kept.
  picker->UpdateSpeakerList(speakers);
  EXPECT_FALSE(picker->HasCachedPicture());
  EXPECT_TRUE(picker->GetSelectedVoice()->Equals(AnnVersion("1.0")));
}

TEST_F(PickerFixture, UpdatingTheSelectedVoiceKeepsThePictureOnlyForAnEqualVoice) {
  WritePng(Picture(), juce::Colours::red, 20, 10);
  struct Case {
    const char* name;
    std::optional<VoiceInformation_V2> voice;
    bool result;
    bool picture_kept;
  };
  const Case cases[] = {
      {"an equal voice", AnnVersion("1.0"), true, true},
      {"another voice", AnnVersion("1.1"), true, false},
      {"none", std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new picker for each case, so no case inherits the selection or the picture of another.
    auto picker = MakePicker(AnnVersion("1.0"));
    Paint(*picker, 120, 60);
    ASSERT_TRUE(picker->HasCachedPicture());
    // In these cases the result is true when a voice is selected afterwards, not when something
    // has changed: an equal voice gives true too. Versions 1.0 and 1.1 share a picture file, but a
    // different version still drops the cached image.
    EXPECT_EQ(picker->UpdateSelectedVoice(c.voice), c.result);
    EXPECT_EQ(picker->HasCachedPicture(), c.picture_kept);
    ASSERT_EQ(picker->GetSelectedVoice().has_value(), c.voice.has_value());
    if (c.voice) {
      EXPECT_TRUE(picker->GetSelectedVoice()->Equals(*c.voice));
    }
  }
}

TEST_F(PickerFixture, MenuEnablesVersionsThisEditorCanUse) {
  // Dee's versions ask for no editor version, for this one and for a later one; Eve has no versions.
  const char* const kVersions = R"([
    {"voices": {"speaker": {"name": "Dee"}, "type": {"id": 1},
                "voicefiles": [{"name": "dee.dat", "version": "1"},
                               {"name": "dee.dat", "version": "2", "active_after_this_version": "1.12.2.1"},
                               {"name": "dee.dat", "version": "3", "active_after_this_version": "1.12.3"}]}},
    {"voices": {"speaker": {"name": "Eve"}, "type": {"id": 1}, "voicefiles": []}}
  ])";
  VoiceDirInfo dirs;
  dirs.song_voice_dir = root.getFullPathName();
  VoiceCatalogue catalogue(dirs);
  catalogue.Fill(juce::JSON::parse(kVersions));
  // All three are installed, so only the editor version they ask for can disable one.
  for (const char* version : {"1", "2", "3"}) Install("dee.dat", version);
  auto picker = MakePicker(std::nullopt, &catalogue.speakers);
  const juce::PopupMenu menu = picker->BuildSpeakerMenu();
  EXPECT_EQ(Texts(menu), (std::vector<juce::String>{"Dee", "Eve"}));

  const juce::PopupMenu::Item* dee = FindItem(menu, "Dee");
  ASSERT_TRUE(dee != nullptr && dee->subMenu != nullptr);
  const std::pair<const char*, bool> versions[] = {{"3", false}, {"2", true}, {"1", true}};
  EXPECT_EQ(Texts(*dee->subMenu), (std::vector<juce::String>{"3", "2", "1"}));
  for (const auto& [version, enabled] : versions) {
    SCOPED_TRACE(version);
    const juce::PopupMenu::Item* item = FindItem(*dee->subMenu, version);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isEnabled, enabled);
    EXPECT_EQ(item->itemID, -1) << "the action does the work";
    EXPECT_TRUE(static_cast<bool>(item->action));
  }
  // A speaker without versions keeps an entry and an empty submenu; code that reads the first
  // version must allow for this.
  const juce::PopupMenu::Item* eve = FindItem(menu, "Eve");
  ASSERT_TRUE(eve != nullptr && eve->subMenu != nullptr);
  EXPECT_TRUE(Texts(*eve->subMenu).empty());
  EXPECT_NE(dynamic_cast<SpeakerItemComponent*>(eve->customComponent.get()), nullptr);
}

TEST_F(PickerFixture, MenuOpensInsideThePluginEditorElseTheTopmostComponent) {
  auto picker = MakePicker(std::nullopt);
  // Without a parent, the picker is itself the topmost component.
  EXPECT_EQ(picker->GetMenuOptions().getParentComponent(), picker.get()) << "alone";
  EXPECT_EQ(picker->GetMenuOptions().getTargetComponent(), picker.get());

  juce::Component top;
  juce::Component middle;
  top.addAndMakeVisible(middle);
  middle.addAndMakeVisible(*picker);
  EXPECT_EQ(picker->GetMenuOptions().getParentComponent(), &top);

  IdleProcessor processor;
  {
    IdleEditor editor(processor);
    top.addAndMakeVisible(editor);
    editor.addAndMakeVisible(middle);
    // The top component encloses the editor, but the editor is chosen, so the search must stop at
    // it rather than go on to the root.
    EXPECT_EQ(picker->GetMenuOptions().getParentComponent(), &editor);
    EXPECT_EQ(picker->GetMenuOptions().getTargetComponent(), picker.get());
    // Moves the picker's branch back under the top component before the editor is taken out and
    // destroyed at the end of the block.
    top.addAndMakeVisible(middle);
    top.removeChildComponent(&editor);
  }
}

TEST_F(PickerFixture, ChosenVoiceWithItsPictureRendersToPng) {
  WritePng(Picture(), juce::Colours::orange, 40, 20);
  auto picker = MakePicker(std::nullopt);
  // Sets the voice directly on a picker that started empty. The path differs from a menu choice,
  // but the picture has to appear on the next paint in the same way.
  ASSERT_TRUE(picker->UpdateSelectedVoice(AnnVersion("1.1")));
  const juce::Image image = Paint(*picker, 160, 60);
  EXPECT_TRUE(picker->HasCachedPicture());
  EXPECT_EQ(image.getPixelAt(80, 30), juce::Colours::orange);
  const juce::Image written =
      dwtest::WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "voice_picker_updated_voice.png");
  // Fatal, since comparing the bounds means nothing without a valid image.
  ASSERT_TRUE(written.isValid());
  EXPECT_EQ(written.getBounds(), image.getBounds());
}

}  // namespace
