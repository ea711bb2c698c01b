#!/usr/bin/env bash
# kelvland_cli.sh: what a user waits for: zarn-cli started cold on a script that
# builds a 500 x 500 KelvLand landscape with five species that disperse seeds
# and grow sideways, and runs it for 100 years; then the same with a fuel
# fire from five random points every 5 years. Prints the wall and processor
# time (user + system, steadier on a busy machine) of each run.
#
#   bench/kelvland_cli.sh [path/to/zarn-cli] [side] [years]
set -euo pipefail

cli=${1:-build-dev/bin/zarn-cli}
side=${2:-500}
years=${3:-100}
[ -x "$cli" ] || { echo "no zarn-cli at $cli" >&2; exit 2; }
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# landscape.zarn: the landscape and its species; each species starts on
# about 4 % of the cells, plants 0 to 12 years old.
{
  echo 'library(kelvland)'
  echo "land <- landscape(nr = $side, nc = $side, psize = 10, wd = \"e\", wi = \"med\")"
  echo 'set.seed(20261213)'
  for i in 0 1 2 3 4; do
    dormancy=$([ $((i % 2)) -eq 1 ] && echo ", $((10 + i)), 20" || echo "")
    echo "sp$i <- species(name = \"sp$i\", maxab = $((1 + i % 3)), matureage = c($((4 + 2 * i)), 50)," \
      "agemax = c($((30 + 15 * i)), 30), size = 2, stratum = c($((i % 3)), $((2 + i % 3))), proppool = c($((3 + i)), 20$dormancy)," \
      "germ = c($((i % 2)), 2, 3), sdisp = \"high\", mdisp = \"med\", ldisp = \"low\", limits = c(10, 100, 300)," \
      "kdisp = c(2, 100), fecund = c($((3 + i)), 100), rgrowth = c(2, 100), wind = $((i % 2)), distresp = \"resp$i\")"
    echo "land <- distribution(land = land, sp = sp$i, matrix = pattern(matrix(0, $side, $side), 2, \"rand\", 0.04), ages = c(0, 12))"
  done
  # Two species resprout after the fire; the others die.
  echo 'resp1 <- species.disturbance(killresp = c(1, 2), respage = 1)'
  echo 'resp3 <- species.disturbance(killresp = c(1, 2), respage = 1)'
  echo 'resp0 <- species.disturbance(killresp = c(4, 0), respage = 0)'
  echo 'resp2 <- resp0'
  echo 'resp4 <- resp0'
} > landscape.zarn
{ cat landscape.zarn; echo "r <- run(t = $years, land = land, tstep = 10, save = c(\"ctotal\", \"cspp\"))"; echo "n <- size(r)"; echo "r[n[1],]"; } > plain.zarn
{
  cat landscape.zarn
  echo 'fire <- disturbance(tpar = 5, ttype = "syst", first = 5, sn = 5, stype = "rand", ptype = "fuel", ppar = 100)'
  echo "r <- run(t = $years, land = land, dist = \"fire\", tstep = 10, save = c(\"ctotal\", \"cspp\", \"cdist\"))"
  echo "n <- size(r)"; echo "r[n[1],]"
} > fire.zarn

for script in plain fire; do
  TIMEFORMAT="%R %U %S"
  { time "$cli" "$script.zarn" > "$script.out" 2> "$script.err"; } 2> times
  awk -v name="$script" -v side="$side" -v years="$years" '{ printf "%-6s %d x %d x %d   wall %8.2f s   cpu %8.2f s   %10.0f cell-years per cpu s\n",
    name, side, side, years, $1, $2 + $3, side * side * years / ($2 + $3) }' times
  tail -n 3 "$script.out"
done
