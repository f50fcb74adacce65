#include "engine/ui/CanvasRenderer.h"

namespace engine {

// Nothing to save: the alpha is a run-time fade (see the header).
void CanvasRenderer::Reflect(TypeBuilder<CanvasRenderer>& /*t*/) {}

}  // namespace engine
