/*
 * Compiles a vertex and a fragment body, links them into one program and finds its uniforms by
 * name. build() has to succeed before use() or set(), as both rely on the program it leaves in
 * program_. Each set() writes to whichever program is current, so use() comes first.
 */
#include "platform/gl/gl_shader.h"

#include <vector>

#include "platform/core/log.h"

namespace kart {

namespace {

// Returns 0 after logging a failure, a name GL never gives a live shader; otherwise the caller
// must delete the result.
GLuint compile(const char* name, GLenum type, const std::string& source) {
  GLuint s = gl::CreateShader(type);
  const char* text = source.c_str();
  gl::ShaderSource(s, 1, &text, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::vector<char> log(4096);
    gl::GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    logLine("render", std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                          " shader failed: " + log.data());
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// GLSL wants #version ahead of everything but blanks and comments, so even a body's #define lines
// follow this.
std::string GlShader::versionLine(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
}

GlShader::~GlShader() {
  if (program_) gl::DeleteProgram(program_);
}

bool GlShader::build(const char* name, const std::string& vertexBody, const std::string& fragmentBody) {
  std::string head = versionLine(gl::isGles);
  GLuint vs = compile(name, GL_VERTEX_SHADER, head + vertexBody);
  GLuint fs = compile(name, GL_FRAGMENT_SHADER, head + fragmentBody);
  // Both stages have compiled by now, so one build logs the errors of both.
  if (!vs || !fs) {
    if (vs) gl::DeleteShader(vs);
    if (fs) gl::DeleteShader(fs);
    return false;
  }
  program_ = gl::CreateProgram();
  gl::AttachShader(program_, vs);
  gl::AttachShader(program_, fs);
  gl::LinkProgram(program_);
  // A shader still attached outlives its delete, and with it the driver's compiled copy; the
  // linked program needs neither.
  gl::DetachShader(program_, vs);
  gl::DetachShader(program_, fs);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::vector<char> log(4096);
    gl::GetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    logLine("render", std::string(name) + " program failed to link: " + log.data());
    gl::DeleteProgram(program_);
    // Keeps the destructor from deleting it again.
    program_ = 0;
    return false;
  }
  return true;
}

GLint GlShader::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = gl::GetUniformLocation(program_, uniform);
  // A name without an active uniform is cached as -1, which glUniform calls silently ignore.
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace kart
