#pragma once
// How much a stream may make the reader build. Every record costs at least one byte, so the
// work is bounded by the input's size; these bound what a few bytes can claim (a run of nulls
// claims up to 2^31 elements in five bytes, a 9-byte ClassWithId copies a whole class layout)
// and how deep records written in place may nest. The defaults admit any save file of the game
// many times over and keep what a hostile file can make the reader hold to about 150 MB.

#include <cstddef>

namespace engine {

struct NrbfLimits {
  std::size_t maxArrayLength = std::size_t{1} << 20;     // elements of one array
  std::size_t maxTotalElements = std::size_t{1} << 20;   // elements of all arrays together
  std::size_t maxStringBytes = std::size_t{1} << 20;     // one string or name
  std::size_t maxMembers = 4096;                         // members of one class
  std::size_t maxTotalMembers = std::size_t{1} << 18;    // members of all class objects together
  std::size_t maxTotalTextBytes = std::size_t{1} << 24;  // all names and strings the graph holds
  std::size_t maxObjects = std::size_t{1} << 18;         // records with an object id
  std::size_t maxDepth = 64;                             // records nested in place
  std::size_t maxRank = 32;                              // dimensions of one array
};

}  // namespace engine
