// Pictures from outside: the bytes decoded as the speaker pictures are, and the picture file loaded and drawn as
// the voice picker draws it.
#include "app/services/picture_decoder.h"
#include "app/services/speaker_picture.h"
#include "tests/fuzz/dw_fuzz_app.h"
#include "tests/fuzz/dw_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dwfuzz::AppFixture& fixture = dwfuzz::AppFixture::Get();
  const dwfuzz::FuzzInput input(data, size);
  const std::string body = input.Text();
  if (input.Choice(2) == 0) {
    const juce::Image image = DecodePicture(body.data(), body.size());
    if (image.isValid()) static_cast<void>(image.getPixelAt(image.getWidth() - 1, image.getHeight() - 1));
    return 0;
  }
  const juce::File file =
      fixture.Write("picture", reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  if (const std::unique_ptr<juce::Drawable> picture = LoadSpeakerPicture(file)) {
    juce::Image canvas(juce::Image::ARGB, 40, 24, true);
    juce::Graphics g(canvas);
    picture->drawWithin(g, canvas.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
  }
  return 0;
}
