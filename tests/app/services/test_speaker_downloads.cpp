#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include "app/services/speaker_asset_downloader.h"
#include "app/services/speaker_data_download_manager.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_temp_dir.h"

namespace {

using dwtest::HttpAnswer;
using dwtest::MakeAnswer;

// Runs posted messages until `done` holds; fails after 30 seconds. For states that a download thread reaches
// without posting a message.
bool PumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The condition is tested before the deadline and before any message runs, so a state that
  // already holds returns true at once.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    dwtest::DispatchPendingMessages();
    std::this_thread::yield();
  }
  return true;
}

juce::String Md5(const std::string& bytes) { return juce::MD5(bytes.data(), bytes.size()).toHexString(); }

std::string Read(const juce::File& file) { return file.loadFileAsString().toStdString(); }

// The web service's answers to address requests, by "kind/name/version"; an unknown one gets no address.
class AddressBook : public IHttpGetter {
 public:
  // The request is noted before the lookup, so `asked` also counts those answered with 404. The
  // slash in front and "/download" behind make the key match whole path parts: a key ending in
  // "1.0" does not match version "1.0.1".
  HttpResponse Get(const std::string& url, const std::vector<std::string>&, int) override {
    asked.push_back(url);
    for (const auto& [key, address] : addresses) {
      if (url.find("/" + key + "/download") == std::string::npos) continue;
      HttpResponse response;
      response.status = 200;
      response.body = address;
      return response;
    }
    HttpResponse response;
    response.status = 404;
    return response;
  }

  std::map<std::string, std::string> addresses;
  std::vector<std::string> asked;
};

class Completions : public SpeakerDataDownloadManager::Listener {
 public:
  explicit Completions(SpeakerDataDownloadManager& manager) : manager_(manager) {}
  // The manager offers only the last finished voice, so its text has to be copied during the
  // callback; the next completion replaces it.
  void VoiceDownloadCompleted() override { voices.push_back(manager_.GetLastFinishedVoiceText()); }
  void ImageDownloadCompleted() override { ++images; }

  std::vector<juce::String> voices;
  int images = 0;

 private:
  SpeakerDataDownloadManager& manager_;
};

// The hashes are computed from the bytes that a good download would deliver, so a test makes a
// transfer fail its check by serving something else. Without a library, its version and hash stay
// empty too. With one, the version is "3", which the library keys given to Serve must repeat.
VoiceInformation_V2 Voice(const char* name, const char* version, const std::string& bytes, const char* library = "",
                          const std::string& libraryBytes = "") {
  VoiceInformation_V2 voice;
  voice.name = name;
  voice.version = version;
  voice.hash = Md5(bytes);
  voice.library_name = library;
  voice.library_version = *library != 0 ? "3" : "";
  voice.library_hash = *library != 0 ? Md5(libraryBytes) : "";
  return voice;
}

SpeakerInformation_V2 Speaker(const char* name, std::vector<VoiceInformation_V2> voices, const char* image = "") {
  SpeakerInformation_V2 speaker;
  speaker.type = 1;
  speaker.name = name;
  speaker.image = image;
  speaker.voices = std::move(voices);
  return speaker;
}

class DownloadFixture : public testing::Test {
 protected:
  DownloadFixture() {
    auto getter = std::make_unique<AddressBook>();
    // The raw pointer is taken before the getter moves into the client, which owns it from then
    // on. Tests use it to add addresses and count requests.
    book = getter.get();
    client = std::make_unique<ZelbrookApiClient>("https://service.example/api/v1", 0, 2, std::move(getter));
    manager = std::make_unique<SpeakerDataDownloadManager>(*client, root);
    completions = std::make_unique<Completions>(*manager);
    manager->AddListener(completions.get());
  }
  // Members are destroyed in reverse order, so the listener goes before the manager. Without this
  // call the manager would still hold a pointer to it.
  ~DownloadFixture() override { manager->RemoveListener(completions.get()); }

  // The service's address of one file, served by the file server at "/<name>".
  void Serve(const std::string& key, const std::string& name) { book->addresses[key] = files.Url("/" + name); }

