#!/usr/bin/env bash
# Builds the browser build and runs the browser tests against the desktop build's kart-service.
# Usage: tests/web/run.sh DESKTOP_BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
"$root/tools/web_build.sh" "${KART_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cd "$root/tests/web"
# The lock file pins the driver; npm ci installs exactly it (no browser download: puppeteer-core).
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.kart-lock; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.kart-lock
fi
KART_BUILD=$build KART_SITE=$root/build/web/site KART_SHOTS=$root/build/web/shots node --test --test-concurrency=1 browser.test.js
