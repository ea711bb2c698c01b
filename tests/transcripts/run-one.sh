#!/usr/bin/env bash
# Runs one transcript: feeds NAME.zarn to `zarn-cli --echo` in a scratch folder
# (holding a copy of data/) and compares the output with NAME.out.
set -u
cli=$1 script=$2
dir=$(dirname "$script") name=$(basename "$script" .zarn)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -d "$dir/data" ] && cp -r "$dir/data/." "$work/"
actual="$work/.actual"
(cd "$work" && HOME="$work" XDG_CONFIG_HOME="$work/.config" LC_ALL=C.UTF-8 \
   "$cli" --echo --lang en < "$script" > "$actual" 2>&1)
if ! diff -u "$dir/$name.out" "$actual"; then
  echo "transcript $name differs (to accept: cp $actual $dir/$name.out)"
  cp "$actual" "/tmp/transcript-$name.actual" 2>/dev/null
  exit 1
fi
