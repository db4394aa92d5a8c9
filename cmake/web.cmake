# The browser build (emcmake): SDL2 and Bullet come from KART_WEB_DEPS (built by tools/web_build.sh
# from Debian's source packages); OpenAL, WebGL 2 and fetch are emscripten's own. pkg-config is
# pointed at these alone so that no library of the host machine is ever found.
set(KART_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Libraries built for the browser")
set(_pc ${CMAKE_BINARY_DIR}/web-pkgconfig)
set(_inc ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${_pc} ${_inc})
# Header-only libraries of the host: only their own folders, never /usr/include as a whole.
foreach(dir glm stb)
  if(NOT EXISTS ${_inc}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${_inc}/${dir} SYMBOLIC)
  endif()
endforeach()
# Headers emscripten 3.1.6 lacks or has elsewhere: <coroutine>, <AL/efx.h>, std::bit_cast, and
# from_chars for floating point (copied only when changed: every object depends on them).
configure_file(${CMAKE_SOURCE_DIR}/cmake/web_coroutine.h ${_inc}/coroutine COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/web_al_efx.h ${_inc}/AL/efx.h COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/web_charconv.h ${_inc}/charconv COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/web_bit.h ${_inc}/bit COPYONLY)
file(WRITE ${_pc}/glm.pc "Name: glm\nDescription: glm\nVersion: 0.9.9\nCflags: -I${_inc}\n")
file(WRITE ${_pc}/stb.pc "Name: stb\nDescription: stb\nVersion: 0\nCflags: -I${_inc}/stb\n")
file(WRITE ${_pc}/openal.pc "Name: openal\nDescription: emscripten's Web Audio OpenAL\nVersion: 1.1\nLibs: -lopenal\n")
set(ENV{PKG_CONFIG_LIBDIR} "${_pc}:${KART_WEB_DEPS}/sdl2/lib/pkgconfig:${KART_WEB_DEPS}/bullet/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Every object for WebGL 2 (GLES 3.0), no threads: the game runs on the page's animation frames.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-L${KART_WEB_DEPS}/sdl2/lib -L${KART_WEB_DEPS}/bullet/lib)
add_link_options(-sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB)
# emcc's JavaScript optimiser needs acorn, which Debian keeps in its own node folder: a node of
# another origin on PATH does not look there unless told, whoever runs the build.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
