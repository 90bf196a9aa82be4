#!/usr/bin/env bash
# Installs, only when missing, the Debian packages a build needs. Safe to run again and again.
#   scripts/deps.sh native   compilers, libraries, test and benchmark frameworks
#   scripts/deps.sh web      the above plus Emscripten, npm (for the minifier) and zopfli, and the
#                            site server's library (scripts/tools, from its lock file)
#   scripts/deps.sh browser  Chromium and Node.js with npm, for the browser tests
#   scripts/deps.sh fuzz     clang and its libFuzzer and sanitizer runtimes, for scripts/fuzz
#   scripts/deps.sh peers    the peer engine's headless runtime (Godot 3), for peers/run
set -euo pipefail

want=(g++ cmake ninja-build pkg-config nlohmann-json3-dev libglm-dev libgtest-dev
      libgmock-dev libbenchmark-dev clang-format)
for what in "$@"; do
  case "$what" in
    native) ;;
    web) want+=(emscripten binaryen node-acorn zopfli) ;;
    browser) want+=(chromium) ;;
    fuzz) want+=(clang libclang-rt-dev) ;;
    peers) want+=(godot3-server) ;;
    python3) want+=(python3) ;;
    *) echo "deps.sh: unknown set '$what'" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
# Node.js may come from another packager than Debian; any working node and npm will do.
if [[ " $* " == *" browser "* || " $* " == *" web "* ]]; then
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# What scripts/serve.mjs serves the site with, as the lock file pins it, beside the scripts.
if [[ " $* " == *" web "* ]]; then
  tools="$(dirname "$0")/tools"
  if [ ! -f "$tools/node_modules/.package-lock.json" ] ||
     [ "$tools/package-lock.json" -nt "$tools/node_modules/.package-lock.json" ]; then
    (cd "$tools" && npm ci --no-audit --no-fund --silent)
  fi
fi
