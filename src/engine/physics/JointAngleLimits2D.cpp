/*
 * Registers the two limit angles for reflection under the names min and max.
 */
#include "engine/physics/JointAngleLimits2D.h"

namespace engine {

void JointAngleLimits2D::Reflect(RecordBuilder<JointAngleLimits2D>& r) {
  r.Name("JointAngleLimits2D")
      .Field("min", &JointAngleLimits2D::min)
      .Field("max", &JointAngleLimits2D::max);
}

}  // namespace engine
