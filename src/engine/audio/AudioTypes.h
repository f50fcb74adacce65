#pragma once

namespace engine {

// Adds the audio module's component types (AudioSource, AudioListener, AudioLowPassFilter,
// AudioDistortionFilter) to ComponentTypes, so that scene files can name them (idempotent).
void RegisterAudioTypes();

// Installs the loader of AudioClip assets. A clip's name is the name of one of the game's
// sounds ("eating_1" is "sounds/eating_1.wav") or a content path ending in ".wav", found
// through Application::FindContentFile (the hand-made content, then the content made at build
// time). A name that finds no file, or not a .wav one, is an error
// for the one who asked (a scene file stops loading). A file that is there but cannot be read
// (truncated, broken, an encoding the reader does not know) logs one error naming the file
// and loads as an empty clip, so that play goes on, silently for that sound.
//
// Call it after the Runtime is made and before scenes load: a new Runtime forgets the loaders.
void RegisterAudioAssets();

}  // namespace engine
