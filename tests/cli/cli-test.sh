#!/usr/bin/env bash
# What zarn-cli does with its arguments: scripts and their exit status,
# workspaces given on the command line, language choice, usage errors.
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME="$work" XDG_CONFIG_HOME="$work/.config" LC_ALL=C.UTF-8
fails=0

check() {  # check NAME EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$3"
        fails=$((fails + 1))
    fi
}

printf 'x <- 2\nx * 3\n' > ok.zarn
out=$("$cli" ok.zarn); status=$?
check "script output" "6" "$out"
check "script status" "0" "$status"

printf 'x <- 1\ny + 1\nz <- 3\n' > bad.zarn
out=$("$cli" bad.zarn 2>err); status=$?
check "failing script stops at the failing line" "Error in line [ 2 ]:
y + 1
Error: 31
Variable [y] does not exist." "$(cat err)"
check "failing script prints its error on standard error only" "" "$out"
check "failing script status" "1" "$status"

out=$("$cli" missing.zarn 2>&1); status=$?
check "missing script" "Error: 131
The file [ missing.zarn ] can't be opened." "$out"
check "missing script status" "1" "$status"

out=$(printf 'y\n' | "$cli" --lang es 2>&1)
check "spanish messages" "Error: 31
Error de Ejecución 31: Variable [y] no existe." "$out"

out=$(printf 'x <- 5\n' | "$cli" --echo)
check "echo" ">x <- 5" "$out"

out=$(printf 'f <- function(a) {\na * 2\n}\nf(4)\n' | "$cli" --echo)
check "continuation prompt" ">f <- function(a) {
+a * 2
+}
>f(4)
8.000000" "$out"

printf 'w <- c(1, 2)\nsave.workspace("w.zws")\n' | "$cli" >/dev/null
out=$(printf 'w\n' | "$cli" w.zws)
check "workspace argument" " [,1]  [,2] 
    1     2 " "$out"

# A disk that fills (here a file-size limit) leaves the old files whole.
cp w.zws before.zws
printf 'x,y\r\n1,2\r\n' > data.txt
cp data.txt data-before.txt
out=$(trap '' XFSZ; ulimit -f 4
      printf 'big <- matrix(1, 200, 200)\nsave.workspace("w.zws")\nwrite(big, "data.txt")\n' | "$cli" 2>&1)
check "full disk" "Error: 136
File [w.zws] can't be created.
Error: 136
File [data.txt] can't be created." "$out"
cmp -s w.zws before.zws; check "full disk keeps the workspace" "0" "$?"
cmp -s data.txt data-before.txt; check "full disk keeps the data file" "0" "$?"
check "full disk leaves no stray file" "bad.zarn before.zws data-before.txt data.txt err ok.zarn w.zws" \
      "$(ls -A | grep -v '^\.config$' | sort | tr '\n' ' ' | sed 's/ $//')"

# Control characters a file brings: raw bytes into a pipe (a NUL too), shown
# escaped on a terminal so that the file cannot drive it.
mkdir ctl && printf 'a\033[2Jb c\001\000d\n' > ctl/ctl.txt
printf 'r <- read("ctl.txt")\nr\n' > ctl/ctl.zarn
out=$(cd ctl && "$cli" ctl.zarn | tr '\000\033\001' '@E1' | tail -n 1)
check "controls pass raw into a pipe" ' "aE[2Jb"  "c1@d" ' "$out"
if command -v script >/dev/null; then
    out=$(cd ctl && script -qec "$cli ctl.zarn" /dev/null < /dev/null | tr -d '\r' | tail -n 1)
    check "controls shown escaped on a terminal" ' "a\x1B[2Jb"  "c\x01\x00d" ' "$out"
fi

out=$("$cli" --help 2>err); status=$?
check "help on standard output" "usage: zarn-cli" "$(printf '%s\n' "$out" | head -n 1 | cut -d' ' -f1-2)"
check "help status and nothing on standard error" "0 " "$status $(cat err)"
out=$("$cli" --version); status=$?
check "version and build date" "0 1" \
      "$status $(printf '%s\n' "$out" | grep -Ec '^zarn-cli [0-9.]+ \(.+\), built [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} UTC$')"

