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
