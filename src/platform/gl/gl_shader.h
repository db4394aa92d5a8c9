#pragma once
// A linked GL program from one GLSL body for both desktop GL 3.3 and GLES 3.0: the version line
// (and the default precisions on GLES) are put in front when compiling.
#include <string>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/gl/gl_api.h"

namespace kart {

class GlShader {
 public:
  GlShader() = default;
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;
  ~GlShader();

  // Returns false and logs the compiler's message on failure.
  bool build(const char* name, const std::string& vertexBody, const std::string& fragmentBody);
  void use() const { gl::UseProgram(program_); }
  GLint location(const char* uniform);

  void set(const char* u, int v) { gl::Uniform1i(location(u), v); }
  void set(const char* u, float v) { gl::Uniform1f(location(u), v); }
  void set(const char* u, Vec2 v) { gl::Uniform2f(location(u), v.x, v.y); }
  void set(const char* u, Vec3 v) { gl::Uniform3f(location(u), v.x, v.y, v.z); }
  void set(const char* u, Vec4 v) { gl::Uniform4f(location(u), v.x, v.y, v.z, v.w); }
  void set(const char* u, const Mat4& m) { gl::UniformMatrix4fv(location(u), 1, GL_FALSE, &m[0][0]); }

  static std::string versionLine(bool gles);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace kart
