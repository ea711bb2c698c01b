#!/usr/bin/env bash
# startup.sh: what one zarn-cli process costs from start to exit with a script
# of one statement: the floor under every replicate of a batch study. Runs the
# program N times one after another and prints the mean wall and processor
# time per process, beside /bin/true (the cost of starting any process here)
# and beside runs with -e statements and a --record.
#
#   bench/startup.sh [path/to/zarn-cli] [N]
set -euo pipefail

cli=${1:-build-dev/bin/zarn-cli}
runs=${2:-200}
[ -x "$cli" ] || { echo "no zarn-cli at $cli" >&2; exit 2; }
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'x <- 1\n' > one.zarn

# time_runs NAME COMMAND...: N runs one after another; prints the wall time and
# the processor time (user + system, steadier on a busy machine) per run.
time_runs() {
  local name=$1
  shift
  local TIMEFORMAT="%R %U %S" i
  { time (for ((i = 0; i < runs; i++)); do "$@" > /dev/null; done) ; } 2> times
  awk -v name="$name" -v n="$runs" '{ printf "%-34s wall %7.2f ms   cpu %7.2f ms   per run (%d runs)\n",
    name, $1 * 1000 / n, ($2 + $3) * 1000 / n, n }' times
}

time_runs "/bin/true" /bin/true
time_runs "zarn-cli one.zarn" "$cli" one.zarn
time_runs "zarn-cli --seed 1 -e ... one.zarn" "$cli" --seed 1 -e 'rep <- 1' one.zarn
time_runs "zarn-cli --record r.json one.zarn" "$cli" --record r.json one.zarn
