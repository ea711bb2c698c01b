#!/usr/bin/env bash
# statements.sh: times statements the way users meet them. Each statement runs
# in a fresh zarn-cli process (cold memory: nothing reused from an earlier run),
# timed inside the script with tick(); peak memory is the process's maximum
# resident size as GNU time reports it. Best of three runs.
#
#   bench/statements.sh [path/to/zarn-cli] [vectors|frags|all] [side of the frags map]
#
# The frags part first writes a random map of ten classes to a workspace, so its
# figures are frags alone; memory is given beyond what loading the map takes.
set -euo pipefail

cli=${1:-build-dev/bin/zarn-cli}
part=${2:-all}
side=${3:-4000}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$cli" ] || { echo "no zarn-cli at $cli" >&2; exit 2; }
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
timer=/usr/bin/time
[ -x "$timer" ] || timer=""

# run SCRIPT [WORKSPACE]: prints "<ms> <peak KB>" of one fresh run; the script
# prints the elapsed milliseconds last.
run() {
  local script=$1 ws=${2:-}
  if [ -n "$timer" ]; then
    (cd "$work" && "$timer" -f '%M' -o "$work/rss" "$cli" $ws < "$script" > "$work/out")
  else
    (cd "$work" && "$cli" $ws < "$script" > "$work/out")
    echo 0 > "$work/rss"
  fi
  echo "$(grep -Eo '[0-9]+(\.[0-9]+)?' "$work/out" | tail -1) $(tail -1 "$work/rss")"
}

# best SETUP STATEMENT [WORKSPACE]: the least time of the runs and the peak memory of that run.
best() {
  local setup=$1 statement=$2 ws=${3:-} ms=0 kb=0
  printf '%s\nt0 <- tick()\n%s\nt1 <- tick()\nt1 - t0\n' "$setup" "$statement" > "$work/s.zarn"
  for _ in $(seq "$runs"); do
    read -r t k < <(run "$work/s.zarn" "$ws")
    if [ "$ms" = 0 ] || awk -v a="$t" -v b="$ms" 'BEGIN { exit !(a < b) }'; then ms=$t; kb=$k; fi
  done
  echo "$ms $kb"
}

if [ "$part" = vectors ] || [ "$part" = all ]; then
  printf '%-36s %10s %12s\n' statement ms "peak MB"
  m='m <- matrix(runif(4000000), 2000, 2000)'
  while IFS='|' read -r setup statement; do
    read -r ms kb < <(best "$setup" "$statement")
    printf '%-36s %10.0f %12.1f\n' "$statement" "$ms" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
  done <<EOF
|v <- runif(4000000)
|n <- rnorm(10000000, 0, 1)
$m|y <- m + 1
$m|y <- m * m
$m|r <- round(m)
$m|v <- c(m)
$m|y <- m + 1; y <- m + 2; y <- m + 3; y <- m + 4; y <- m + 5
EOF
fi

if [ "$part" = frags ] || [ "$part" = all ]; then
  printf 'set.seed(7)\ng <- matrix(round(runif(%d, 0.5, 10.5)), %d, %d)\nsave.workspace("map.zws")\n' \
    $((side * side)) "$side" "$side" > "$work/make.zarn"
  (cd "$work" && "$cli" < "$work/make.zarn" > /dev/null)
  read -r _ base < <(best '' 'x <- 1' "$work/map.zws")
  cells=$((side * side))
  printf '%d x %d map of 10 random classes; loading it peaks at %.1f MB\n' "$side" "$side" \
    "$(awk -v k="$base" 'BEGIN { print k / 1024 }')"
  printf '%-36s %10s %14s %16s\n' call ms "ns per cell" "bytes per cell"
  for call in 'frags(g, 30)' 'frags(g, 30, proxdist = 100)'; do
    read -r ms kb < <(best '' "f <- $call" "$work/map.zws")
    awk -v c="$call" -v ms="$ms" -v kb="$kb" -v base="$base" -v n="$cells" 'BEGIN {
      printf "%-36s %10.0f %14.1f %16.1f\n", c, ms, ms * 1e6 / n, (kb - base) * 1024 / n }'
  done
fi
