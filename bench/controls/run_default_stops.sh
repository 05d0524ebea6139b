#!/usr/bin/env bash
# Builds the controls benchmarks and prints a text of 2,000 tab paragraphs
# on the default stops of \deftab720 and of \deftab1, each in a process of
# its own; reports each run's peak memory and fails when \deftab1 takes
# more than 1.2 times the memory of \deftab720.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ORVANO_BUILD_DIR:-$top/build}"
"$top/scripts/build" bench_controls
peak_kb() {
  /usr/bin/time -f "%M" "$build/bench/controls/bench_controls" \
    --benchmark_filter="PrintParagraphsOnDefaultStops/deftab:$1/" 2>&1 >/dev/null | tail -n 1
}
wide=$(peak_kb 720)
narrow=$(peak_kb 1)
echo "peak memory, 2000 paragraphs: \\deftab720 $((wide / 1024)) MB, \\deftab1 $((narrow / 1024)) MB"
awk -v n="$narrow" -v w="$wide" 'BEGIN {
  r = n / w; printf "deftab1 / deftab720: %.2f (bound 1.20)\n", r; exit !(r <= 1.2) }'
