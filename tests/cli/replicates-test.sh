#!/usr/bin/env bash
# The example study of examples/ run as the README runs it: replicates side by
# side under GNU parallel, then the gathering step. Equal seeds must give equal
# results and different seeds different ones, and a failing replicate must end
# with status 1 and leave the others whole. Skipped (77) without `parallel`.
set -u
cli=$1 examples=$2
command -v parallel >/dev/null || { echo "GNU parallel is not installed: skipped"; exit 77; }
bash -n "$examples/slurm-replicates.sh" || { echo "FAIL slurm-replicates.sh does not parse"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/*.zarn "$work/"
cd "$work"
export HOME="$work" XDG_CONFIG_HOME="$work/.config" LC_ALL=C.UTF-8
export PATH="$(cd "$(dirname "$cli")" && pwd):$PATH"
fails=0
fail() { echo "FAIL $*"; fails=$((fails + 1)); }

# The README's command, for five replicates.
parallel -j 2 -q zarn-cli --seed {} -e 'rep <- {}' -e 'fire <- 0.3' -e 'out <- "result-{}.txt"' \
    study.zarn ::: $(seq 1 5) > parallel.out 2> parallel.err
[ $? -eq 0 ] || fail "the replicates did not all succeed: $(cat parallel.err)"
for r in 1 2 3 4 5; do
    [ -s "result-$r.txt" ] || fail "replicate $r wrote no result"
done
[ -s parallel.out ] && fail "a replicate printed: $(head -c 300 parallel.out)"

# Replicate 3 again, by its number alone, gives the same bytes.
zarn-cli --seed 3 -e 'rep <- 3' -e 'fire <- 0.3' -e 'out <- "again-3.txt"' study.zarn
cmp -s result-3.txt again-3.txt || fail "equal seeds gave different results"
# Different seeds, different maps: no two results alike once the rep column is set aside.
distinct=$(for r in 1 2 3 4 5; do tail -n 1 "result-$r.txt" | cut -d' ' -f2-; done | sort -u | wc -l)
[ "$distinct" -eq 5 ] || fail "different seeds gave equal results ($distinct distinct of 5)"

# A sweep with one impossible chance: that replicate fails alone.
parallel -j 2 --joblog sweep.log -q zarn-cli --seed {1} -e 'rep <- {1}' -e 'fire <- {2}' \
    -e 'out <- "sweep-{1}.txt"' study.zarn ::: 11 12 13 :::+ 0.2 2 0.4 > sweep.out 2> sweep.err
[ $? -eq 1 ] || fail "parallel should count one failed replicate"
# The job log numbers the jobs in input order: job 1 is replicate 11.
status_of() { awk -v seq=$(($1 - 10)) '$1 == seq { print $7 }' sweep.log; }
[ "$(status_of 12)" = 1 ] || fail "the failing replicate's status is '$(status_of 12)', not 1: $(cat sweep.log)"
for r in 11 13; do
    [ "$(status_of $r)" = 0 ] || fail "replicate $r was harmed: status '$(status_of $r)'"
    [ -s "sweep-$r.txt" ] || fail "replicate $r wrote no result"
done
[ -e sweep-12.txt ] && fail "the failing replicate left a result"
grep -q '^Error in line \[ [0-9]* \]:$' sweep.err && grep -q '^Error: 120$' sweep.err ||
    fail "no 'Error in line' on standard error: $(cat sweep.err)"

# The gathering step: a row per replicate, in order.
zarn-cli -e 'n <- 5' --quiet gather.zarn || fail "gathering failed"
[ "$(cut -d' ' -f1 results.txt | tr '\n' ' ')" = "rep 1.000 2.000 3.000 4.000 5.000 " ] ||
    fail "results.txt is not a row per replicate: $(cat results.txt)"
for r in 1 5; do
    [ "$(sed -n "$((r + 1))p" results.txt)" = "$(tail -n 1 "result-$r.txt")" ] || fail "row $r differs from result-$r.txt"
done

exit $((fails > 0))
