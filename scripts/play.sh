#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game.
# Arguments are passed to the game (try --help). Without a display the game runs headless.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRAYLOCK_TESTS=OFF -DGRAYLOCK_BENCH=OFF >/dev/null
cmake --build "$build" --target graylock -j "$(nproc)"

args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  case " ${args[*]-} " in *" --headless "*) ;; *) args=(--headless "${args[@]}") ;; esac
fi
exec "$build/graylock" "${args[@]}"
