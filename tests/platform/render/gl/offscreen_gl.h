#pragma once
// For tests that draw with Mesa's software GL through SDL's off-screen driver.
//
// Mesa, LLVM and the drivers keep caches for the life of the process on purpose. The leak
// checker can only name (and so excuse) libraries still loaded at exit, so the GL stack is
// pinned in memory before SDL loads and unloads it. Include this header in one source file of a
// test binary: it defines the leak checker's suppressions.
#include <dlfcn.h>

#include <string>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libLLVM\nleak:swrast_dri\nleak:libEGL\nleak:libGLX\nleak:libglapi\nleak:libGLdispatch\nleak:libgbm\n"
         "leak:libSDL2\nleak:libopenal\nleak:libdrm\nleak:libexpat\nleak:libdbus\n";
}

inline void pinGlLibraries() {
  for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLdispatch.so.0", "libglapi.so.0", "libgbm.so.1",
                          "libLLVM-15.so.1", "libdrm.so.2"})
    dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/aarch64-linux-gnu/dri/", "/usr/lib/dri/"})
    dlopen((std::string(dir) + "swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
