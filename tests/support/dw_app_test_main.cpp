// Shared main of the application test suites: JUCE's message system and string pools live for the whole run.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv) {
  juce::ScopedJuceInitialiser_GUI juce_initialiser;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