# A wrong command line says what was wrong, runs nothing and ends with 2.
while IFS='|' read -r args expected; do
    # shellcheck disable=SC2086
    out=$(eval "\"\$cli\" $args" 2>err < /dev/null); status=$?
    check "usage: $args" "2 zarn-cli: $expected" "$status $out$(head -n 1 err)"
done <<'CASES'
--bogus|unknown option --bogus
--lang fr|--lang must be en or es, not 'fr'
--seed 1.5 ok.zarn|--seed needs a whole number from -2147483648 to 2147483647, not '1.5'
--seed 2147483648|--seed needs a whole number from -2147483648 to 2147483647, not '2147483648'
-e|-e needs a value
--quiet=yes ok.zarn|--quiet takes no value
--record '' ok.zarn|--record needs a file name
ok.zarn bad.zarn|only one file can be given (ok.zarn, bad.zarn)
CASES

# Statements from a pipe: every line runs; the status tells whether one failed.
out=$(printf 'a <- 1\nb\na + 1\n' | "$cli" 2>err); status=$?
check "pipe goes on after a failure" "2.000000 1" "$out $status"
check "pipe error on standard error" "Error: 31" "$(head -n 1 err)"
printf 'a <- 1\na\n' | "$cli" >/dev/null; check "pipe without failures" "0" "$?"
out=$(printf 'f <- function(a) {\na\n' | "$cli" 2>&1); status=$?
check "pipe ending inside a definition" "1 Error: 18" "$status $(printf '%s' "$out" | head -n 1)"
out=$(printf '2 * 4\n' | "$cli" -); check "- reads standard input" "8" "$out"

# -e runs before the script, in order, as separate lines; --seed is set.seed
# before anything runs.
printf 'p\nrunif(2)\n' > draw.zarn
out=$("$cli" --seed 42 -e 'p <- 1' -e 'p <- p + 1' draw.zarn); status=$?
check "-e and --seed" "$(printf 'p <- 2\nset.seed(42)\np\nrunif(2)\n' | "$cli")" "$out"
check "-e and --seed status" "0" "$status"
check "--seed repeats" "$out" "$("$cli" --seed 42 -e 'p <- 2' draw.zarn)"
out=$("$cli" -e 'p <- 1' -e 'q + 1' -e 'p <- 2' draw.zarn 2>err); status=$?
check "failing -e stops the run" "1 " "$status $out"
check "failing -e names the statement" "Error in -e [ 2 ]:
q + 1
Error: 31
Variable [q] does not exist." "$(cat err)"
out=$("$cli" -e 'p <- 3' -e 'p * 2'); check "-e without a file" "6" "$out"

# --quiet prints errors only.
out=$("$cli" --quiet ok.zarn 2>&1); check "quiet success" "" "$out"
out=$("$cli" --quiet bad.zarn 2>&1); check "quiet failure" "Error in line [ 2 ]:" "$(printf '%s' "$out" | head -n 1)"

# --save-workspace: only after success, whole, named from the starting folder.
mkdir -p sub
"$cli" --save-workspace saved.zws -e 'setwd("sub")' ok.zarn >/dev/null
check "saved workspace" " [,1] 
    2 " "$(printf 'x\n' | "$cli" saved.zws)"
check "saved where the run started" "" "$(ls sub)"
"$cli" --save-workspace failed.zws bad.zarn 2>/dev/null
check "no workspace after a failure" "1 absent" "$? $([ -e failed.zws ] && echo present || echo absent)"
cp saved.zws saved-before.zws
printf '1 + 1\n' > novars.zarn
"$cli" --save-workspace saved.zws novars.zarn >/dev/null 2>err
check "a failed save keeps the old file and fails the run" "1 0" "$? $(cmp -s saved.zws saved-before.zws; echo $?)"
out=$("$cli" --save-workspace nowhere/w.zws ok.zarn 2>&1); status=$?
check "unwritable workspace" "1 Error: 136
File [nowhere/w.zws] can't be created." "$status $(printf '%s' "$out" | tail -n +2)"
out=$("$cli" --record nowhere/r.json ok.zarn 2>&1); status=$?
check "unwritable record" "1 Error: 136
File [nowhere/r.json] can't be created." "$status $(printf '%s' "$out" | tail -n +2)"

