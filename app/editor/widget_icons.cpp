/*
 * Holds the button icons as SVG documents in raw string literals, so they are compiled into the
 * program and need no image files at run time. Each on/off pair repeats the same path data and
 * differs only in colour, so a change to a shape has to be made in both.
 */
#include "app/editor/widget_icons.h"

namespace WidgetIcons {

// A bold "S" and a speaker with a cross, on a 24-unit square; "on" in black over the lit button, "off" in white.
const char* const SOLO_ON_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="#000000" d="M16.5 7.2C15.6 5.6 14 4.8 12 4.8c-2.8 0-4.8 1.6-4.8 3.8 0 2.4 2 3.2 4.4 3.8 2 .5 3 .9 3 2 0 1-1 1.8-2.6 1.8-1.7 0-2.9-.8-3.5-2.1L6.2 15.3C7.1 17.3 9.2 19.2 12 19.2c3 0 5.1-1.7 5.1-4.1 0-2.6-2.1-3.3-4.5-3.9-1.9-.5-2.9-.8-2.9-1.8 0-.9.9-1.5 2.3-1.5 1.2 0 2.1.5 2.7 1.5z"/>
</svg>)";
const char* const SOLO_OFF_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="#FFFFFF" d="M16.5 7.2C15.6 5.6 14 4.8 12 4.8c-2.8 0-4.8 1.6-4.8 3.8 0 2.4 2 3.2 4.4 3.8 2 .5 3 .9 3 2 0 1-1 1.8-2.6 1.8-1.7 0-2.9-.8-3.5-2.1L6.2 15.3C7.1 17.3 9.2 19.2 12 19.2c3 0 5.1-1.7 5.1-4.1 0-2.6-2.1-3.3-4.5-3.9-1.9-.5-2.9-.8-2.9-1.8 0-.9.9-1.5 2.3-1.5 1.2 0 2.1.5 2.7 1.5z"/>
</svg>)";
// The second path strokes two crossing lines, (15,9) to (21,15) and (21,9) to (15,15); its colour
// is set separately from the speaker's fill, so a recolouring must touch both.
const char* const MUTE_ON_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="#000000" d="M3 9h4l5-4v14l-5-4H3z"/>
<path stroke="#000000" stroke-width="2" stroke-linecap="round" fill="none" d="M15 9l6 6M21 9l-6 6"/>
</svg>)";
const char* const MUTE_OFF_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="#FFFFFF" d="M3 9h4l5-4v14l-5-4H3z"/>
<path stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" fill="none" d="M15 9l6 6M21 9l-6 6"/>
</svg>)";
// A plus and a minus, 12 units square.
const char* const ZOOM_IN_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12">
<path fill="#FFFFFF" d="M5 1h2v4h4v2H7v4H5V7H1V5h4z"/>
</svg>)";
// The bar runs from (1,5) to (11,7), exactly the horizontal arm of the plus, so the two icons line
// up.
const char* const ZOOM_OUT_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12">
<path fill="#FFFFFF" d="M1 5h10v2H1z"/>
</svg>)";

}  // namespace WidgetIcons
