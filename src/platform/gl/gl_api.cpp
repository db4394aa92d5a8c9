/*
 * Defines the function pointers the header declares and fills them from the current context.
 * load() looks up each entry of KART_GL_FUNCTIONS in list order, then uses the freshly loaded
 * GetString to set isGles. It must succeed before other code calls through the table, as the
 * pointers start out null.
 */
#include "platform/gl/gl_api.h"

#include <string>

namespace kart::gl {

#define KART_GL_DEFINE(ret, name, params) name##Fn name = nullptr;
KART_GL_FUNCTIONS(KART_GL_DEFINE)
#undef KART_GL_DEFINE

bool isGles = false;

bool load(void* (*getProcAddress)(const char* name), const char** missing) {
// The return sits in the expanded code, so the first absent name ends load() itself: pointers
// earlier in the list stay set, later ones are not looked up, and isGles is left as it was. The
// name handed back is a string literal, so the caller need not copy or free it.
#define KART_GL_LOAD(ret, name, params)                                        \
  name = reinterpret_cast<name##Fn>(getProcAddress("gl" #name));              \
  if (!name) {                                                                 \
    if (missing) *missing = "gl" #name;                                        \
    return false;                                                              \
  }
  KART_GL_FUNCTIONS(KART_GL_LOAD)
#undef KART_GL_LOAD
  const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
  // GLES version strings begin with "OpenGL ES", as in "OpenGL ES 3.0", while desktop ones begin
  // with the number, as in "3.3.0". A null version counts as desktop.
  isGles = version && std::string(version).find("OpenGL ES") != std::string::npos;
  return true;
}

}  // namespace kart::gl
