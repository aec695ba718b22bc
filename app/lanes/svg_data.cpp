/*
 * Compiles the icons into the program as text, so no image file has to be found at run time. Long
 * texts are split over raw string literals, which the compiler joins with nothing in between. A
 * const pointer at namespace scope is local to its source file by default; the extern declarations
 * in the included header give these external linkage, so a new icon needs its declaration there
 * too. Nothing is parsed until CreateDrawable is handed one of the texts. The view box is 24 by 24
 * except for the eye and the checkbox.
 */
#include "app/lanes/svg_data.h"

namespace SvgData {

// The two filled keys, 4 wide, are centred on the dividing lines at x = 9 and x = 15. They come
// last and so cover the lines down to y = 13.
const char* const piano_roll_tab_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<rect x="3" y="3" width="18" height="18" fill="none" stroke="#ffffff" stroke-width="2"/>)"
    R"(<path d="M9 3 V21 M15 3 V21" stroke="#ffffff" stroke-width="2"/>)"
    R"(<rect x="7" y="3" width="4" height="10" fill="#ffffff"/>)"
    R"(<rect x="13" y="3" width="4" height="10" fill="#ffffff"/></svg>)";

const char* const timing_tab_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<circle cx="12" cy="13" r="8" fill="none" stroke="#ffffff" stroke-width="2"/>)"
    R"(<path d="M12 13 V8 M12 13 H16 M10 3 H14" fill="none" stroke="#ffffff" stroke-width="2"/></svg>)";

const char* const volume_tab_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M3 9 H7 L12 4 V20 L7 15 H3 Z" fill="#ffffff"/>)"
    R"(<path d="M15 9 Q17 12 15 15 M18 6 Q22 12 18 18" fill="none" stroke="#ffffff" stroke-width="2"/></svg>)";

const char* const pitch_tab_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M2 18 H7 V12 H13 V6 H22" fill="none" stroke="#ffffff" stroke-width="2"/></svg>)";

// Only the first hump names its control point; each T mirrors the one before, so the humps
// alternate between y = 8 and y = 16 around the middle line.
const char* const vib_tab_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M2 12 Q4.5 4 7 12 T12 12 T17 12 T22 12" fill="none" stroke="#ffffff" stroke-width="2"/></svg>)";

// The space that opens the last literal separates two attributes; without it the joined text would
// not be well-formed XML.
const char* const alpha_tab_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M19 6 Q15 19 9 18 Q4 17 5 12 Q6 7 10 7 Q14 7 15 12 Q16 18 20 18")"
    R"( fill="none" stroke="#ffffff" stroke-width="2"/></svg>)";

const char* const husky_tab_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M3 8 H15 Q19 8 19 5 M3 12 H20 M3 16 H13 Q17 16 17 19" fill="none" stroke="#ffffff")"
    R"( stroke-width="2"/></svg>)";

// The control points at y = -6 and 25.7 lie outside the view box, but the curve reaches only
// halfway to them: its top is at (9.85 - 6) / 2 = 1.925, which leaves room for the stroke.
const char* const eye_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 27.8 19.7">)"
    R"(<path d="M1 9.85 Q13.9 -6 26.8 9.85 Q13.9 25.7 1 9.85 Z" fill="none" stroke="#000000" stroke-width="2"/>)"
    R"(<circle cx="13.9" cy="9.85" r="4" fill="#000000"/></svg>)";

// The invisible rectangle makes the artwork span the full 100 by 100, although the visible box
// runs only from 20 to 80.
const char* const checkbox_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#000000" fill-opacity="0"/>)"
    R"(<rect x="20" y="20" width="60" height="60" fill="none" stroke="#000000" stroke-width="5"/></svg>)";

const char* const selection_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M6 3 L18 14 H12 L15 21 L12 22 L9 15 L6 18 Z" fill="#ffffff"/></svg>)";

const char* const collectively_selection_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<rect x="2" y="5" width="20" height="14" fill="none" stroke="#ffffff" stroke-width="2")"
    R"( stroke-dasharray="3 2"/><path d="M7 12 H17 M14 9 L17 12 L14 15 M10 9 L7 12 L10 15" fill="none")"
    R"( stroke="#ffffff" stroke-width="2"/></svg>)";

