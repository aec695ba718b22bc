/*
 * Passes the change to the top-level windows, whatever the flag says.
 */
#include "app/panels/general_preference_content.h"

#include "app/editor/editor_preference_content.h"

void GeneralPreferenceContent::SendLookAndFeelChange(bool) { SendLookAndFeelChangeToTopLevelWindows(); }
