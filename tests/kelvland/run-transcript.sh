#!/usr/bin/env bash
# Runs one KelvLand transcript: feeds NAME.zarn to `zarn-cli --echo --lang LANG`
# in a scratch folder and compares the output with NAME.LANG.out. The plug-in's
# file date changes with every build, so its "Date:" line is left out, and
# the scratch folder shows as "(folder)" in paths.
set -u
cli=$1 script=$2 lang=$3
dir=$(dirname "$script") name=$(basename "$script" .zarn)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
actual="$work/.actual"
(cd "$work" && HOME="$work" XDG_CONFIG_HOME="$work/.config" LC_ALL=C.UTF-8 \
   "$cli" --echo --lang "$lang" < "$script" 2>&1 |
   sed -e 's/^  Date: .*$/  Date: (the build date)/' -e "s|$(cd "$work" && pwd -P)|(folder)|g" > "$actual")
if ! diff -u "$dir/$name.$lang.out" "$actual"; then
  echo "transcript $name ($lang) differs (to accept: cp $actual $dir/$name.$lang.out)"
  cp "$actual" "/tmp/transcript-$name.$lang.actual" 2>/dev/null
  exit 1
fi
