#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only those missing.
# Sourced by ./play and ./test; safe to run again.
set -euo pipefail

KART_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libglm-dev libstb-dev
  libbullet-dev libsdl2-dev libopenal-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl1 libegl-mesa0 libgl1-mesa-dri
  fonts-dejavu-core fonts-droid-fallback
  xvfb xauth wrk python3
  desktop-file-utils appstream
  libpq-dev postgresql nginx
)

kart_install_deps() {
  local missing=()
  local p
  for p in "${KART_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "deps: all ${#KART_PACKAGES[@]} Debian packages present"
    return 0
  fi
  echo "deps: installing ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "deps: not root and no sudo; install these packages by hand: ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q || echo "deps: apt-get update failed, trying the install anyway" >&2
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The browser build and its tests: emscripten, a headless Chromium to play it in, and the tools
# that cut the fonts to the glyphs the game shows and compress the site. Only ./play --web and
# ./test ask for them.
KART_WEB_PACKAGES=(emscripten chromium python3-fonttools python3-brotli dpkg-dev)

# The sources of the libraries the browser build compiles itself: emscripten's own ports download
# from the internet, Debian's source packages do not.
KART_WEB_SOURCES=(libsdl2=2.26.5+dfsg-1 bullet=3.24+dfsg-2)
KART_SRC_LIST=/etc/apt/sources.list.d/kart-src.list

kart_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null 2>&1; then sudo "$@"; else
    echo "deps: not root and no sudo; run as root: $*" >&2
    return 1
  fi
}

# kart_install_web_deps DIR: installs the web packages and unpacks the library sources into DIR
# once (DIR/.fetched marks a finished fetch).
kart_install_web_deps() {
  local dir=$1 missing=() p
  for p in "${KART_WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  export DEBIAN_FRONTEND=noninteractive
  if [ ${#missing[@]} -gt 0 ]; then
    echo "deps: installing ${missing[*]}"
    kart_sudo apt-get update -q || echo "deps: apt-get update failed, trying the install anyway" >&2
    kart_sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  [ -f "$dir/.fetched" ] && return 0
  if [ ! -f "$KART_SRC_LIST" ]; then
    echo "deps: adding Debian's bookworm source packages ($KART_SRC_LIST)"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" |
      kart_sudo tee "$KART_SRC_LIST" >/dev/null
    kart_sudo apt-get update -q || echo "deps: apt-get update failed, trying the download anyway" >&2
  fi
  mkdir -p "$dir/src"
  echo "deps: fetching the sources of ${KART_WEB_SOURCES[*]} into $dir/src"
  (cd "$dir/src" && apt-get source -q --download-only "${KART_WEB_SOURCES[@]}" >/dev/null &&
     for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done)
  touch "$dir/.fetched"
}
