// The component types of the drawing module, for scene files and the inspector.
#include "engine/render/RenderTypes.h"

#include "engine/core/Reflection.h"
#include "engine/render/BlurOptimized.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrectionCurves.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VignetteAndChromaticAberration.h"

namespace engine {

// The list is kept by hand: a new component type of this module needs its header included above,
// since ComponentTypeOf takes the class as its template argument, and a line of its own here.
void RegisterRenderTypes() {
  ComponentTypes::Add(ComponentTypeOf<Camera>());
  // Renderer is abstract (bounds() and AppendGeometry() are pure virtual), so no object is ever
  // exactly this class. Its Reflect declares the material and sorting properties that its
  // subclasses have in common.
  ComponentTypes::Add(ComponentTypeOf<Renderer>());
  ComponentTypes::Add(ComponentTypeOf<SpriteRenderer>());
  ComponentTypes::Add(ComponentTypeOf<MeshRenderer>());
  ComponentTypes::Add(ComponentTypeOf<LineRenderer>());
  ComponentTypes::Add(ComponentTypeOf<TrailRenderer>());
  ComponentTypes::Add(ComponentTypeOf<TextMesh>());
  ComponentTypes::Add(ComponentTypeOf<ParticleSystem>());
  ComponentTypes::Add(ComponentTypeOf<ScreenEffect>());
  ComponentTypes::Add(ComponentTypeOf<ColorCorrectionCurves>());
  ComponentTypes::Add(ComponentTypeOf<VignetteAndChromaticAberration>());
  ComponentTypes::Add(ComponentTypeOf<BlurOptimized>());
}

}  // namespace engine
