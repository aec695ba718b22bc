/*
 * Finds font files for the interface by asking fontconfig for a scalable sans-serif font that
 * covers a sample text. The program's own font heads the list, and an installed one follows only
 * if it covers the whole sample.
 */
#include "app/services/interface_font.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "app/services/config.h"

namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct CharSetDeleter {
  void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

}  // namespace

juce::File FindInstalledFontFile(const juce::String& sample) {
  // This configuration is owned here, so every path after the null check must reach
  // FcConfigDestroy.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return {};
  juce::File found;
  const CharSet wanted(FcCharSetCreate());
  const Pattern pattern(FcPatternCreate());
  if (wanted != nullptr && pattern != nullptr) {
    // Adds each code point to a set, so repeats don't matter; an empty sample gives an empty set,
    // which any match covers.
    for (auto p = sample.getCharPointer(); !p.isEmpty(); ++p) FcCharSetAddChar(wanted.get(), static_cast<FcChar32>(*p));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, which expects a pattern with configuration
    // rules and defaults applied.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(config, pattern.get(), &result));
    // Both pointers refer to data inside the match: they aren't freed, and the path is copied
    // while the match lives.
    FcCharSet* covered = nullptr;
    FcChar8* file = nullptr;
    // The best match may still lack some characters: only a font that draws them all will do.
    if (match != nullptr && FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &covered) == FcResultMatch &&
        FcCharSetIsSubset(wanted.get(), covered) &&
        FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
      found = juce::File(juce::String::fromUTF8(reinterpret_cast<const char*>(file)));
    }
  }
  FcConfigDestroy(config);
  // A listed font may be gone from disk, which counts as not found.
  return found.existsAsFile() ? found : juce::File();
}

juce::Array<juce::File> InterfaceFontFiles() {
  juce::Array<juce::File> files{DEFAULT_FONT_FILE_PATH()};
  const juce::File installed = FindInstalledFontFile(INTERFACE_FONT_SAMPLE);
  if (installed != juce::File()) files.add(installed);
  return files;
}
