#!/usr/bin/env bash
# How the campaign plays for a newcomer, measured with the release build (it builds nothing): the
# human-limited autoplay player on the first slots (won on the first try, and how fast), on a late
# slot within three tries, and the passive player (how soon a player who stands still dies).
# Every run gets a fresh data directory with the slots before it won and about the gold they paid.
#
#   bash scripts/autoplay_measure.sh [--seeds N] [--jobs J] [--slots "0 1 2 3 4"] [--late "17"]
#                                    [--passive "0 1 2 ... 19"] [--fire-mode 1|2|saved] [--robot]
#                                    [--raw FILE]
#
# --fire-mode 1 plays in the automatic fire mode, 2 in the manual one; "saved" (the default) leaves
# the game's first-run choice, as a newcomer finds it. --robot adds the robot player on the first slots for comparison.
# --raw keeps one line per run in FILE. GRAYLOCK names the program (default
# build/release/graylock). Prints one table.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${GRAYLOCK:-$root/build/release/graylock}"
seeds=10
jobs=4
slots="0 1 2 3 4"
late="17"
passive="$(seq -s ' ' 0 19)"
fire_mode=saved
robot=0
raw=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --slots) slots="$2"; shift 2 ;;
    --late) late="$2"; shift 2 ;;
    --passive) passive="$2"; shift 2 ;;
    --fire-mode) fire_mode="$2"; shift 2 ;;
    --robot) robot=1; shift ;;
    --raw) raw="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "autoplay_measure: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done
case "$fire_mode" in 1|2|saved) ;; *) echo "autoplay_measure: --fire-mode is 1, 2 or saved" >&2; exit 2 ;; esac
if [ ! -x "$bin" ]; then
  echo "autoplay_measure: $bin is missing; build the release first (see BUILD.md or scripts/play.sh)" >&2
  exit 1
fi
command -v python3 >/dev/null || { echo "autoplay_measure: python3 is needed for the table" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/graylock-measure-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# One run: KIND SLOT SEED -> one line "KIND SLOT SEED OUTCOME TRIES DECIDED_AT KILLS" in the results.
run_one() {
  local kind="$1" slot="$2" seed="$3"
  local dir="$work/$kind-$slot-$seed"
  mkdir -p "$dir"
  # Start-up first: a first run writes the game's defaults, which would overwrite the keys below.
  "$bin" --headless --data-dir "$dir" --seconds 0.5 >/dev/null 2>&1
  local i
  for ((i = 0; i <= slot; i++)); do "$bin" --data-dir "$dir" --set-key "levelUnlocked-$i" int 1 >/dev/null 2>&1; done
  "$bin" --data-dir "$dir" --set-key nextLevel int $((slot + 1)) >/dev/null 2>&1
  "$bin" --data-dir "$dir" --set-key gold int $((20 + 40 * slot)) >/dev/null 2>&1
  [ "$fire_mode" != saved ] && "$bin" --data-dir "$dir" --set-key FireMode int "$fire_mode" >/dev/null 2>&1
  local args=(--headless --data-dir "$dir" --seed "$seed" --level "$slot")
  case "$kind" in
    human) args+=(--autoplay human --seconds 900) ;;
    human3) args+=(--autoplay human --retries 2 --seconds 1800) ;;
    robot) args+=(--autoplay --seconds 900) ;;
    passive) args+=(--autoplay passive --seconds 160) ;;
  esac
  local out
  out="$("$bin" "${args[@]}" 2>/dev/null || true)"
  python3 - "$kind" "$slot" "$seed" "$out" <<'EOF'
import json, sys
kind, slot, seed, out = sys.argv[1:5]
tries = [json.loads(l) for l in out.splitlines() if l.startswith("{")]
won = [t for t in tries if t["outcome"] == "completed"]
if won:
    t = won[0]
    print(kind, slot, seed, "won", tries.index(t) + 1, t.get("decided_at", t["seconds"]), t["kills"])
elif tries:
    t = tries[-1]
    print(kind, slot, seed, "lost", len(tries), t.get("decided_at", t["seconds"]), t["kills"])
else:
    print(kind, slot, seed, "none", 0, -1, 0)
EOF
}
export -f run_one
export bin work fire_mode

{
  for s in $slots; do for seed in $(seq 1 "$seeds"); do echo "human $s $seed"; done; done
  for s in $late; do for seed in $(seq 1 "$seeds"); do echo "human3 $s $seed"; done; done
  if [ "$robot" = 1 ]; then for s in $slots; do for seed in $(seq 1 "$seeds"); do echo "robot $s $seed"; done; done; fi
  for s in $passive; do for seed in $(seq 1 "$seeds"); do echo "passive $s $seed"; done; done
} | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1" "$2" > "$work/result-$0-$1-$2.txt"'
cat "$work"/result-*.txt > "$work/results.txt"
[ -n "$raw" ] && cp "$work/results.txt" "$raw"

python3 - "$work/results.txt" "$seeds" <<'EOF'
import sys
from collections import defaultdict
rows = defaultdict(list)
for line in open(sys.argv[1]):
    fields = line.split()
    if len(fields) != 7:
        print(f"autoplay_measure: skipped a result line: {line.strip()}", file=sys.stderr)
        continue
    kind, slot, seed, outcome, tries, decided, kills = fields
    rows[(kind, int(slot))].append((outcome, int(tries), float(decided), int(kills)))
seeds = int(sys.argv[2])

def median(values):
    v = sorted(values)
    return v[len(v) // 2] if v else float("nan")

print(f"{'player':<22} {'slot':>4} {'runs':>4}  {'result':<34} {'median time':>12}")
for (kind, slot), runs in sorted(rows.items(), key=lambda kv: (["human", "human3", "robot", "passive"].index(kv[0][0]), kv[0][1])):
    if kind in ("human", "robot"):
        first = [r for r in runs if r[0] == "won" and r[1] == 1]
        quick = [r for r in first if r[2] < 120.0]
        result = f"won first try {len(first)}/{len(runs)}, under 2 min {len(quick)}"
        times = [r[2] for r in first]
        label = "human, first try" if kind == "human" else "robot, first try"
    elif kind == "human3":
        won = [r for r in runs if r[0] == "won" and r[1] <= 3]
        result = f"won within 3 tries {len(won)}/{len(runs)}"
        times = [r[2] for r in won]
        label = "human, three tries"
    else:
        dead = [r for r in runs if r[0] == "lost"]
        limit = 90.0 if slot <= 2 else 20.0
        inside = [r for r in dead if r[2] <= limit]
        result = f"died {len(dead)}/{len(runs)}, within {limit:.0f} s {len(inside)}"
        times = [r[2] for r in dead]
        label = "passive"
    t = f"{median(times):.1f} s" if times else "-"
    print(f"{label:<22} {slot:>4} {len(runs):>4}  {result:<34} {t:>12}")
EOF
