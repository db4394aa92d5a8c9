/*
 * Keeps one macro list of GL functions from which the types, declarations, definitions and lookups
 * are all generated, so that they cannot drift apart. Each entry gives a return type, a name
 * without its gl prefix and a parenthesised parameter list; the user of the list passes in a macro
 * that turns an entry into code. Here that yields a pointer type and an extern pointer, and
 * gl_api.cpp expands the list twice more, to define the pointers and to load them. The pointers
 * are globals shared by all callers, and load() needs a current context. An added entry becomes
 * required, since load() fails when one is absent.
 */
#pragma once
// OpenGL entry points, loaded at run time from the current context so that one binary works with
// a desktop GL 3.3 core context (GLX or EGL) and with GLES 3.0 on phones. Internal to the
// GL renderer; game code never includes this.
#include <SDL_opengl.h>

namespace kart::gl {

// clang-format off
#define KART_GL_FUNCTIONS(X) \
  X(const GLubyte*, GetString, (GLenum name)) \
  X(void, GetIntegerv, (GLenum pname, GLint* data)) \
  X(GLenum, GetError, (void)) \
  X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h)) \
  X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a)) \
  X(void, Clear, (GLbitfield mask)) \
  X(void, Enable, (GLenum cap)) \
  X(void, Disable, (GLenum cap)) \
  X(void, BlendFunc, (GLenum s, GLenum d)) \
  X(void, BlendFuncSeparate, (GLenum sc, GLenum dc, GLenum sa, GLenum da)) \
  X(void, DepthFunc, (GLenum f)) \
  X(void, DepthMask, (GLboolean f)) \
  X(void, CullFace, (GLenum mode)) \
  X(void, FrontFace, (GLenum mode)) \
  X(void, Finish, (void)) \
  X(void, GenTextures, (GLsizei n, GLuint* t)) \
  X(void, DeleteTextures, (GLsizei n, const GLuint* t)) \
  X(void, BindTexture, (GLenum target, GLuint t)) \
  X(void, TexImage2D, (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, const void* data)) \
  X(void, TexSubImage2D, (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* data)) \
  X(void, TexParameteri, (GLenum target, GLenum pname, GLint value)) \
  X(void, ActiveTexture, (GLenum unit)) \
  X(void, GenerateMipmap, (GLenum target)) \
  X(void, PixelStorei, (GLenum pname, GLint value)) \
  X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* data)) \
  X(void, GenBuffers, (GLsizei n, GLuint* b)) \
  X(void, DeleteBuffers, (GLsizei n, const GLuint* b)) \
  X(void, BindBuffer, (GLenum target, GLuint b)) \
  X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage)) \
  X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data)) \
  X(void, GenVertexArrays, (GLsizei n, GLuint* a)) \
  X(void, DeleteVertexArrays, (GLsizei n, const GLuint* a)) \
  X(void, BindVertexArray, (GLuint a)) \
  X(void, EnableVertexAttribArray, (GLuint index)) \
  X(void, VertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean norm, GLsizei stride, const void* offset)) \
  X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* offset)) \
  X(void, DrawElementsInstanced, (GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances)) \
  X(void, VertexAttribDivisor, (GLuint index, GLuint divisor)) \
  X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count)) \
  X(GLuint, CreateShader, (GLenum type)) \
  X(void, ShaderSource, (GLuint s, GLsizei n, const GLchar* const* src, const GLint* len)) \
  X(void, CompileShader, (GLuint s)) \
  X(void, GetShaderiv, (GLuint s, GLenum pname, GLint* v)) \
  X(void, GetShaderInfoLog, (GLuint s, GLsizei max, GLsizei* len, GLchar* log)) \
  X(void, DeleteShader, (GLuint s)) \
  X(GLuint, CreateProgram, (void)) \
  X(void, AttachShader, (GLuint p, GLuint s)) \
  X(void, DetachShader, (GLuint p, GLuint s)) \
  X(void, BindAttribLocation, (GLuint p, GLuint index, const GLchar* name)) \
  X(void, LinkProgram, (GLuint p)) \
  X(void, GetProgramiv, (GLuint p, GLenum pname, GLint* v)) \
  X(void, GetProgramInfoLog, (GLuint p, GLsizei max, GLsizei* len, GLchar* log)) \
  X(void, DeleteProgram, (GLuint p)) \
  X(void, UseProgram, (GLuint p)) \
  X(GLint, GetUniformLocation, (GLuint p, const GLchar* name)) \
  X(void, Uniform1i, (GLint loc, GLint v)) \
  X(void, Uniform1f, (GLint loc, GLfloat v)) \
  X(void, Uniform2f, (GLint loc, GLfloat a, GLfloat b)) \
  X(void, Uniform3f, (GLint loc, GLfloat a, GLfloat b, GLfloat c)) \
  X(void, Uniform4f, (GLint loc, GLfloat a, GLfloat b, GLfloat c, GLfloat d)) \
  X(void, UniformMatrix4fv, (GLint loc, GLsizei n, GLboolean transpose, const GLfloat* m)) \
  X(void, GenFramebuffers, (GLsizei n, GLuint* f)) \
  X(void, DeleteFramebuffers, (GLsizei n, const GLuint* f)) \
  X(void, BindFramebuffer, (GLenum target, GLuint f)) \
  X(void, FramebufferTexture2D, (GLenum target, GLenum attach, GLenum textarget, GLuint t, GLint level)) \
  X(void, FramebufferRenderbuffer, (GLenum target, GLenum attach, GLenum rbtarget, GLuint rb)) \
  X(GLenum, CheckFramebufferStatus, (GLenum target)) \
  X(void, GenRenderbuffers, (GLsizei n, GLuint* r)) \
  X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* r)) \
  X(void, BindRenderbuffer, (GLenum target, GLuint r)) \
  X(void, RenderbufferStorage, (GLenum target, GLenum format, GLsizei w, GLsizei h)) \
  X(void, BlitFramebuffer, (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask, GLenum filter)) \
  X(GLsync, FenceSync, (GLenum condition, GLbitfield flags)) \
  X(GLenum, ClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout)) \
  X(void, DeleteSync, (GLsync sync))
// clang-format on

#define KART_GL_DECLARE(ret, name, params) \
  using name##Fn = ret(APIENTRY*) params;  \
  extern name##Fn name;
// For the Viewport entry this expands to a type ViewportFn, a pointer to a void function taking
// (GLint x, GLint y, GLsizei w, GLsizei h), and to "extern ViewportFn Viewport;", so callers write
// gl::Viewport(...) like a plain function call. The parentheses around each parameter list keep
// its commas from splitting it into several macro arguments, and serve as the parameter list of
// the type. APIENTRY carries the platform's GL calling convention, which the pointer type has to
// match. The list has no separators between entries, so the macro ends its own statements.
KART_GL_FUNCTIONS(KART_GL_DECLARE)
#undef KART_GL_DECLARE

// Fills the table from the current context; false (with the missing name) if any is absent.
bool load(void* (*getProcAddress)(const char* name), const char** missing);

// True when the context is GLES (shaders then take the "300 es" version line).
extern bool isGles;

}  // namespace kart::gl
