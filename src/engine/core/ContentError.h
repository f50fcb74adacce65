#pragma once
// A mistake in a content file (scene, template, asset, project settings). The message starts
// with "file:line:" and names the key, so that it can be shown as it is.

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
