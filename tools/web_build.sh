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

lib_build() {  # lib_build NAME SOURCE_DIR CMAKE_ARGS...
  local name=$1 src=$2; shift 2
  [ -f "$deps/$name/.built" ] && return 0
  echo "web: building $name for the browser (once; log in $deps/$name.log)"
  if ! { emcmake cmake -S "$src" -B "$deps/$name-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$deps/$name" "$@" &&
         cmake --build "$deps/$name-build" -j "$jobs" && cmake --install "$deps/$name-build"; } >"$deps/$name.log" 2>&1; then
    tail -30 "$deps/$name.log" >&2
    echo "web: building $name failed (log in $deps/$name.log)" >&2
    return 1
  fi
  touch "$deps/$name/.built"
}

lib_build sdl2 "$(ls -d "$deps"/src/libsdl2-*/ | head -1)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
lib_build bullet "$(ls -d "$deps"/src/bullet-*/ | head -1)" \
  -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF

exit_after_libs=${KART_WEB_LIBS_ONLY:-0}
[ "$exit_after_libs" = 1 ] && exit 0
echo "web: building the game for the browser into build/web"
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DKART_WEB_DEPS="$deps" \
  -DKART_TESTS=OFF -DKART_BENCH=OFF "${KART_WEB_CMAKE_ARGS[@]}" >/dev/null
cmake --build build/web -j "$jobs" --target kart_site
echo "web: the site is in build/web/site"
