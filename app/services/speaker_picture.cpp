#include "app/services/speaker_picture.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "app/document/common_utilities.h"
#include "app/services/checked_text.h"
#include "app/services/picture_decoder.h"

// The placeholder's PNG bytes, generated into the build from resources/speaker_placeholder.png.
extern const unsigned char kSpeakerPlaceholderPng[];
extern const std::size_t kSpeakerPlaceholderPngSize;

namespace {

// Far beyond any picture a voice comes with; a larger file is not read.
constexpr std::size_t kMaxSpeakerPictureBytes = 16 << 20;

// Coordinates beyond which an SVG picture is refused. JUCE keeps each drawable's bounds in ints and subtracts
// their edges, so every coordinate it meets must stay well within half of int's range.
constexpr double kMaxPictureCoordinate = 1e9;

// How far a transform can move a point: |T(p)| <= scale * |p| + shift, in the largest-coordinate norm.
struct Reach {
  double scale = 1.0;
  double shift = 0.0;

  // This reach applied after `inner`.
  Reach After(const Reach& inner) const { return {scale * inner.scale, scale * inner.shift + shift}; }
};

bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The magnitudes of the numbers of an SVG value, as JUCE reads them: a sign, digits with an optional fraction
// and exponent; beside each, in `units` when given, the byte after it ("%", a unit's first letter, or other).
// Unless `path` (path data, where letters are commands), digits right after a letter, "#" or "_" belong to a
// name or a colour ("st0", "#ff0000"), not a number.
std::vector<double> NumbersIn(const std::string& text, bool path, std::vector<char>* units) {
  std::vector<double> numbers;
  const auto isDigit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  const auto startsNumber = [&](std::size_t i) {
    if (isDigit(i)) return true;
    if (text[i] == '.') return isDigit(i + 1);
    return (text[i] == '-' || text[i] == '+') && (isDigit(i + 1) || (i + 1 < text.size() && text[i + 1] == '.' && isDigit(i + 2)));
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const bool afterName = at > 0 && (IsAsciiAlnum(text[at - 1]) || text[at - 1] == '#' || text[at - 1] == '_');
    if ((!path && afterName && IsAsciiAlnum(text[at])) || !startsNumber(at)) {
      ++at;
      continue;
    }
    const std::size_t from = at;
    if (text[at] == '-' || text[at] == '+') ++at;
    while (isDigit(at)) ++at;
    if (at < text.size() && text[at] == '.') {
      ++at;
      while (isDigit(at)) ++at;
    }
    // JUCE adds up an exponent's digits in an int; more than four of them (leading zeros aside) are refused.
    std::size_t exponentDigits = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E') &&
        (isDigit(at + 1) || ((text[at + 1] == '-' || text[at + 1] == '+') && isDigit(at + 2)))) {
      at += isDigit(at + 1) ? 1 : 2;
      while (isDigit(at)) {
        if (exponentDigits > 0 || text[at] != '0') ++exponentDigits;
        ++at;
      }
    }
    const char* first = text.data() + from + (text[from] == '+' ? 1 : 0);
    double value = 0.0;
    // Beyond a double, or below its smallest value: far beyond any picture either way.
    if (exponentDigits > 4 || std::from_chars(first, text.data() + at, value).ec != std::errc())
      value = std::numeric_limits<double>::infinity();
    numbers.push_back(std::abs(value));
    if (units != nullptr) units->push_back(at < text.size() ? text[at] : '\0');
  }
  return numbers;
}

// How far the transform list of a "transform" attribute reaches, read as JUCE reads it: each function's
// numbers between its parentheses, missing ones zero.
Reach TransformReach(const juce::String& list) {
  std::vector<Reach> steps;
  for (juce::String rest = list.trim(); rest.isNotEmpty();
       rest = rest.fromFirstOccurrenceOf(")", false, false).trimStart()) {
    std::vector<double> n = NumbersIn(
        rest.fromFirstOccurrenceOf("(", false, false).upToFirstOccurrenceOf(")", false, false).toStdString(), true,
        nullptr);
    n.resize(std::max<std::size_t>(n.size(), 6), 0.0);
    Reach step;
    if (rest.startsWithIgnoreCase("matrix")) {
      step = {std::max(n[0] + n[2], n[1] + n[3]), std::max(n[4], n[5])};
    } else if (rest.startsWithIgnoreCase("translate")) {
      step = {1.0, std::max(n[0], n[1])};
    } else if (rest.startsWithIgnoreCase("scale")) {
      step = {std::max(n[0], n[1]), 0.0};
    } else if (rest.startsWithIgnoreCase("rotate")) {
      step = {2.0, 3.0 * std::max(n[1], n[2])};  // about a centre: |R(p - c) + c| <= 2|p| + 3|c|
    } else if (rest.startsWithIgnoreCase("skewX") || rest.startsWithIgnoreCase("skewY")) {
      step = {1.0 + std::abs(std::tan(n[0] * juce::MathConstants<double>::pi / 180.0)), 0.0};
    }
    steps.push_back(step);
  }
  // The last function moves a point first.
  Reach reach;
  for (const Reach& step : steps) reach = reach.After(step);
  return reach;
}