  // The request targets in order of arrival, including any query string.
  std::vector<std::string> FilePaths() const {
    std::vector<std::string> paths;
    for (const auto& request : files.Requests()) paths.push_back(request.target);
    return paths;
  }

  bool Idle(const VoiceInformation_V2& voice) const { return !manager->IsVoiceDownloading(voice); }

  dwtest::TempDir temp;
  juce::File root{juce::String(temp.Path().string())};
  dwtest::LoopbackHttpServer files;
  AddressBook* book = nullptr;
  // The manager refers to the client, and the listener to the manager, so this order of
  // declaration must stay.
  std::unique_ptr<ZelbrookApiClient> client;
  std::unique_ptr<SpeakerDataDownloadManager> manager;
  std::unique_ptr<Completions> completions;
};

TEST_F(DownloadFixture, VoicesDownloadOneFileAtATimeInOrder) {
  const VoiceInformation_V2 ann = Voice("ann.dat", "1.0", "ann voice", "ann.so", "ann library");
  const VoiceInformation_V2 bob = Voice("bob.dat", "2.0", "bob voice");
  const std::vector<SpeakerInformation_V2> speakers{Speaker("Ann", {ann}), Speaker("Bob", {bob})};
  Serve("voicefiles/ann.dat/1.0", "ann.dat");
  Serve("voicelibraries/ann.so/3", "ann.so");
  Serve("voicefiles/bob.dat/2.0", "bob.dat");
  auto hold = std::make_shared<dwtest::Gate>();
  HttpAnswer first = MakeAnswer(200, "ann voice");
  // Holding the first answer keeps ann's download unfinished while the calls below are made.
  // Otherwise it could be over before the repeated request, which would then start a new one.
  first.hold = hold;
  files.Answer(first);
  files.Answer(MakeAnswer(200, "ann library"));
  files.Answer(MakeAnswer(200, "bob voice"));
  const juce::File annDir = root.getChildFile("ann").getChildFile("1.0");
  ASSERT_TRUE(annDir.createDirectory());
  // An older copy is already in place, so the test also covers replacing a file.
  ASSERT_TRUE(annDir.getChildFile("ann.dat").replaceWithText("old"));

  manager->StartDownloadingVoice(ann, speakers);
  manager->StartDownloadingVoice(ann, speakers);  // already queued: nothing more
  manager->StartDownloadingVoice(bob, speakers);
  // Two addresses for ann's voice and library, none for the repeated call and one for bob. No
  // message has run yet, so the addresses are asked for within the call itself.
  EXPECT_EQ(book->asked.size(), 3u);
  EXPECT_TRUE(manager->IsVoiceDownloading(ann));
  hold->Open();
  dwtest::DispatchMessagesUntil([&] { return completions->voices.size() == 2; });

  EXPECT_EQ(FilePaths(), (std::vector<std::string>{"/ann.dat", "/ann.so", "/bob.dat"}));
  EXPECT_EQ(files.MostRequestsAtOnce(), 1);
  // Three files give two reports: a voice with a library is reported once, after both files. The
  // text is the speaker's name followed by the voice's version.
  EXPECT_EQ(completions->voices, (std::vector<juce::String>{"Ann 1.0", "Bob 2.0"}));
  EXPECT_FALSE(manager->HasLastFinishedVoiceFailed());
  EXPECT_EQ(Read(annDir.getChildFile("ann.dat")), "ann voice");
  EXPECT_EQ(Read(annDir.getChildFile("ann.so")), "ann library");
  EXPECT_EQ(Read(root.getChildFile("bob/2.0/bob.dat")), "bob voice");
  EXPECT_EQ(annDir.findChildFiles(juce::File::findFiles, false, "*.tmp").size(), 0);
}

