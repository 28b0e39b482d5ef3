#!/usr/bin/env bash
# Installs what is missing, builds graylock-server (release) and starts it on loopback with its
# log on this terminal. Arguments go to the server (try --help); by default it listens on
# 127.0.0.1:27960, where the game's Multiplayer looks for it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRAYLOCK_TESTS=OFF -DGRAYLOCK_BENCH=OFF >/dev/null
cmake --build "$build" --target graylock-server -j "$(nproc)"

args=("$@")
case " ${args[*]-} " in *" --listen "*|*" --bench-rooms "*|*" --help "*) ;; *) args=(--listen 127.0.0.1:27960 "${args[@]}") ;; esac
exec "$build/graylock-server" "${args[@]}"