// At most how many pixels one unit of a length stands for, by the byte after its number: JUCE reads inches
// (96 pixels), centimetres, millimetres and picas, and percentages of the enclosing view box `box`.
double UnitFactor(char unit, double box) {
  if (unit == '%') return std::max(1.0, box / 100.0);
  return std::isalpha(static_cast<unsigned char>(unit)) != 0 ? 100.0 : 1.0;
}

// The largest accumulated transform and the largest own extent of an SVG's elements, and its largest font
// size (15 pixels, JUCE's default, at least).
struct PictureExtent {
  double scale = 0.0;
  double shift = 0.0;
  double size = 0.0;
  double font = 15.0;
};

// The text an element holds, its children's included.
std::size_t TextLength(const juce::XmlElement& element) {
  if (element.isTextElement()) return static_cast<std::size_t>(element.getText().length());
  std::size_t length = 0;
  for (const juce::XmlElement* child : element.getChildIterator()) length += TextLength(*child);
  return length;
}

// Every font size the document names, in an attribute, a style or a style sheet, as the most pixels its unit
// can stand for.
void MeasureFonts(const juce::XmlElement& element, PictureExtent& extent) {
  const auto take = [&](const juce::String& text) {
    for (int at = text.indexOf("font-size"); at >= 0; at = text.indexOf(at + 1, "font-size")) {
      const std::vector<double> sizes =
          NumbersIn(text.substring(at + 9).upToFirstOccurrenceOf(";", false, false).toStdString(), false, nullptr);
      if (!sizes.empty()) extent.font = std::max(extent.font, 100.0 * sizes.front());  // any unit
    }
  };
  if (element.isTextElement()) {
    take(element.getText());
    return;
  }
  for (int i = 0; i < element.getNumAttributes(); ++i) {
    if (element.getAttributeName(i) == "font-size") take("font-size " + element.getAttributeValue(i));
    take(element.getAttributeValue(i));
  }
  for (const juce::XmlElement* child : element.getChildIterator()) MeasureFonts(*child, extent);
}

// Walks the elements under `context` (the transforms around them). An element's own extent bounds how far its
// coordinates reach: the sum of its numbers (relative path steps add up), each as the most pixels its unit can
// stand for; a text adds the largest font size times its length. Attributes JUCE does not read for drawing (names, links, other programs' own
// attributes) do not count.
void Measure(const juce::XmlElement& element, Reach context, double box, PictureExtent& extent) {
  double size = 0.0;
  const auto add = [&](const juce::String& value, bool path) {
    std::vector<char> units;
    const std::vector<double> numbers = NumbersIn(value.toStdString(), path, &units);
    for (std::size_t i = 0; i < numbers.size(); ++i) size += numbers[i] * (path ? 1.0 : UnitFactor(units[i], box));
  };
  Reach local;
  for (int i = 0; i < element.getNumAttributes(); ++i) {
    const juce::String name = element.getAttributeName(i);
    if (name == "id" || name == "class" || name == "href" || name.containsChar(':') || name.startsWith("xmlns"))
      continue;
    if (name == "transform") {
      local = TransformReach(element.getAttributeValue(i));
    } else {
      add(element.getAttributeValue(i), name == "d" || name == "points");
    }
  }
  for (const juce::XmlElement* child : element.getChildIterator())
    if (child->isTextElement()) add(child->getText(), false);

  if (element.hasTagName("svg")) {
    // A view box maps onto the width and height (JUCE's default 512, or a percentage of the enclosing box): a
    // scale of their ratio.
    const auto length = [&](const char* name) {
      std::vector<char> unit;
      const std::vector<double> n = NumbersIn(element.getStringAttribute(name).toStdString(), false, &unit);
      return n.empty() ? 512.0 : n.front() * UnitFactor(unit.front(), box);
    };
    const double width = std::max(length("width"), length("height"));
    const std::vector<double> view = NumbersIn(element.getStringAttribute("viewBox").toStdString(), true, nullptr);
    if (view.size() >= 4 && view[2] > 0.0 && view[3] > 0.0) {
      const double scale = width / std::min(view[2], view[3]);
      local = local.After({scale, scale * std::max(view[0], view[1]) + width});
      box = std::max(view[2], view[3]);
    } else {
      box = width;
    }
  }
  if (element.hasTagName("text") || element.hasTagName("tspan") || element.hasTagName("textPath"))
    size += extent.font * static_cast<double>(1 + TextLength(element));

  context = context.After(local);
  extent.scale = std::max(extent.scale, context.scale);
  extent.shift = std::max(extent.shift, context.shift);
  extent.size = std::max(extent.size, size);
  for (const juce::XmlElement* child : element.getChildIterator())
    if (!child->isTextElement()) Measure(*child, context, box, extent);
}

