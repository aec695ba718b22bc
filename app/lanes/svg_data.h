#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// Icon artwork of the tool bars as SVG texts. Tab and tool icons are drawn in white and recoloured when shown;
// the sub-panel toggle's eye and checkbox are drawn in black.
namespace SvgData {

extern const char* const piano_roll_tab_svg;
extern const char* const timing_tab_svg;
extern const char* const volume_tab_svg;
extern const char* const pitch_tab_svg;
extern const char* const vib_tab_svg;
extern const char* const alpha_tab_svg;
extern const char* const husky_tab_svg;

extern const char* const eye_svg;
extern const char* const checkbox_svg;

extern const char* const selection_button_svg;
extern const char* const collectively_selection_button_svg;
extern const char* const draw_button_svg;
extern const char* const line_button_svg;
extern const char* const eraser_button_svg;
extern const char* const split_button_svg;

// The plug-in tool bar's undo, redo, recording-options and freeze icons.
extern const char* const undo_button_svg;
extern const char* const redo_button_svg;
extern const char* const gear_svg;
extern const char* const freeze_button_svg;

// The drawable of an SVG text; null when the text does not parse.
std::unique_ptr<juce::Drawable> CreateDrawable(const char* svg);

}  // namespace SvgData

// The plug-in editor's transport and menu icons, drawn in white.
namespace SvgData {
extern const char* const play_button_svg;
extern const char* const stop_button_svg;
extern const char* const to_start_button_svg;
extern const char* const menu_svg;
}  // namespace SvgData
