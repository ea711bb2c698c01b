#!/usr/bin/env bash
# Runs every example of the manual's pages through `zarn-cli --echo` and
# compares the output with what the page shows. An example is a fenced block
# tagged `zarn`: its lines that start with a prompt (">" or "+") are typed, the
# others are what those print. Each block runs in a scratch folder of its own,
# in the language of its page (pages under es/ in Spanish). A model plug-in's
# file date changes with every build, so its "Date:" line shows as
# "(the build date)", as the page writes it.
#   run-examples.sh ZARN-CLI PAGE...
set -u
cli=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0 count=0
for page in "$@"; do
  lang=en
  case $page in */es/*) lang=es ;; esac
  rm -rf "$work/blocks"
  mkdir -p "$work/blocks"
  awk -v out="$work/blocks" '
    !inblock && /^```zarn[ \t]*$/ {
      inblock = 1; f = sprintf("%s/%04d", out, ++n)
      printf "" > (f ".shown"); printf "" > (f ".typed"); print NR > (f ".line"); next
    }
    inblock && /^```[ \t]*$/ { inblock = 0; next }
    inblock { print > (f ".shown"); if ($0 ~ /^[>+]/) print substr($0, 2) > (f ".typed") }
  ' "$page"
  for shown in "$work"/blocks/*.shown; do
    [ -e "$shown" ] || continue
    block=${shown%.shown}
    count=$((count + 1))
    scratch=$work/scratch
    rm -rf "$scratch"
    mkdir -p "$scratch"
    (cd "$scratch" && HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" LC_ALL=C.UTF-8 \
       "$cli" --echo --lang $lang < "$block.typed" 2>&1 |
       sed -e 's/^  Date: .*$/  Date: (the build date)/' > "$block.actual")
    if ! diff -u "$shown" "$block.actual" > "$block.diff"; then
      echo "$page, line $(cat "$block.line"): the example prints something else"
      cat "$block.diff"
      status=1
    fi
  done
done
echo "$count examples run"
exit $status