// Whether every coordinate JUCE can meet while building the picture stays within kMaxPictureCoordinate. The
// largest transform, extent and shift of any elements are combined, as clip paths, patterns and reused
// elements are drawn under transforms other than their own.
bool IsWithinDrawableSize(const juce::XmlElement& svg) {
  PictureExtent extent;
  MeasureFonts(svg, extent);
  Measure(svg, Reach(), 100.0, extent);
  const double reach = 2.0 * extent.scale * extent.size + extent.shift;
  return std::isfinite(reach) && reach <= kMaxPictureCoordinate;
}

}  // namespace

juce::String GetSpeakerPictureName(const juce::String& address) {
  juce::String path = address.upToFirstOccurrenceOf("#", false, false).upToFirstOccurrenceOf("?", false, false);
  const int scheme = path.indexOf("://");
  if (scheme >= 0) {
    // Past the scheme the host comes first: without a "/" after it there is no path.
    const juce::String rest = path.substring(scheme + 3);
    const int slash = rest.indexOfChar('/');
    if (slash < 0) return {};
    path = rest.substring(slash);
  }
  return path.fromLastOccurrenceOf("/", false, false);
}

juce::File GetSpeakerPictureFile(const juce::File& root, const SpeakerInformation_V2& speaker) {
  if (root == juce::File() || speaker.voices.empty()) return {};
  const juce::String stem = CommonUtilities::GetFilenameWithoutExtension(speaker.voices.back().name);
  const juce::String name = GetSpeakerPictureName(speaker.image);
  if (!CommonUtilities::IsSinglePathComponent(stem) || !CommonUtilities::IsSinglePathComponent(name)) return {};
  return root.getChildFile(stem).getChildFile(name);
}

namespace {

// Whether JUCE can map a device-sized area back through the transform of every drawable of a picture, as it does
// with the clip bounds when it paints one: a transform that shrinks a picture to (nearly) nothing, or shrinks it
// far from the origin, gives coordinates beyond kMaxPictureCoordinate, which overflow its int rectangles.
bool HasPaintableTransforms(const juce::Component& drawable, const juce::AffineTransform& outer) {
  const juce::AffineTransform t = drawable.getTransform().followedBy(outer);
  const double det = static_cast<double>(t.mat00) * t.mat11 - static_cast<double>(t.mat01) * t.mat10;
  const double largest = std::max({std::abs(t.mat00), std::abs(t.mat01), std::abs(t.mat10), std::abs(t.mat11)});
  const double shift = std::max(std::abs(t.mat02), std::abs(t.mat12));
  // |T^-1 p| <= 2 * largest / |det| * (|p| + shift) in the largest-coordinate norm.
  constexpr double kDeviceSide = 1e5;
  const double reach = 2.0 * static_cast<double>(largest) / std::abs(det) * (kDeviceSide + shift);
  if (!std::isfinite(reach) || reach > kMaxPictureCoordinate) return false;
  for (const juce::Component* child : drawable.getChildren())
    if (!HasPaintableTransforms(*child, t)) return false;
  return true;
}

}  // namespace

std::unique_ptr<juce::Drawable> LoadSpeakerPicture(const juce::File& file) {
  if (file == juce::File() || !file.existsAsFile()) return nullptr;
  if (file.getSize() > static_cast<juce::int64>(kMaxSpeakerPictureBytes)) return nullptr;
  juce::MemoryBlock bytes;
  if (!file.loadFileAsData(bytes) || bytes.getSize() > kMaxSpeakerPictureBytes) return nullptr;
  if (const juce::Image image = DecodePicture(bytes.getData(), bytes.getSize()); image.isValid()) {
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
  }
  juce::String error;
  const std::unique_ptr<juce::XmlElement> svg =
      ParseCheckedXml({static_cast<const char*>(bytes.getData()), bytes.getSize()}, kMaxSpeakerPictureBytes, error);
  if (svg == nullptr || !svg->hasTagName("svg") || !IsWithinDrawableSize(*svg)) return nullptr;
  std::unique_ptr<juce::Drawable> picture = juce::Drawable::createFromSVG(*svg);
  if (picture == nullptr || !HasPaintableTransforms(*picture, {})) return nullptr;
  return picture;
}

juce::Image MakeSpeakerPlaceholderImage() {
  return juce::ImageFileFormat::loadFrom(kSpeakerPlaceholderPng, kSpeakerPlaceholderPngSize);
}