const char* const draw_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M4 20 L5 15 L16 4 L20 8 L9 19 Z" fill="none" stroke="#ffffff" stroke-width="2"/>)"
    R"(<path d="M4 20 L5 15 L9 19 Z" fill="#ffffff"/></svg>)";

const char* const line_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M5 19 L19 5" stroke="#ffffff" stroke-width="2"/>)"
    R"(<circle cx="5" cy="19" r="3" fill="#ffffff"/><circle cx="19" cy="5" r="3" fill="#ffffff"/></svg>)";

const char* const eraser_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M3 15 L13 5 L20 12 L12 20 H7 Z" fill="none" stroke="#ffffff" stroke-width="2"/>)"
    R"(<path d="M3 15 L8 10 L15 17 L12 20 H7 Z" fill="#ffffff"/><path d="M12 20 H21" stroke="#ffffff")"
    R"( stroke-width="2"/></svg>)";

const char* const split_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<rect x="2" y="8" width="8" height="8" fill="#ffffff"/><rect x="14" y="8" width="8" height="8")"
    R"( fill="#ffffff"/><path d="M12 3 V7 M12 10 V14 M12 17 V21" stroke="#ffffff" stroke-width="2"/></svg>)";

const char* const undo_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M9 4 L3 9 L9 14 V11 H15 A4 4 0 0 1 15 19 H8 V21 H15 A6 6 0 0 0 15 7 H9 Z" fill="#ffffff"/></svg>)";

// The mirror image of undo_button_svg: each x becomes 24 - x and the arcs' sweep flags are
// swapped. A change to one shape has to be mirrored in the other.
const char* const redo_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M15 4 L21 9 L15 14 V11 H9 A4 4 0 0 0 9 19 H16 V21 H9 A6 6 0 0 1 9 7 H15 Z" fill="#ffffff"/></svg>)";

// The even-odd rule leaves the hub open: a point inside both the outline and the inner circle is
// crossed twice and stays unfilled.
const char* const gear_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M10 2 H14 L14.6 5 L17.3 6.6 L20.2 5.6 L22.2 9 L19.9 11 V13 L22.2 15 L20.2 18.4 L17.3 17.4 )"
    R"(L14.6 19 L14 22 H10 L9.4 19 L6.7 17.4 L3.8 18.4 L1.8 15 L4.1 13 V11 L1.8 9 L3.8 5.6 L6.7 6.6 L9.4 5 Z )"
    R"(M12 8.5 A3.5 3.5 0 1 0 12 15.5 A3.5 3.5 0 1 0 12 8.5 Z" fill="#ffffff" fill-rule="evenodd"/></svg>)";

// Four filled bars, all wound clockwise, so the default non-zero rule keeps their crossing solid.
// The even-odd rule of the gear would punch out the centre, where four bars overlap.
const char* const freeze_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<path d="M11 2 H13 V22 H11 Z M2 11 H22 V13 H2 Z M4.2 5.6 L5.6 4.2 L19.8 18.4 L18.4 19.8 Z )"
    R"(M18.4 4.2 L19.8 5.6 L5.6 19.8 L4.2 18.4 Z" fill="#ffffff"/></svg>)";

// Parses anew on each call and hands the caller its own drawable, so a caller may recolour it
// without touching another's. The XML tree lives only for the call.
std::unique_ptr<juce::Drawable> CreateDrawable(const char* svg) {
  const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(juce::String::fromUTF8(svg));
  return xml == nullptr ? nullptr : juce::Drawable::createFromSVG(*xml);
}

}  // namespace SvgData

namespace SvgData {

const char* const play_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M8 5 L19 12 L8 19 Z" fill="#ffffff"/></svg>)";

const char* const stop_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="6" y="6" width="12" height="12")"
    R"( fill="#ffffff"/></svg>)";

const char* const to_start_button_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="5" y="5" width="2.5" height="14")"
    R"( fill="#ffffff"/><path d="M19 5 L8.5 12 L19 19 Z" fill="#ffffff"/></svg>)";

const char* const menu_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="4" y="6" width="16" height="2")"
    R"( fill="#ffffff"/><rect x="4" y="11" width="16" height="2" fill="#ffffff"/><rect x="4" y="16" width="16")"
    R"( height="2" fill="#ffffff"/></svg>)";

}  // namespace SvgData
