#!/usr/bin/env bash
# startup.sh: what one zarn-cli process costs from start to exit with a script
# of one statement: the floor under every replicate of a batch study. Runs the
# program N times one after another and prints the median and the mean wall
# time per process, beside /bin/true (the cost of starting any process here)
# and beside a run that also writes a --record (it hashes the program file).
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

# time_runs NAME COMMAND...: N runs; prints the median and mean in milliseconds.
time_runs() {
  local name=$1
  shift
  local i start end
  : > times
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) >> times
  done
  sort -n times | awk -v name="$name" '{ t[NR] = $1; sum += $1 }
    END { printf "%-34s median %7.2f ms   mean %7.2f ms   (%d runs)\n", name, t[int((NR + 1) / 2)] / 1000, sum / NR / 1000, NR }'
}

time_runs "/bin/true" /bin/true
time_runs "zarn-cli one.zarn" "$cli" one.zarn
time_runs "zarn-cli --seed 1 -e ... one.zarn" "$cli" --seed 1 -e 'rep <- 1' one.zarn
time_runs "zarn-cli --record r.json one.zarn" "$cli" --record r.json one.zarn