# --record: what produced the run, written also when it failed.
field() { grep -o "\"$1\": [^,}]*" "$2" | head -n 1 | cut -d' ' -f2-; }
printf 'library(testmodel)\nx <- 1\n' > plug.zarn
"$cli" --seed -7 -e 'r <- 1 # say "hi"' --record run.json plug.zarn >/dev/null; status=$?
check "record status" "0 0" "$status $(field exit_status run.json)"
check "record seed" "-7 \"--seed\"" "$(field seed run.json) $(field seed_from run.json)"
check "record statements" '"statements": ["r <- 1 # say \"hi\""],' "$(grep '"statements"' run.json | sed 's/^ *//')"
check "record script digest" "\"$(sha256sum plug.zarn | cut -d' ' -f1)\"" \
      "$(grep -o '"script": {[^}]*}' run.json | grep -o '"sha256": "[0-9a-f]*"' | cut -d' ' -f2)"
plugin=$(dirname "$(readlink -f "$cli")")/testmodel.so
check "record plug-in" "\"$plugin\" \"$(sha256sum "$plugin" | cut -d' ' -f1)\"" \
      "$(grep -o '"file": "testmodel.so", "path": [^,]*, "sha256": "[0-9a-f]*"' run.json | sed 's/.*"path": //; s/, "sha256": / /')"
if command -v readelf >/dev/null; then
    check "record program build-id" "\"$(readelf -n "$cli" | sed -n 's/^ *Build ID: //p')\"" "$(field build_id run.json)"
fi
if command -v python3 >/dev/null; then
    python3 -m json.tool run.json >/dev/null; check "record is JSON" "0" "$?"
fi
"$cli" --record fail.json bad.zarn 2>/dev/null
check "record of a failed run" "1 1 \"clock\"" "$? $(field exit_status fail.json) $(field seed_from fail.json)"
clock_seed=$(field seed fail.json)
check "a clock seed given back repeats the run" "$("$cli" --seed "$clock_seed" draw.zarn -e 'p <- 0' --record again.json)" \
      "$(printf 'p <- 0\nset.seed(%s)\np\nrunif(2)\n' "$clock_seed" | "$cli")"

# A batch run neither reads nor writes the user's history and settings; an
# explicit ZARN_CONFIG is read.
mkdir -p .config/zarn
printf '[Language]\r\nLanguage=es\r\n' > .config/zarn/Default.ini
printf 'secret_line <- 1\r\n' > hist.ini
cp hist.ini hist-before.ini
out=$(printf 'y\n' | "$cli" 2>&1); check "batch ignores the settings" "Variable [y] does not exist." "$(printf '%s' "$out" | tail -n 1)"
out=$(printf 'y\n' | ZARN_CONFIG=.config/zarn/Default.ini "$cli" 2>&1)
check "batch reads a settings file it is given" "Error de Ejecución 31: Variable [y] no existe." "$(printf '%s' "$out" | tail -n 1)"
shown=$(printf 'history()\n' | "$cli")
check "batch ignores hist.ini" "history()" "$(tr -d '\r' < "$shown")"
rm -f "$shown"
cmp -s hist.ini hist-before.ini; check "batch leaves hist.ini alone" "0" "$?"
if command -v script >/dev/null; then
    # At a terminal the settings and hist.ini are read (the history keys recall its lines).
    # quit() ends the session: script hands the end of its input to the program
    # only while the terminal is in line mode, which the line editor leaves.
    shown=$(printf 'history()\nquit()\n' | timeout 120 script -qec "$cli" /dev/null | tr -d '\r' | grep -o '/[^ ]*~[^ ]*\.txt' | tail -n 1)
    check "a terminal session reads hist.ini" "secret_line <- 1 history()" "$(tr -d '\r' < "$shown" | tr '\n' ' ' | sed 's/ $//')"
    rm -f "$shown"
fi
rm -f hist.ini hist-before.ini .config/zarn/Default.ini

exit $((fails > 0))