TEST_F(DownloadFixture, DownloaderKeepsOnlyGoodFiles) {
  struct Case {
    const char* name;
    HttpAnswer answer;
    std::optional<juce::String> md5;
    bool kept;
  };
  HttpAnswer early = MakeAnswer(200, "0123456789");
  // The connection closes after 4 of the 10 bytes.
  early.close_after = 4;
  // A checksum is optional and its letter case does not matter. "Wrong bytes" has the right length
  // and differs only in the last digit, so nothing but the checksum can reject it.
  const Case cases[] = {
      {"200 with the right bytes", MakeAnswer(200, "0123456789"), Md5("0123456789"), true},
      {"200 unchecked", MakeAnswer(200, "0123456789"), std::nullopt, true},
      {"checksum in capitals", MakeAnswer(200, "0123456789"), Md5("0123456789").toUpperCase(), true},
      {"404", MakeAnswer(404, "missing"), std::nullopt, false},
      {"early close", early, Md5("0123456789"), false},
      {"wrong bytes", MakeAnswer(200, "0123456780"), Md5("0123456789"), false},
  };
  SpeakerAssetDownloader& downloader = manager->GetDownloader();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one downloader, which remembers failures by target, so each needs a file
    // name of its own.
    const juce::File finalFile = root.getChildFile("file" + juce::String(++n) + ".bin");
    // The downloader is given the temporary name and derives the final one itself. IsDownloading
    // and HasFailed are asked with the temporary name as well.
    const juce::File target = SpeakerAssetDownloader::TemporaryOf(finalFile);
    ASSERT_TRUE(finalFile.replaceWithText("old"));
    files.Answer(c.answer);
    downloader.StartDownloading({juce::URL(files.Url("/f")), target, c.md5});
    ASSERT_TRUE(PumpUntil([&] { return !downloader.IsDownloading(target); }));
    // The temporary file is gone either way: renamed after success, deleted after failure. The old
    // file gives way only to a good one.
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(Read(finalFile), c.kept ? "0123456789" : "old");
    EXPECT_EQ(downloader.HasFailed(target), !c.kept);
  }
}

TEST_F(DownloadFixture, ADownloadTheDiskCutsShortFailsAndKeepsTheOldFile) {
  SpeakerAssetDownloader& downloader = manager->GetDownloader();
  const juce::File finalFile = root.getChildFile("large.bin");
  const juce::File target = SpeakerAssetDownloader::TemporaryOf(finalFile);
  ASSERT_TRUE(finalFile.replaceWithText("old"));
  // Unchecked, so that only the write can tell; the cap falls after the first full buffer.
  files.Answer(MakeAnswer(200, std::string(20000, 'v')));
  {
    // The block limits the cap to the transfer, so the checks below run without it. With 20000
    // bytes to store, the last 2000 do not fit.
    const dwtest::FileSizeLimit limit(18000);
    if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
    downloader.StartDownloading({juce::URL(files.Url("/f")), target, std::nullopt});
    ASSERT_TRUE(PumpUntil([&] { return !downloader.IsDownloading(target); }));
  }
  EXPECT_TRUE(downloader.HasFailed(target));
  EXPECT_EQ(Read(finalFile), "old");
  // The one file left is the old copy, so the partial temporary file has been removed.
  EXPECT_EQ(root.getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(DownloadFixture, RefusedAddressFailsWithoutAConnection) {
  SpeakerAssetDownloader& downloader = manager->GetDownloader();
  const juce::File target = root.getChildFile("x.bin.tmp");
  // A refused address ends in the same state as a failed transfer, so callers need no separate
  // path for it.
  downloader.StartDownloading({juce::URL("http://example.com/x.bin"), target, std::nullopt});
  ASSERT_TRUE(PumpUntil([&] { return !downloader.IsDownloading(target); }));
  EXPECT_TRUE(downloader.HasFailed(target));
  EXPECT_TRUE(files.Requests().empty());
}

TEST_F(DownloadFixture, RedirectsAreFollowedWithoutTheirBodies) {
  SpeakerAssetDownloader& downloader = manager->GetDownloader();
  const juce::File target = root.getChildFile("r.bin.tmp");
  // The redirect has a body of its own. Comparing the whole file below shows that none of it was
  // written in front of the real content.
  files.Answer(MakeAnswer(302, "see elsewhere", {"Location: " + files.Url("/elsewhere")}));
  files.Answer(MakeAnswer(200, "the file"));
  downloader.StartDownloading({juce::URL(files.Url("/r.bin")), target, std::nullopt});
  ASSERT_TRUE(PumpUntil([&] { return !downloader.IsDownloading(target); }));
  EXPECT_EQ(Read(root.getChildFile("r.bin")), "the file");
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{"/r.bin", "/elsewhere"}));
}

