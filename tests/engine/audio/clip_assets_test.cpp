// Clips by name from the content folders, and audio components read from scene files.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "AudioTest.h"
#include "WavBytes.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::WavBytes;

// Checks how sound files on disk become clips and how scene text turns into configured audio
// components. The fixture writes a small content folder of good, cut and unsupported WAV files
// while the settings are being configured, points the engine at it, then registers the component
// types and audio assets once the base set-up is done. Tests load clips by path or plain name, or
// pass YAML to the scene loader and inspect the resulting objects. The last two tests need no
// files: they work on clips built in code.
class AudioClipAssetsTest : public test::AudioTest {
 protected:
  void Configure(RuntimeSettings& settings) override {
    // The process id and test name keep test processes running at the same time out of one
    // another's folders.
    content_ = fs::temp_directory_path() /
               ("bm_audio_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An ofstream does not create missing folders, so this must come before the first Write.
    fs::create_directories(content_ / "sounds");
    // Half a second of a quiet 16-bit tone, and the same file cut short.
    std::vector<std::int16_t> pcm(22050);
    // A sawtooth repeating after 200 samples, about 220 Hz at 44100 Hz. Its peak is 199 * 40 =
    // 7960, well inside the 16-bit range.
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(i % 200) * 40;
    const WavBytes::Bytes good =
        WavBytes::File(WavBytes::Fmt(1, 1, 44100, 16), WavBytes::Pcm16(pcm));
    Write("sounds/beep.wav", good);
    // The headers take 44 bytes (12 RIFF, 24 fmt, 8 data), so 956 bytes of sound remain while the
    // data chunk still declares 44100.
    Write("sounds/cut.wav", WavBytes::Bytes(good.begin(), good.begin() + 1000));
    // The chunks are well formed; format tag 2 with 4 bits a sample is what the loader has to
    // refuse.
    Write("sounds/adpcm.wav", WavBytes::File(WavBytes::Fmt(2, 1, 44100, 4), {1, 2, 3, 4}));
    settings.contentPath = content_;
    settings.generatedContentPath.clear();
  }

  void SetUp() override {
    AudioTest::SetUp();
    RegisterCoreTypes();
    RegisterAudioTypes();
    RegisterAudioAssets();
  }

  void TearDown() override {
    AudioTest::TearDown();
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, so leftovers cannot fail
    // a test.
    fs::remove_all(content_, ec);
  }

  // Binary mode keeps bytes that look like line ends unchanged.
  void Write(const std::string& relative, const WavBytes::Bytes& bytes) {
    std::ofstream out(content_ / relative, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Returns the load's error, empty on success. The lambda holds its own copy of the YAML because
  // the scene manager keeps it beyond this call. Callers look up objects right away, without a
  // Step, so the load has to be complete on return.
  std::string LoadScene(const std::string& yaml) {
    SceneManager::Register("text",
                           [yaml] { scenefile::SceneFile::ReadSceneText(yaml, "text.yaml"); });
    return SceneManager::LoadSceneAsync("text")->error();
  }

  fs::path content_;
};

TEST_F(AudioClipAssetsTest, AClipIsLoadedOnceByItsContentPathAndShared) {
  std::string error;
  const Asset<AudioClip> clip = Asset<AudioClip>::Load("sounds/beep.wav", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), 22050);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  // Compares addresses, so an equal second copy of the clip would fail.
  EXPECT_EQ(Asset<AudioClip>::Load("sounds/beep.wav", error).get(), clip.get());
  const Asset<AudioClip> byName = Asset<AudioClip>::Load("beep", error);
  ASSERT_TRUE(byName) << "a plain name is one of the game's sounds: " << error;
  EXPECT_EQ(byName->samples(), 22050);
}

TEST_F(AudioClipAssetsTest, ABrokenFileLogsItsNameAndPlaysAsSilence) {
  const std::pair<const char*, const char*> files[] = {
      {"sounds/cut.wav", "truncated"}, {"sounds/adpcm.wav", "unsupported encoding"}};
  for (const auto& [name, problem] : files) {
    SCOPED_TRACE(name);
    // Cleared for each file, so the count of one below covers this load alone.
    log.Clear();
    std::string error;
    const Asset<AudioClip> clip = Asset<AudioClip>::Load(name, error);
    // A file that exists but cannot be decoded still yields a clip, with zero samples; the problem
    // goes to the log.
    ASSERT_TRUE(clip) << "play goes on";
    EXPECT_EQ(clip->samples(), 0);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string line = log.Lines(LogLevel::Error)[0];
    EXPECT_NE(line.find((content_ / name).string()), std::string::npos) << line;
    EXPECT_NE(line.find(problem), std::string::npos) << line;

    AudioSource* source = Source(clip);
    source->Play();
    source->PlayOneShot(clip);
    EXPECT_FALSE(source->isPlaying());
    Step();
  }
}

TEST_F(AudioClipAssetsTest, ANameThatFindsNoWavFileIsAnError) {
  // The second name has a valid beep.wav beside it, so another extension must not fall back to
  // that file.
  for (const char* name : {"sounds/missing.wav", "sounds/beep.ogg", "../sounds/beep.wav"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(Asset<AudioClip>::Load(name, error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

TEST_F(AudioClipAssetsTest, SceneFilesSetTheSettingsOfTheAudioComponents) {
  const std::string error = LoadScene(R"(
objects:
  - name: Camera
    components:
      - type: AudioListener
  - name: Music
    components:
      - type: AudioSource
        clip: sounds/beep.wav
        volume: 0.25
        pitch: 1.5
        loop: true
        ignoreListenerPause: true
      - type: AudioLowPassFilter
        cutoffFrequency: 800
        lowpassResonanceQ: 2
      - type: AudioDistortionFilter
        distortionLevel: 0.7
        enabled: false
  - name: Quiet
    components:
      - type: AudioSource
        clip: sounds/beep.wav
        playOnAwake: false
        mute: true
)");
  ASSERT_EQ(error, "");
  GameObject* music = GameObject::Find("Music");
  ASSERT_TRUE(music);
  auto* source = music->GetComponent<AudioSource>();
  EXPECT_EQ(source->clip().name(), "sounds/beep.wav");
  EXPECT_EQ(source->volume(), 0.25f);
  EXPECT_EQ(source->pitch(), 1.5f);
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->ignoreListenerPause());
  // Nothing here calls Play, so the loader must set the clip before Awake runs, unlike the Source
  // helper, where Awake comes first.
  EXPECT_TRUE(source->isPlaying()) << "playOnAwake, the default";
  EXPECT_EQ(music->GetComponent<AudioLowPassFilter>()->cutoffFrequency(), 800.0f);
  EXPECT_EQ(music->GetComponent<AudioLowPassFilter>()->lowpassResonanceQ(), 2.0f);
  // 0.7 has no exact binary form; equality holds because the text must parse to the same float as
  // the literal.
  EXPECT_EQ(music->GetComponent<AudioDistortionFilter>()->distortionLevel(), 0.7f);
  EXPECT_FALSE(music->GetComponent<AudioDistortionFilter>()->enabled());
  auto* quiet = GameObject::Find("Quiet")->GetComponent<AudioSource>();
  EXPECT_FALSE(quiet->isPlaying());
  EXPECT_TRUE(quiet->mute());
  EXPECT_NE(GameObject::Find("Camera")->GetComponent<AudioListener>(), nullptr);
}

TEST_F(AudioClipAssetsTest, ASceneNamingAMissingSoundDoesNotLoad) {
  const std::string error = LoadScene(R"(
objects:
  - name: Music
    components:
      - type: AudioSource
        clip: sounds/nothing.wav
)");
  // The message must name both the component's field and the missing sound, so the faulty scene
  // entry can be found.
  EXPECT_NE(error.find("AudioSource.clip"), std::string::npos) << error;
  EXPECT_NE(error.find("sounds/nothing.wav"), std::string::npos) << error;
}

TEST_F(AudioClipAssetsTest, AClipMadeInCodeCanBeFoundByName) {
  Asset<AudioClip> made = AudioClip::Create("sounds/made.wav", 100, 2, 8000);
  ASSERT_TRUE(made);
  // No such file exists in the content folder, so the Load below can succeed only through this
  // entry.
  Asset<AudioClip>::Add("sounds/made.wav", made.shared());
  std::string error;
  EXPECT_EQ(Asset<AudioClip>::Load("sounds/made.wav", error).get(), made.get());
  EXPECT_FALSE(AudioClip::Create("bad", 10, 3, 44100)) << "three channels";
  EXPECT_FALSE(AudioClip::Create("bad", 10, 1, 0)) << "0 Hz";
  // One error for each refused Create.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(AudioClipAssetsTest, SetDataWrapsAroundAndGetDataReadsItBack) {
  Asset<AudioClip> clip = AudioClip::Create("c", 4, 2, 8000);
  const std::uint64_t before = clip->version();
  const std::vector<float> frames = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  // Offsets count frames, not floats: six floats are three stereo frames. Frame 3 takes 0.1 and
  // 0.2, frames 0 and 1 take the rest, and frame 2 stays zero.
  ASSERT_TRUE(clip->SetData(frames, 3));  // frame 3, then frames 0 and 1
  EXPECT_NE(clip->version(), before);
  std::vector<float> all(8);
  ASSERT_TRUE(clip->GetData(all));
  EXPECT_EQ(all, (std::vector<float>{0.3f, 0.4f, 0.5f, 0.6f, 0.0f, 0.0f, 0.1f, 0.2f}));
  // Data wraps but the offset does not: for four frames, 0 to 3 are valid, and 4 is refused, not
  // taken as 0.
  EXPECT_FALSE(clip->SetData(frames, 4));
  EXPECT_FALSE(clip->SetData(frames, -1));
}

}  // namespace
}  // namespace engine
