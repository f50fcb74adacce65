#pragma once
// The base of everything that draws: sprites, shapes, lines, trails, text, particles.
//
// While enabled on an active object, a renderer is drawn by every camera whose cullingMask holds
// its object's layer (a kind may keep to one camera, DrawnBy, or to the overlay pass after all
// cameras, isScreenOverlay). Cameras draw back to front by sorting layer (the order of
// ProjectSettings::sortingLayers()), then sortingOrder, then distance from the camera (farther
// first), then the order in which the renderers were made, so the same scene always draws the
// same way. Renderers on the layers "MetaBalls" and "MetaBallsTouched" are drawn by the liquid
// pass instead (see RenderSystem).
//
// Materials: sharedMaterial() is the asset the renderer draws with (the kind's default material,
// such as "Sprites-Default", until one is set); a change to it reaches every renderer that
// shares it. material() gives the renderer a copy of its own on first use ("<name>
// (Instance)"), which it draws with from then on, so that a change to it reaches this renderer
// alone; setting a shared material again ends that.
//
// bounds() is the world box of what it draws, kept in headless runs too. Main thread only.
// Subclasses that override OnEnable or OnDisable call the base's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;
class DrawList;
class RenderSystem;
class Texture;

class Renderer : public Component {
  BM_COMPONENT(Renderer, Component)

 public:
  ~Renderer() override;

  const Asset<Material>& sharedMaterial() const;
  void set_sharedMaterial(const Asset<Material>& material);
  // Every shared material; the renderer draws with the first.
  std::vector<Asset<Material>> sharedMaterials() const { return {sharedMaterial()}; }
  void set_sharedMaterials(const std::vector<Asset<Material>>& materials);
  // The renderer's own copy of its shared material, made on first call.
  Material& material();
  // Makes `material` the renderer's own material (null: back to the kind's default).
  void set_material(std::shared_ptr<Material> material);
  bool hasOwnMaterial() const { return ownMaterial_; }

  const std::string& sortingLayerName() const { return sortingLayerName_; }
  // A name ProjectSettings does not define draws as "Default" (logged once per name).
  void set_sortingLayerName(const std::string& name);
  // The layer's place in the back-to-front order.
  int sortingLayerValue() const;
  int sortingOrder() const { return sortingOrder_; }
  void set_sortingOrder(int order) { sortingOrder_ = order; }

  // World-space box of what the renderer draws.
  virtual Bounds bounds() const = 0;
  // Whether an enabled camera that draws this renderer's layer has it in view now (for an
  // overlay renderer: whether it is on the screen).
  bool isVisible() const;

  // Whether `camera` draws this renderer when its layer is in the camera's cullingMask. Every
  // camera does, unless the kind belongs to one camera (a canvas placed in front of its camera).
  virtual bool DrawnBy(const Camera& camera) const {
    (void)camera;
    return true;
  }
  // True for a renderer that no camera draws: the overlay pass draws it after every camera and
  // its screen effects, in screen pixels (x right, y up from the screen's lower-left corner),
  // in order of sorting layer and sortingOrder (a screen-space overlay canvas).
  virtual bool isScreenOverlay() const { return false; }

  void OnEnable() override;
  void OnDisable() override;

  // Engine-internal: the order renderers were made in, the last tie-breaker of sorting.
  std::uint64_t serial() const { return serial_; }

 protected:
  Renderer();

  // Appends the renderer's triangles in world space: call list.Use(material, texture) first.
  virtual void AppendGeometry(DrawList& list, const Material& material) const = 0;
  // The world quad the liquid pass draws as this renderer's blob, corners in order around it,
  // with the centre of the blob in the middle. False: the renderer adds no blob.
  virtual bool BlobQuad(Vector3 (&corners)[4]) const;
  // How strongly the blob counts (0..1); a fading renderer makes a smaller blob.
  virtual float BlobWeight() const { return 1.0f; }
  // The material a renderer of this kind starts with.
  virtual const char* defaultMaterialName() const { return "Sprites-Default"; }
  // The renderer's frame work before drawing (trails, particles), in headless runs too.
  virtual void Simulate() {}
  // Subclasses that simulate call it in their constructor.
  void SetSimulated() { simulated_ = true; }

 private:
  friend class RenderSystem;

  mutable Asset<Material> sharedMaterial_;
  bool ownMaterial_ = false;
  std::string sortingLayerName_ = "Default";
  int sortingOrder_ = 0;
  std::uint64_t serial_ = 0;
  bool simulated_ = false;
  bool registered_ = false;
  std::size_t registryIndex_ = 0;  // the RenderSystem's, while registered
};

}  // namespace engine
