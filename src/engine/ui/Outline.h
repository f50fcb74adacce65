#pragma once
// A Shadow drawn four times, moved by effectDistance towards each corner (x and y each taken
// either way), which rims the graphic on every side: text that stays readable on light and dark
// ground alike. As the reference engine's Outline.

#include "engine/ui/Shadow.h"

namespace engine {

class Outline final : public Shadow {
  BM_COMPONENT(Outline, Shadow)

 public:
  void ModifyMesh(VertexHelper& vh) const override;
};

}  // namespace engine
