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

# A disk that fills (here a file-size limit) leaves the old files whole.
cp w.zws before.zws
printf 'x,y\r\n1,2\r\n' > data.txt
cp data.txt data-before.txt
out=$(trap '' XFSZ; ulimit -f 4
      printf 'big <- matrix(1, 200, 200)\nsave.workspace("w.zws")\nwrite(big, "data.txt")\n' | "$cli")
check "full disk" "Error: 136
File [w.zws] can't be created.
Error: 136
File [data.txt] can't be created." "$out"
cmp -s w.zws before.zws; check "full disk keeps the workspace" "0" "$?"
cmp -s data.txt data-before.txt; check "full disk keeps the data file" "0" "$?"
check "full disk leaves no stray file" "bad.zarn before.zws data-before.txt data.txt ok.zarn w.zws" \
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

"$cli" --bogus >/dev/null 2>&1; status=$?
check "usage status" "2" "$status"

exit $((fails > 0))
