#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// Helpers of the dialog contents that the application launches from juce::DialogWindow::LaunchOptions.
namespace DialogContent {

// Puts `content` into `options` without giving the dialog ownership (deleting a content the options owned),
// with the title, the default look-and-feel's base background colour, the component to centre around, and
// no escape key, native title bar or resizing.
void InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                             juce::Component* content, juce::Component* centreAround);

// Ends the modal state of the first dialog window above `content`, if any, with `result`.
void EndEnclosingDialog(juce::Component& content, int result);

// Shows `button` in `content` with the translated text; a click runs `beforeEnd` and ends the enclosing
// dialog with the result it gives.
void AddEndButton(juce::Component& content, juce::Button& button, const juce::String& text,
                  std::function<int()> beforeEnd);

// "Import" and "Cancel" at the bottom right of a w by h content.
void PlaceImportAndCancel(juce::Button& import, juce::Button& cancel, int w, int h);

// The bold 17-point heading text in the content's label text colour, top-left with ellipsis.
void DrawHeading(juce::Graphics& g, const juce::Component& content, const juce::String& text,
                 juce::Rectangle<int> area);

}  // namespace DialogContent
