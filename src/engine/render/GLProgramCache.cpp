/*
 * Compiles and links GL programs on demand, and describes each one's uniforms so that the renderer
 * can fill them without comparing built-in names at draw time. Get looks for a finished program,
 * then for a remembered failure, and only then calls Build, which compiles both stages, links them
 * and sorts the uniforms with RoleOf. Supports runs Get over the passes with variant 0 and
 * remembers the answer per shader serial.
 */
#include "engine/render/GLProgramCache.h"

#include <fmt/format.h>

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the terminator and is 0 when there is no log; at least one character keeps
  // the buffer non-empty.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  // Trimming comes before the newlines are replaced, so "a\nb\n" ends as "a;b" without a trailing
  // semicolon.
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n' || log.back() == ' '))
    log.pop_back();
  // One line in the log: GL's messages come one per line.
  for (char& c : log)
    if (c == '\n') c = ';';
  return log;
}

// Returns 0 on failure, which GL does not use as a shader name, with GL's message in `error`.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  const GLuint id = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(id, 1, &text, nullptr);
  glCompileShader(id);
  GLint ok = GL_FALSE;
  glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = InfoLog(id, false);
    glDeleteShader(id);
    return 0;
  }
  return id;
}

// The order of the tests matters: _LiquidField is also a sampler, and the _ST and _TexelSize
// vectors would otherwise count as plain vectors. "_MainTex_ST" gives TextureST with the property
// "_MainTex"; a bare "_ST" is too short and stays a Vector.
GLProgram::Role RoleOf(const std::string& name, GLenum type, std::string& property) {
  using Role = GLProgram::Role;
  property = name;
  if (name == "bm_MatrixVP") return Role::MatrixVP;
  if (name == "bm_MatrixInvVP") return Role::InverseMatrixVP;
  if (name == "_Time") return Role::Time;
  if (name == "_ScreenParams") return Role::ScreenParams;
  if (name == "bm_PixelsPerUnit") return Role::PixelsPerUnit;
  if (name == "_LiquidField") return Role::LiquidField;
  if (type == GL_SAMPLER_2D) return Role::Sampler;
  if (type == GL_FLOAT_VEC4 && name.size() > 3 && name.ends_with("_ST")) {
    property = name.substr(0, name.size() - 3);
    return Role::TextureST;
  }
  if (type == GL_FLOAT_VEC4 && name.size() > 10 && name.ends_with("_TexelSize")) {
    property = name.substr(0, name.size() - 10);
    return Role::TexelSize;
  }
  switch (type) {
    case GL_FLOAT:
      return Role::Float;
    case GL_INT:
    case GL_BOOL:
      return Role::Int;
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
      return Role::Vector;
    case GL_FLOAT_MAT4:
      return Role::Matrix;
    default:
      return Role::Unknown;
  }
}

}  // namespace

// Deleting programs needs the GL context to be current here too.
GLProgramCache::~GLProgramCache() {
  for (auto& [key, program] : programs_) glDeleteProgram(program.id);
}

const GLProgram* GLProgramCache::Get(const Shader& shader, int pass, std::uint32_t variant) {
  if (pass < 0 || pass >= shader.passCount()) return nullptr;
  const Key key{shader.serial(), pass, variant};
  if (auto it = programs_.find(key); it != programs_.end()) return &it->second;
  // Remembering failures avoids compiling a broken program again for each draw that asks for it.
  if (failed_.contains(key) || !shader.isSupported()) return nullptr;
  GLProgram program;
  if (!Build(shader, pass, variant, program)) {
    failed_[key] = true;
    return nullptr;
  }
  // Elements of an unordered_map keep their address when it grows, so callers may hold the pointer
  // until the cache is destroyed.
  return &programs_.emplace(key, std::move(program)).first->second;
}

bool GLProgramCache::Supports(const Shader& shader) {
  // The shader is asked again even after a remembered success, because it can stop being supported
  // later, for instance through another variant.
  if (auto it = supported_.find(shader.serial()); it != supported_.end())
    return it->second && shader.isSupported();
  bool ok = shader.isSupported();
  for (int pass = 0; ok && pass < shader.passCount(); ++pass) ok = Get(shader, pass, 0) != nullptr;
  supported_[shader.serial()] = ok;
  return ok;
}

bool GLProgramCache::Build(const Shader& shader, int pass, std::uint32_t variant,
                           GLProgram& out) {
  std::string error;
  const GLuint vertex =
      Compile(GL_VERTEX_SHADER, shader.StageSource(pass, ShaderStage::Vertex, variant), error);
  if (!vertex) {
    shader.MarkBroken(fmt::format("{}: pass {}, vertex stage: {}", shader.file(), pass, error));
    return false;
  }
  const GLuint fragment =
      Compile(GL_FRAGMENT_SHADER, shader.StageSource(pass, ShaderStage::Fragment, variant), error);
  if (!fragment) {
    // The vertex stage has already compiled and must be released on this path as well.
    glDeleteShader(vertex);
    shader.MarkBroken(fmt::format("{}: pass {}, fragment stage: {}", shader.file(), pass, error));
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Locations take effect only at the link, so they are bound before it. They must match the
  // attribute numbers in the backend's SetAttributes.
  glBindAttribLocation(program, 0, "a_Position");
  glBindAttribLocation(program, 1, "a_Color");
  glBindAttribLocation(program, 2, "a_TexCoord");
  glBindFragDataLocation(program, 0, "fragColor");
  glLinkProgram(program);
  // Attached shaders are only marked for deletion; GL frees them together with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    const std::string log = InfoLog(program, true);
    glDeleteProgram(program);
    shader.MarkBroken(fmt::format("{}: pass {} does not link: {}", shader.file(), pass, log));
    return false;
  }
  out.id = program;
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
    GLProgram::Uniform u;
    const std::string full(name, static_cast<std::size_t>(length));
    u.location = glGetUniformLocation(program, full.c_str());
    u.type = type;
    u.role = RoleOf(full, type, u.name);
    // Members of uniform blocks are active but have location -1 and cannot be set singly, so they
    // are left out.
    if (u.location >= 0) out.uniforms.push_back(std::move(u));
  }
  ++built_;
  return true;
}

}  // namespace engine
