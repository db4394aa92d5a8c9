#!/usr/bin/env bash
# Builds the game for the browser into build/web (the site in build/web/site). The libraries it
# compiles itself (SDL2, Bullet, from Debian's source packages) are built once into
# build/web-deps and reused. Usage: tools/web_build.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
deps=$PWD/build/web-deps
kart_install_web_deps "$deps"
# emcc finds its JavaScript tools (acorn) through Debian's node folder, whichever node is on PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# And its Python scripts run on Debian's python3, whichever python3 is on PATH: each emcc and
# em-config is a new Python process (SDL2's configure starts some 800), and a python3 of another
# origin may start far slower (a version manager's shim is a shell script before Python itself).
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}

lib_build() {  # lib_build NAME SOURCE_DIR CMAKE_ARGS...
  local name=$1 src=$2; shift 2
  [ -f "$deps/$name/.built" ] && return 0
  echo "web: building $name for the browser (once; log in $deps/$name.log)"
  # Every check a library's configure makes (SDL2 makes about 160) is a small CMake project of its
  # own that reads emscripten's toolchain file again, and that file asks emcc its version twice
  # unless told: handing the versions down saves a third of SDL2's configure, with the same results.
  if ! { emcmake cmake -S "$src" -B "$deps/$name-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$deps/$name" \
           "-DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES=CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION;EMSCRIPTEN_VERSION" \
           "$@" &&
         cmake --build "$deps/$name-build" -j "$jobs" && cmake --install "$deps/$name-build"; } >"$deps/$name.log" 2>&1; then
    tail -30 "$deps/$name.log" >&2
    echo "web: building $name failed (log in $deps/$name.log)" >&2
    return 1
  fi
  touch "$deps/$name/.built"
}

# SDL2's configure runs its checks one after another on one core for minutes; Bullet's has none and
# compiles on every core meanwhile.
lib_build sdl2 "$(ls -d "$deps"/src/libsdl2-*/ | head -1)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF &
sdl2=$!
# Bullet 3 (its OpenCL pipeline and file loader) is no part of what the game links: Bullet 2's
# dynamics, collision, soft body (named by bullet.pc) and linear math are built as before.
libs_ok=1
lib_build bullet "$(ls -d "$deps"/src/bullet-*/ | head -1)" \
  -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF || libs_ok=0
wait "$sdl2" || libs_ok=0
[ "$libs_ok" = 1 ] || exit 1

exit_after_libs=${KART_WEB_LIBS_ONLY:-0}
[ "$exit_after_libs" = 1 ] && exit 0
echo "web: building the game for the browser into build/web"
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DKART_WEB_DEPS="$deps" \
  -DKART_TESTS=OFF -DKART_BENCH=OFF "${KART_WEB_CMAKE_ARGS[@]}" >/dev/null
cmake --build build/web -j "$jobs" --target kart_site
echo "web: the site is in build/web/site"
