// GL entry points for WebGL 2 that cannot be called through a pointer as the desktop's can.
// The renderer loads every function through SDL_GL_GetProcAddress; the browser build links with
// --wrap=SDL_GL_GetProcAddress, so those lookups come here first.
#include <GLES3/gl3.h>

#include <cstring>

extern "C" void* __real_SDL_GL_GetProcAddress(const char* name);

namespace {

// glClientWaitSync takes a 64-bit timeout, which emscripten splits in two at the JavaScript
// boundary; the entry point it hands out by address has the split signature and traps when
// called as the C one. WebGL allows no wait longer than MAX_CLIENT_WAIT_TIMEOUT_WEBGL (0 in
// Chromium) anyway: the browser paces the frames itself.
GLenum clientWaitSync(GLsync sync, GLbitfield flags, GLuint64 /*timeout*/) { return glClientWaitSync(sync, flags, 0); }

}  // namespace

extern "C" void* __wrap_SDL_GL_GetProcAddress(const char* name) {
  if (name && std::strcmp(name, "glClientWaitSync") == 0) return reinterpret_cast<void*>(&clientWaitSync);
  return __real_SDL_GL_GetProcAddress(name);
}
