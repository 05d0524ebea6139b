#!/usr/bin/env bash
# Builds the controls benchmarks and runs, each in a process of its own, a
# text of eight phone photographs (4000 x 3000 pixels at 60 x 45 mm) and
# one of twenty photographs at their own size (2400 x 1600 pixels, 25
# inches wide): each loaded into the editor with every photograph scrolled
# into view, and printed. Prints the photographs shown on screen and on
# paper and the process's peak memory; fails when a photograph is not
# shown or the peak memory is beyond the picture budget (256 MB).
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ORVANO_BUILD_DIR:-$top/build}"
"$top/scripts/build" bench_controls
failed=0
for bench in EightPhonePhotographs:8 TwentyPhotographs:20; do
  name=${bench%%:*}
  count=${bench##*:}
  line=$(QT_QPA_PLATFORM=offscreen "$build/bench/controls/bench_controls" \
    --benchmark_filter="^$name" 2>/dev/null | grep "^$name")
  echo "$line"
  echo "$line" | tr ' ' '\n' | awk -F= -v name="$name" -v count="$count" '
    $1 == "screen_shown" { screen = $2 }
    $1 == "paper_shown" { paper = $2 }
    $1 == "peak_mb" { peak = $2 }
    END {
      printf "%s: shown %d of %d on screen, %d on paper, peak %.0f MB (budget 256 MB)\n",
        name, screen, count, paper, peak
      exit !(screen == count && paper == count && peak <= 256) }' || failed=1
done
exit $failed