TEST_F(DownloadFixture, FailedPictureIsNotFetchedAgainButAFailedVoiceIs) {
  const VoiceInformation_V2 ann = Voice("ann.dat", "1.0", "ann voice");
  const std::vector<SpeakerInformation_V2> speakers{Speaker("Ann", {ann}, "")};
  SpeakerInformation_V2 speaker = speakers[0];
  speaker.image = files.Url("/pictures/a.png?v=2");
  Serve("voicefiles/ann.dat/1.0", "ann.dat");
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // In the second round the picture is not requested, so one of the queued answers is left over.
    // That does no harm, because all of them are the same 404.
    files.AnswerStatus(404);
    manager->StartDownloadingImage(juce::URL(speaker.image), speaker);
    // The listener is told in both rounds, even when the known failure means that nothing is
    // fetched. A caller waiting for the picture therefore still gets its answer.
    dwtest::DispatchMessagesUntil([&] { return completions->images == round; });
    files.AnswerStatus(404);
    manager->StartDownloadingVoice(ann, speakers);
    dwtest::DispatchMessagesUntil([&] { return completions->voices.size() == static_cast<size_t>(round); });
    EXPECT_TRUE(manager->HasLastFinishedVoiceFailed());
  }
  // One request for the picture and two for the voice. The query goes to the server, but the file
  // name in the next check is without it.
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{"/pictures/a.png?v=2", "/ann.dat", "/ann.dat"}));
  EXPECT_FALSE(root.getChildFile("ann/a.png.tmp").exists());
}

TEST_F(DownloadFixture, FinishedPicturesAreReportedOnePerMessage) {
  std::vector<SpeakerInformation_V2> speakers;
  for (const char* name : {"ann", "bob"}) {
    // Both character pointers come from temporaries that live until the end of this statement.
    // That is long enough, as the helpers copy the text into the structures they return.
    speakers.push_back(Speaker(name, {Voice((juce::String(name) + ".dat").toRawUTF8(), "1.0", "")},
                               files.Url("/" + std::string(name) + ".png").c_str()));
    files.AnswerStatus(404);
  }
  for (const SpeakerInformation_V2& speaker : speakers)
    manager->StartDownloadingImage(juce::URL(speaker.image), speaker);
  dwtest::DispatchMessagesUntil([&] { return completions->images == 2; });
  // Both have failed before: asking again queues nothing and reports them, one per change message.
  for (const SpeakerInformation_V2& speaker : speakers)
    manager->StartDownloadingImage(juce::URL(speaker.image), speaker);
  // Calling the handler directly stands for one change message and reports one picture, 2 to 3.
  // The message still pending then reports the other, 3 to 4, and the server has seen no new
  // request.
  manager->changeListenerCallback(&manager->GetDownloader());
  EXPECT_EQ(completions->images, 3);
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(completions->images, 4);
  EXPECT_EQ(files.Requests().size(), 2u);
}

TEST_F(DownloadFixture, PictureGoesToTheSpeakersFolderUnderItsPlainName) {
  SpeakerInformation_V2 speaker = Speaker("Ann", {Voice("old.dat", "0.9", ""), Voice("ann.dat", "1.0", "")});
  // Query and fragment are not part of the file name: "a.png?v=2#x" is stored as "a.png".
  speaker.image = files.Url("/pictures/a.png?v=2#x");
  files.Answer(MakeAnswer(200, "png bytes"));
  manager->StartDownloadingImage(juce::URL(speaker.image), speaker);
  EXPECT_TRUE(manager->GetDownloader().IsImageDownloading(speaker));
  dwtest::DispatchMessagesUntil([&] { return completions->images == 1; });
  EXPECT_EQ(Read(root.getChildFile("ann/a.png")), "png bytes");
}

