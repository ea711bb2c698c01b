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
out=$("$cli" bad.zarn); status=$?
check "failing script stops at the failing line" "Error in line [ 2 ]:
y + 1
Error: 31
Variable [y] does not exist." "$out"
check "failing script status" "1" "$status"

out=$("$cli" missing.zarn); status=$?
check "missing script" "Error: 131
The file [ missing.zarn ] can't be opened." "$out"
check "missing script status" "1" "$status"

out=$(printf 'y\n' | "$cli" --lang es)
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

"$cli" --bogus >/dev/null 2>&1; status=$?
check "usage status" "2" "$status"

exit $((fails > 0))
