/*
 * Draws a frame into an off-screen texture with OpenGL and copies it to the window at the end.
 * BeginFrame sizes that texture and sets the GL state the other calls count on, above all the
 * enabled scissor test; EndFrame presents the result. In between, Draw uploads a whole list and
 * runs its steps, with liquid steps taking a detour through a separate field texture, and Blit
 * runs a material's passes over a texture. Both get programs from the cache and pass them through
 * SetUniforms. The current target is shared state: null stands for the frame, and helpers may
 * leave another framebuffer bound, so drawing calls bind their own.
 */
#include "engine/render/GLRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLTextureCache.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

GLenum FactorOf(BlendMode mode) {
  switch (mode) {
    case BlendMode::Zero:
      return GL_ZERO;
    case BlendMode::One:
      return GL_ONE;
    case BlendMode::DstColor:
      return GL_DST_COLOR;
    case BlendMode::SrcColor:
      return GL_SRC_COLOR;
    case BlendMode::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendMode::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendMode::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendMode::DstAlpha:
      return GL_DST_ALPHA;
    case BlendMode::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendMode::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
    case BlendMode::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  // Reached only by a value outside the enumeration.
  return GL_ONE;
}

// Records the layout in the bound vertex array, reading from the buffer bound to GL_ARRAY_BUFFER,
// so both must be bound first. Colour bytes are normalised: 255 reaches the shader as 1.0.
void SetAttributes() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
}

}  // namespace

// The GL objects and per-frame state behind the backend. The program cache deletes its programs
// when this is destroyed, which happens after the backend's destructor has made the context
// current.
struct GLRenderBackend::Impl {
  explicit Impl(Window& w) : window(w) {}

  Window& window;
  GLProgramCache programs;
  GLTextureCache textures;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint quadVao = 0, quadVbo = 0;
  std::shared_ptr<RenderTexture> frame;
  // Not owned; null means the frame. The target must outlive its use here.
  RenderTexture* target = nullptr;
  GLuint fieldTexture = 0, fieldFramebuffer = 0;
  int fieldWidth = 0, fieldHeight = 0;
  int overrideWidth = 0, overrideHeight = 0;
  bool presents = true;
  int drawCalls = 0;
  long frames = 0;
  float time = 0.0f;
  bool reportedError = false;
  std::shared_ptr<Material> copy;

  RenderTexture& CurrentTarget() { return target ? *target : *frame; }

  void Bind(RenderTexture& t) { glBindFramebuffer(GL_FRAMEBUFFER, textures.FramebufferOf(t)); }

  // The scissor has to follow the viewport, because the test stays enabled and would otherwise
  // still cut to the rectangle of an earlier clear or liquid step.
  void Area(const PixelRect& r) {
    glViewport(r.x, r.y, r.width, r.height);
    glScissor(r.x, r.y, r.width, r.height);
  }