TEST_F(DownloadFixture, UnusableNamesQueueNothing) {
  struct Case {
    const char* name;
    VoiceInformation_V2 voice;
  };
  const Case voices[] = {
      {"version ..", Voice("ann.dat", "..", "x")},
      {"name a/b", Voice("a/b", "1.0", "x")},
      {"library ..", Voice("ann.dat", "1.0", "x", "..", "y")},
  };
  for (const Case& c : voices) {
    SCOPED_TRACE(c.name);
    // The voice gets a valid address, so a missing one cannot be what makes the case fail.
    Serve("voicefiles/" + c.voice.name.toStdString() + "/" + c.voice.version.toStdString(), "x");
    // Cleared for each case, so that a size of 1 below means this case's own report.
    completions->voices.clear();
    manager->StartDownloadingVoice(c.voice, {Speaker("Ann", {c.voice})});
    dwtest::DispatchMessagesUntil([&] { return completions->voices.size() == 1; });
    EXPECT_TRUE(manager->HasLastFinishedVoiceFailed());
  }
  // The last part of the address has to serve as a file name. Here the addresses climb out of the
  // folder, end in ".." or have no last part at all.
  for (const char* image : {"../x.png", "https://pictures.example/..", "https://pictures.example/"}) {
    SCOPED_TRACE(image);
    SpeakerInformation_V2 speaker = Speaker("Ann", {Voice("ann.dat", "1.0", "")}, image);
    manager->StartDownloadingImage(juce::URL(image), speaker);
    EXPECT_FALSE(manager->GetDownloader().IsImageDownloading(speaker));
  }
  dwtest::DispatchPendingMessages();
  // This covers the unusable library name too: it stops the voice file as well, unlike a library
  // whose address is merely missing.
  EXPECT_TRUE(files.Requests().empty());
  // An unusable picture is dropped without a report, whereas an unusable voice is reported as
  // failed.
  EXPECT_EQ(completions->images, 0);
}

TEST_F(DownloadFixture, MissingAddressIsReportedAtOnceOneVoicePerMessage) {
  const VoiceInformation_V2 ann = Voice("ann.dat", "1.0", "a");
  const VoiceInformation_V2 bob = Voice("bob.dat", "1.0", "b");
  const std::vector<SpeakerInformation_V2> speakers{Speaker("Ann", {ann}), Speaker("Bob", {bob})};
  // Nothing has been passed to Serve, so both address requests get a 404 and both voices fail
  // without a transfer.
  manager->StartDownloadingVoice(ann, speakers);
  manager->StartDownloadingVoice(bob, speakers);
  // One change message reports one voice; the pending ones report the other.
  manager->changeListenerCallback(&manager->GetDownloader());
  EXPECT_EQ(completions->voices, std::vector<juce::String>{"Ann 1.0"});
  EXPECT_TRUE(manager->HasLastFinishedVoiceFailed());
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(completions->voices, (std::vector<juce::String>{"Ann 1.0", "Bob 1.0"}));

  // A missing library address still downloads the voice file.
  const VoiceInformation_V2 cid = Voice("cid.dat", "1.0", "cid voice", "cid.so", "lib");
  Serve("voicefiles/cid.dat/1.0", "cid.dat");
  files.Answer(MakeAnswer(200, "cid voice"));
  manager->StartDownloadingVoice(cid, {Speaker("Cid", {cid})});
  dwtest::DispatchMessagesUntil([&] { return completions->voices.size() == 3; });
  EXPECT_EQ(completions->voices.back(), "Cid 1.0");
  // The voice file has arrived, yet the voice counts as failed because its library is missing.
  EXPECT_TRUE(manager->HasLastFinishedVoiceFailed());
  EXPECT_EQ(Read(root.getChildFile("cid/1.0/cid.dat")), "cid voice");
}

