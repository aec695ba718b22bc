#pragma once

// The small icons of the track header buttons and the zoom buttons, as SVG text.
namespace WidgetIcons {

extern const char* const SOLO_ON_SVG;
extern const char* const SOLO_OFF_SVG;
extern const char* const MUTE_ON_SVG;
extern const char* const MUTE_OFF_SVG;
// Drawn in white; the zoom buttons recolour white to their text colour.
extern const char* const ZOOM_IN_SVG;
extern const char* const ZOOM_OUT_SVG;

}  // namespace WidgetIcons