  void Blend(BlendMode src, BlendMode dst) {
    // One and Zero replace the destination, which is the same as not blending.
    if (src == BlendMode::One && dst == BlendMode::Zero) {
      glDisable(GL_BLEND);
      return;
    }
    glEnable(GL_BLEND);
    // Alpha adds up as coverage, so that a read-back frame keeps a meaningful alpha.
    glBlendFuncSeparate(FactorOf(src), FactorOf(dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  // Falls back to the first pass of the default shader when the material's own program does not
  // build. That can fail as well, so callers check for null.
  const GLProgram* ProgramFor(const Material& material, int pass) {
    const Shader& shader = *material.shader();
    if (const GLProgram* p = programs.Get(shader, pass, shader.VariantMask(material.keywords())))
      return p;
    return programs.Get(*Shader::Default(), 0, 0);
  }

  // The unit is made active before the texture is looked up: a first upload binds the texture
  // being uploaded, which must not displace another sampler's texture.
  void BindTexture(int unit, const Texture* texture, GLuint fixed, GLint location) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    // A fixed GL texture wins over an engine texture, and white stands in when there is neither,
    // so the sampler still reads a defined colour.
    const GLuint id = fixed ? fixed : texture ? textures.TextureOf(*texture) : textures.white();
    glBindTexture(GL_TEXTURE_2D, id);
    glUniform1i(location, unit);
  }

  // Fills each uniform by its role. The program must already be in use, since glUniform calls act
  // on the current one. A null view, as in a blit, gives identity matrices, so that the
  // full-screen quad's corners are taken directly as clip coordinates.
  void SetUniforms(const GLProgram& program, const Material& material, const Texture* mainTexture,
                   const CameraView* view) {
    using Role = GLProgram::Role;
    // Samplers take units 0, 1, 2 and so on in the order of the uniform list, starting over for
    // each program.
    int unit = 0;
    const RenderTexture& t = CurrentTarget();
    const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
    for (const GLProgram::Uniform& u : program.uniforms) {
      switch (u.role) {
        case Role::MatrixVP:
          glUniformMatrix4fv(u.location, 1, GL_FALSE,
                             (view ? view->viewProjection : Matrix4x4::identity).data());
          break;
        case Role::InverseMatrixVP:
          glUniformMatrix4fv(u.location, 1, GL_FALSE,
                             (view ? view->inverseViewProjection : Matrix4x4::identity).data());
          break;
        case Role::Time:
          // At a time of 2 seconds this is (0.1, 2, 4, 6).
          glUniform4f(u.location, time / 20.0f, time, time * 2.0f, time * 3.0f);
          break;
        case Role::ScreenParams:
          // Size in pixels, then one plus the size of a pixel: a width of 100 gives 100 and 1.01.
          glUniform4f(u.location, w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h);
          break;
        case Role::PixelsPerUnit:
          glUniform1f(u.location, view ? view->pixelsPerUnit : 1.0f);
          break;
        case Role::LiquidField:
          // Before any liquid has been drawn fieldTexture is 0, and BindTexture then uses white.
          BindTexture(unit++, nullptr, fieldTexture, u.location);
          break;
        case Role::Sampler: {
          const Texture* texture = nullptr;
          // The texture handed in by the draw step or blit overrides the material's own _MainTex;
          // other samplers read the material.
          if (u.name == "_MainTex" && mainTexture) {
            texture = mainTexture;
          } else if (const Material::TextureSlot* slot = material.FindTexture(u.name)) {
            texture = slot->texture.get();
          }
          BindTexture(unit++, texture, 0, u.location);
          break;
        }
        case Role::TextureST: {
          const Material::TextureSlot* slot = material.FindTexture(u.name);
          // A texture the material does not set gets the neutral transform, scale 1 and offset 0.
          const Vector2 scale = slot ? slot->scale : Vector2(1.0f, 1.0f);
          const Vector2 offset = slot ? slot->offset : Vector2(0.0f, 0.0f);
          glUniform4f(u.location, scale.x, scale.y, offset.x, offset.y);
          break;
        }
        case Role::TexelSize: {
          const Texture* texture = nullptr;
          if (u.name == "_MainTex" && mainTexture)
            texture = mainTexture;
          else if (const Material::TextureSlot* slot = material.FindTexture(u.name))
            texture = slot->texture.get();
          // Without a texture the size counts as 1 x 1, which also avoids dividing by zero. A 256
          // x 128 texture gives (1/256, 1/128, 256, 128).
          const float tw = texture ? static_cast<float>(texture->width()) : 1.0f;
          const float th = texture ? static_cast<float>(texture->height()) : 1.0f;
          glUniform4f(u.location, 1.0f / tw, 1.0f / th, tw, th);
          break;
        }
        case Role::Float:
          glUniform1f(u.location, material.GetFloat(u.name));
          break;
        case Role::Int:
          glUniform1i(u.location, material.GetInt(u.name));
          break;
        case Role::Vector: {
          const Vector4 v = material.GetVector(u.name);
          // The call must match the declared size: GL refuses a four-component value for a vec2 or
          // vec3 uniform and leaves it unchanged.
          if (u.type == GL_FLOAT_VEC2)
            glUniform2f(u.location, v.x, v.y);
          else if (u.type == GL_FLOAT_VEC3)
            glUniform3f(u.location, v.x, v.y, v.z);
          else
            glUniform4f(u.location, v.x, v.y, v.z, v.w);
          break;
        }
        case Role::Matrix:
          glUniformMatrix4fv(u.location, 1, GL_FALSE, material.GetMatrix(u.name).data());
          break;
        case Role::Unknown:
          break;
      }
    }
    // Later code that binds a texture without choosing a unit then works on unit 0.
    glActiveTexture(GL_TEXTURE0);
  }

  // Covers the viewport with the four corners as a triangle fan. It leaves quadVao bound, so code
  // that draws from the list binds vao again.
  void DrawQuad() {
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    ++drawCalls;
  }

  // Creates the field texture on first use and reallocates it only when the size changes. When it
  // does either, it leaves the field's framebuffer bound, so callers must bind what they need
  // afterwards.
  void EnsureField(int width, int height) {
    if (fieldTexture && fieldWidth == width && fieldHeight == height) return;
    if (!fieldTexture) glGenTextures(1, &fieldTexture);
    glBindTexture(GL_TEXTURE_2D, fieldTexture);
    // One half-float channel, so summed values may exceed 1. No data is passed: the contents are
    // undefined until DrawLiquid clears the part it uses.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R16F, width, height, 0, GL_RED, GL_HALF_FLOAT, nullptr);
    // The default minifying filter expects mipmaps; without this setting the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!fieldFramebuffer) glGenFramebuffers(1, &fieldFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, fieldFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fieldTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("The liquid field (a 16-bit float texture) cannot be drawn into on this GPU");
    // The size is stored even after a failed check, so the error is logged once per size and not
    // for each liquid step.
    fieldWidth = width;
    fieldHeight = height;
  }

  // The pixels of the viewport that the step's blobs cover, grown by `margin` on every side.
  static PixelRect BlobArea(const CameraView& view, const DrawList& list, const DrawStep& step,
                            int margin) {
    const PixelRect& vp = view.viewport;
    // The bounds start inverted so that the first vertex sets all four. The step needs at least
    // one index, which Draw ensures by skipping empty steps.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    const auto& indices = list.indices();
    const auto& vertices = list.vertices();
    for (std::uint32_t i = step.firstIndex; i < step.firstIndex + step.indexCount; ++i) {
      const Vertex& v = vertices[indices[i]];
      const Vector3 ndc = view.viewProjection.MultiplyPoint({v.x, v.y, v.z});
      x0 = std::min(x0, ndc.x);
      x1 = std::max(x1, ndc.x);
      y0 = std::min(y0, ndc.y);
      y1 = std::max(y1, ndc.y);
    }
    // Maps -1..1 to pixels of the viewport: 0 in a viewport starting at 100 and 800 wide gives 100
    // + 0.5 * 800 = 500.
    auto px = [](float ndc, int origin, int size) {
      return static_cast<float>(origin) + (ndc * 0.5f + 0.5f) * static_cast<float>(size);
    };
    // The low edges round down and the high edges up, so partly covered pixels count. The margin
    // is added next and the clamp to the viewport comes last: 500.3 with a margin of 2 gives 498.
    const int left = std::max(vp.x, static_cast<int>(std::floor(px(x0, vp.x, vp.width))) - margin);
    const int bottom =
        std::max(vp.y, static_cast<int>(std::floor(px(y0, vp.y, vp.height))) - margin);
    const int right = std::min(vp.x + vp.width,
                               static_cast<int>(std::ceil(px(x1, vp.x, vp.width))) + margin);
    const int top = std::min(vp.y + vp.height,
                             static_cast<int>(std::ceil(px(y1, vp.y, vp.height))) + margin);
    // Blobs wholly outside the viewport give crossed edges; the size then becomes 0 instead of
    // negative.
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
  }

  // Only where the blobs lie: the field is cleared there, and the composite, which reads each
  // texel's neighbours, stays a pixel inside what was cleared, so a group never sees another
  // group's field. A small cluster thus costs the screen it covers, not the whole screen.
  void DrawLiquid(const CameraView& view, const DrawList& list, const DrawStep& step) {
    RenderTexture& t = CurrentTarget();
    // The field has the target's size, so the same viewport and pixel rectangles are valid in
    // both.
    EnsureField(t.width(), t.height());
    // Blobs covering pixels 100 to 140 clear 98 to 142 and composite 99 to 141, unless the
    // viewport's edge cuts these off.
    const PixelRect cleared = BlobArea(view, list, step, 2);
    const PixelRect drawn = BlobArea(view, list, step, 1);
    if (drawn.width == 0 || drawn.height == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fieldFramebuffer);
    // The viewport stays whole and only the scissor narrows, so the blobs land on the pixels that
    // BlobArea computed.
    glViewport(view.viewport.x, view.viewport.y, view.viewport.width, view.viewport.height);
    glScissor(cleared.x, cleared.y, cleared.width, cleared.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLProgram* blobs = ProgramFor(*step.blobMaterial, 0);
    if (blobs) {
      glUseProgram(blobs->id);
      SetUniforms(*blobs, *step.blobMaterial, nullptr, &view);
      glEnable(GL_BLEND);
      // Purely additive, so overlapping blobs sum up: 0.4 and 0.3 leave 0.7 in the field, in
      // whatever order they are drawn.
      glBlendFunc(GL_ONE, GL_ONE);
      glBindVertexArray(vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(step.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(std::size_t{step.firstIndex} * 4));
      ++drawCalls;
    }
    // Back to the real target before the composite samples the field, since a texture must not be
    // read while it is being drawn into. The viewport set above still applies.
    Bind(t);
    glScissor(drawn.x, drawn.y, drawn.width, drawn.height);
    const GLProgram* composite = ProgramFor(*step.material, 0);
    if (!composite) return;
    glUseProgram(composite->id);
    SetUniforms(*composite, *step.material, nullptr, &view);
    Blend(step.material->srcBlend(), step.material->dstBlend());
    // The quad spans the whole viewport, but the scissor lets only the drawn rectangle through.
    DrawQuad();
  }

  // Draws `source` through one pass into the destination, or into the frame when that is null. The
  // source must not be the texture being written.
  void BlitPass(const Texture& source, RenderTexture* destination, const Material& material,
                const GLProgram& program, const PixelRect* area) {
    RenderTexture& out = destination ? *destination : *frame;
    Bind(out);
    const PixelRect all{0, 0, out.width(), out.height()};
    // The viewport covers the whole output even when an area is given, so the area receives the
    // same pixels a full blit would put there instead of a shrunken picture.
    glViewport(0, 0, out.width(), out.height());
    const PixelRect& clip = area ? *area : all;
    glScissor(clip.x, clip.y, clip.width, clip.height);
    glUseProgram(program.id);
    RenderTexture* saved = target;
    target = &out;  // _ScreenParams describe the picture being written
    SetUniforms(program, material, &source, nullptr);
    target = saved;
    Blend(material.srcBlend(), material.dstBlend());
    DrawQuad();
  }
};

std::unique_ptr<GLRenderBackend> GLRenderBackend::Create(Window& window, std::string* error) {
  // The version query reads the current context, so the window's must be made current first. The
  // constructor already issues GL calls, which is why the check precedes it.
  window.MakeCurrent();
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    if (error) *error = "the window has no OpenGL 3.3 core context";
    return nullptr;
  }
  return std::unique_ptr<GLRenderBackend>(new GLRenderBackend(window));
}

GLRenderBackend::GLRenderBackend(Window& window) : impl_(std::make_unique<Impl>(window)) {
  Impl& g = *impl_;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // The index buffer binding belongs to the vertex array. Draw relies on this: it binds vao and
  // then uploads indices without binding ibo again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  SetAttributes();

  const Color32 white(255, 255, 255, 255);
  // The corners are in clip coordinates and run around the square, as a triangle fan needs, with
  // texture coordinates from (0, 0) at the bottom left to (1, 1) at the top right.
  const Vertex quad[4] = {Vertex({-1.0f, -1.0f, 0.0f}, white, {0.0f, 0.0f}),
                          Vertex({1.0f, -1.0f, 0.0f}, white, {1.0f, 0.0f}),
                          Vertex({1.0f, 1.0f, 0.0f}, white, {1.0f, 1.0f}),
                          Vertex({-1.0f, 1.0f, 0.0f}, white, {0.0f, 1.0f})};
  glGenVertexArrays(1, &g.quadVao);
  glGenBuffers(1, &g.quadVbo);
  glBindVertexArray(g.quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  SetAttributes();
  glBindVertexArray(0);

  // The material Blit uses when the caller gives none.
  g.copy = std::make_shared<Material>(Shader::Passthrough());
  g.frame = RenderTexture::Create(window.width(), window.height());
  g.frame->set_name("frame");
}

GLRenderBackend::~GLRenderBackend() {
  Impl& g = *impl_;
  // The deletions below, and those of the program cache when impl_ goes, need this context to be
  // current.
  impl_->window.MakeCurrent();
  if (g.fieldFramebuffer) glDeleteFramebuffers(1, &g.fieldFramebuffer);
  if (g.fieldTexture) glDeleteTextures(1, &g.fieldTexture);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  glDeleteBuffers(1, &g.quadVbo);
  glDeleteVertexArrays(1, &g.vao);
  glDeleteVertexArrays(1, &g.quadVao);
}

int GLRenderBackend::frameWidth() const {
  return impl_->overrideWidth > 0 ? impl_->overrideWidth : impl_->window.width();
}

int GLRenderBackend::frameHeight() const {
  return impl_->overrideHeight > 0 ? impl_->overrideHeight : impl_->window.height();
}

// Zero or a negative value returns that dimension to the window's. The frame texture itself
// changes size at the next BeginFrame.
void GLRenderBackend::OverrideFrameSize(int width, int height) {
  impl_->overrideWidth = std::max(0, width);
  impl_->overrideHeight = std::max(0, height);
}

void GLRenderBackend::set_presents(bool presents) {
  impl_->presents = presents;
}

GLRenderBackend::Stats GLRenderBackend::stats() const {
  return {impl_->drawCalls, impl_->programs.programsBuilt(), impl_->textures.uploads()};
}

// Resets the target, the draw count and the GL state for a new frame. Draws run in list order
// without a depth test, and either winding is visible.
void GLRenderBackend::BeginFrame() {
  Impl& g = *impl_;
  g.frame->SetSize(frameWidth(), frameHeight());
  g.target = nullptr;
  g.drawCalls = 0;
  g.time = Time::time();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  g.Bind(*g.frame);
}

// Null returns to the frame. The pointer is kept until the next SetTarget or BeginFrame, so the
// texture must live that long.
void GLRenderBackend::SetTarget(RenderTexture* target) {
  impl_->target = target;
  impl_->Bind(impl_->CurrentTarget());
}

void GLRenderBackend::Clear(const PixelRect& area, const Color& color) {
  Impl& g = *impl_;
  g.Bind(g.CurrentTarget());
  // glClear ignores the viewport and obeys only the scissor, so this is what confines it to the
  // area.
  glScissor(area.x, area.y, area.width, area.height);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderBackend::Draw(const CameraView& view, const DrawList& list) {
  Impl& g = *impl_;
  if (list.empty()) return;
  // The view's time replaces the one from BeginFrame and stays in force for later blits in the
  // frame.
  g.time = view.time;
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // The whole list is uploaded once and each step draws its slice of the indices. Replacing the
  // storage spares the driver from waiting for draws that still read the old data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  for (const DrawStep& step : list.steps()) {
    if (step.indexCount == 0) continue;
    if (step.kind == DrawStep::Kind::Liquid) {
      g.DrawLiquid(view, list, step);
      continue;
    }
    // Set again for each step, because a liquid step changes the framebuffer, viewport, scissor
    // and vertex array.
    g.Bind(g.CurrentTarget());
    g.Area(view.viewport);
    const GLProgram* program = g.ProgramFor(*step.material, 0);
    if (!program) continue;
    glUseProgram(program->id);
    g.SetUniforms(*program, *step.material, step.texture, &view);
    g.Blend(step.material->srcBlend(), step.material->dstBlend());
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(step.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::size_t{step.firstIndex} * 4));
    ++g.drawCalls;
  }
  glBindVertexArray(0);
}

bool GLRenderBackend::Blit(const Texture& source, RenderTexture* destination,
                           const Material* material, int pass, const PixelRect* area) {
  Impl& g = *impl_;
  const Material& m = material ? *material : *g.copy;
  const Shader& shader = *m.shader();
  // Checked before anything is drawn: if a pass of the plain variant does not build, the output
  // stays as it was and the caller gets false.
  if (!g.programs.Supports(shader)) return false;
  const std::uint32_t variant = shader.VariantMask(m.keywords());
  std::vector<int> passes;
  // A negative pass means all passes in order. Without a material the pass argument is ignored and
  // pass 0 of the copy material runs.
  if (material && pass < 0) {
    for (int i = 0; i < shader.passCount(); ++i) passes.push_back(i);
  } else {
    passes.push_back(material ? pass : 0);
  }
  // Each pass reads what the one before wrote: three passes go from the source to a first
  // temporary, to a second, and then to the destination.
  const Texture* input = &source;
  std::vector<std::shared_ptr<RenderTexture>> temporaries;
  const int w = destination ? destination->width() : g.frame->width();
  const int h = destination ? destination->height() : g.frame->height();
  bool ok = true;
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const GLProgram* program = g.programs.Get(shader, passes[i], variant);
    // Only the last pass writes to the destination, so a variant that fails at any pass leaves it
    // untouched.
    if (!program) {
      ok = false;
      break;
    }
    const bool last = i + 1 == passes.size();
    RenderTexture* output = destination;
    if (!last) {
      temporaries.push_back(RenderTexture::GetTemporary(w, h));
      output = temporaries.back().get();
    }
    // Earlier passes fill their whole temporary, so the last one can sample outside the area, as a
    // blur does near its edge.
    g.BlitPass(*input, output, m, *program, last ? area : nullptr);
    input = output ? static_cast<const Texture*>(output) : g.frame.get();
  }
  // Released only after the loop, since `input` points at one of them until the last pass has run.
  for (const auto& t : temporaries) RenderTexture::ReleaseTemporary(t);
  g.Bind(g.CurrentTarget());
  return ok;
}

void GLRenderBackend::CopyFrame(RenderTexture& destination) {
  Impl& g = *impl_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.textures.FramebufferOf(*g.frame));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.textures.FramebufferOf(destination));
  // The scissor also cuts glBlitFramebuffer, so it is switched off for the copy and on again for
  // the drawing that follows.
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, g.frame->width(), g.frame->height(), 0, 0, destination.width(),
                    destination.height(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glEnable(GL_SCISSOR_TEST);
  g.Bind(g.CurrentTarget());
}

bool GLRenderBackend::IsSupported(const Shader& shader) {
  return impl_->programs.Supports(shader);
}

// Presents the frame if wanted, then does the per-frame upkeep, which also runs when nothing is
// presented.
void GLRenderBackend::EndFrame() {
  Impl& g = *impl_;
  if (g.presents) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.textures.FramebufferOf(*g.frame));
    // Framebuffer 0 is the window's own. The copy scales linearly when an overridden frame size
    // differs from the window's.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, g.frame->width(), g.frame->height(), 0, 0, g.window.width(),
                      g.window.height(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    g.window.Present();
  }
  const GLenum error = glGetError();
  // Only the first error is logged, so a fault repeated in each frame does not flood the log.
  if (error != GL_NO_ERROR && !g.reportedError) {
    g.reportedError = true;
    Log::Error(fmt::format("OpenGL reported error 0x{:04X} while drawing a frame", error));
  }
  // Textures die with their owners; their GPU copies go in batches rather than every frame.
  if (++g.frames % 120 == 0) g.textures.Collect();
}

bool GLRenderBackend::ReadFrame(std::vector<Color32>& pixels, int& width, int& height,
                                std::string& error) {
  Impl& g = *impl_;
  width = g.frame->width();
  height = g.frame->height();
  // Set to the frame's size before reading, because glReadPixels writes straight into the vector.
  // Rows arrive bottom first.
  pixels.assign(static_cast<std::size_t>(width) * height, Color32());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.textures.FramebufferOf(*g.frame));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const GLenum status = glGetError();
  // Done before the error test, so the target is bound again on both paths.
  g.Bind(g.CurrentTarget());
  if (status != GL_NO_ERROR) {
    error = fmt::format("the frame could not be read back (OpenGL error 0x{:04X})", status);
    return false;
  }
  // The frame is shown opaque whatever its alpha, and so is the picture of it.
  for (Color32& p : pixels) p.a = 255;
  return true;
}

void GLRenderBackend::Finish() {
  // Blocks until the GPU has completed all commands issued so far.
  glFinish();
}

}  // namespace engine