TEST_F(DownloadFixture, ProgressFollowsTheLibraryOfAVoiceThatHasOne) {
  // 100 bytes, so that the pause after 50 reads as 50 percent.
  const std::string library(100, 'L');
  const VoiceInformation_V2 ann = Voice("ann.dat", "1.0", "voice", "ann.so", library);
  Serve("voicefiles/ann.dat/1.0", "ann.dat");
  Serve("voicelibraries/ann.so/3", "ann.so");
  auto fileGate = std::make_shared<dwtest::Gate>();
  auto libraryGate = std::make_shared<dwtest::Gate>();
  HttpAnswer file = MakeAnswer(200, "voice");
  file.pause_after = 2;
  file.resume = fileGate;
  HttpAnswer lib = MakeAnswer(200, library);
  lib.pause_after = 50;
  lib.resume = libraryGate;
  files.Answer(file);
  files.Answer(lib);

  manager->StartDownloadingVoice(ann, {Speaker("Ann", {ann})});
  files.WaitForRequests(1);
  // The voice file pauses at 2 of its 5 bytes. If it counted, up to 40 could show here; the value
  // stays 0 because only the library is measured.
  EXPECT_EQ(manager->GetVoiceDownloadProgress(ann), 0);
  fileGate->Open();
  // Progress is polled because the test has no completion to wait for while the library is still
  // paused.
  EXPECT_TRUE(PumpUntil([&] { return manager->GetVoiceDownloadProgress(ann) == 50; }));
  libraryGate->Open();
  dwtest::DispatchMessagesUntil([&] { return completions->voices.size() == 1; });
  // A finished voice reads as 0, not 100, so completion has to be taken from the listener.
  EXPECT_EQ(manager->GetVoiceDownloadProgress(ann), 0);
  EXPECT_EQ(Read(root.getChildFile("ann/1.0/ann.so")), library);
}

TEST_F(DownloadFixture, UnknownLengthReadsAsNoProgress) {
  const VoiceInformation_V2 ann = Voice("ann.dat", "1.0", "voice bytes");
  Serve("voicefiles/ann.dat/1.0", "ann.dat");
  auto gate = std::make_shared<dwtest::Gate>();
  HttpAnswer answer = MakeAnswer(200, "voice bytes");
  // Without a length from the server there is no total to divide by, so progress stays 0 however
  // many of the 11 bytes have arrived. The download itself still succeeds, since the checksum
  // confirms the content.
  answer.send_length = false;
  answer.pause_after = 5;
  answer.resume = gate;
  files.Answer(answer);
  manager->StartDownloadingVoice(ann, {Speaker("Ann", {ann})});
  files.WaitForRequests(1);
  EXPECT_EQ(manager->GetVoiceDownloadProgress(ann), 0);
  gate->Open();
  dwtest::DispatchMessagesUntil([&] { return completions->voices.size() == 1; });
  EXPECT_FALSE(manager->HasLastFinishedVoiceFailed());
}

TEST(SpeakerAssetDownloader, DeletingItStopsTheTransfer) {
  dwtest::TempDir temp;
  dwtest::LoopbackHttpServer server;
  auto gate = std::make_shared<dwtest::Gate>();
  HttpAnswer answer = MakeAnswer(200, std::string(1000, 'x'));
  // The server stops after 10 of 1000 bytes, so the transfer cannot finish by itself while the
  // downloader is being destroyed.
  answer.pause_after = 10;
  answer.resume = gate;
  server.Answer(answer);
  const juce::File target(juce::String(temp.File("big.bin")));
  {
    SpeakerAssetDownloader downloader(target.getParentDirectory());
    downloader.StartDownloading({juce::URL(server.Url("/big.bin")), SpeakerAssetDownloader::TemporaryOf(target),
                                 std::nullopt});
    server.WaitForRequests(1);
  }
  // Opened only after the downloader is gone: a destructor that waited for the whole file would
  // hang above. Opening it now lets the server finish its answer.
  gate->Open();
  EXPECT_FALSE(target.exists());
  EXPECT_FALSE(SpeakerAssetDownloader::TemporaryOf(target).exists());
}

}  // namespace
