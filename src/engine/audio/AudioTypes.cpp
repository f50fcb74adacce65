// The component types and the asset loader of the audio module.
#include "engine/audio/AudioTypes.h"

#include <memory>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Application.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {

constexpr int kEmptyClipFrequency = 44100;

std::shared_ptr<void> LoadClip(const std::string& name, std::string& error) {
  // A plain name is a sound of the game's own ("eating_1"), as sprites are named; a path names
  // any WAV below the content folders.
  std::filesystem::path relative(name);
  if (!relative.has_parent_path() && !relative.has_extension())
    relative = std::filesystem::path("sounds") / (name + ".wav");
  if (relative.extension() != ".wav") {
    error = fmt::format("the sound '{}' is not a .wav file; sounds are WAV files", name);
    return nullptr;
  }
  const std::filesystem::path file = Application::FindContentFile(relative);
  if (file.empty()) {
    error = fmt::format("no sound file '{}' in the content folders", name);
    return nullptr;
  }
  std::string problem;
  if (std::shared_ptr<AudioClip> clip = WavReader::ReadFile(file, name, problem)) return clip;
  Log::Error(fmt::format("AudioClip '{}' cannot be played: {}; it stays silent", name, problem));
  return std::make_shared<AudioClip>(name, 1, kEmptyClipFrequency, std::vector<float>{});
}

}  // namespace

void RegisterAudioTypes() {
  ComponentTypes::Add(ComponentTypeOf<AudioSource>());
  ComponentTypes::Add(ComponentTypeOf<AudioListener>());
  ComponentTypes::Add(ComponentTypeOf<AudioLowPassFilter>());
  ComponentTypes::Add(ComponentTypeOf<AudioDistortionFilter>());
}

void RegisterAudioAssets() {
  Assets::RegisterLoader(typeid(AudioClip), AudioClip::kAssetKind, LoadClip);
}

}  // namespace engine
