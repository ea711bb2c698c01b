#!/usr/bin/env bash
# zarn-docgen on a copy of the manual: a missing or edited page fails the
# check and names the page; --write brings it back and keeps the hand-written
# text below the end mark.
#   docgen-test.sh ZARN-DOCGEN DOCS
set -u
docgen=$1 docs=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$docs" "$work/docs"
fail() { echo "FAIL: $*"; exit 1; }

"$docgen" --check "$work/docs" || fail "the copy of the manual is not up to date to start with"

rm "$work/docs/reference/seq.md"
"$docgen" --check "$work/docs" 2> "$work/err" && fail "a missing page passed the check"
grep -q "reference/seq.md: no reference page for the function seq" "$work/err" || fail "missing page not named: $(cat "$work/err")"

# A changed generated part is rewritten; the hand-written part is kept as it is.
page=$work/docs/es/reference/frags.md
sed -i '2s/.*/# fragz/' "$page"
printf 'Hand-written line\n' >> "$page"
"$docgen" --check "$work/docs" 2> "$work/err" && fail "an edited page passed the check"
grep -q "es/reference/frags.md: out of date" "$work/err" || fail "edited page not named: $(cat "$work/err")"
"$docgen" --write "$work/docs" > /dev/null || fail "--write failed"
"$docgen" --check "$work/docs" || fail "--write left the manual out of date"
sed -n 2p "$page" | grep -qx "# frags" || fail "the generated part was not rewritten"
tail -1 "$page" | grep -qx "Hand-written line" || fail "the hand-written part was lost"

# A page of a function that does not exist is reported and left in place.
cp "$work/docs/reference/seq.md" "$work/docs/reference/no.such.md"
"$docgen" --check "$work/docs" 2> "$work/err" && fail "a stray page passed the check"
grep -q "no.such.md: a page of no registered function" "$work/err" || fail "stray page not named"
"$docgen" --write "$work/docs" > /dev/null 2>&1
[ -f "$work/docs/reference/no.such.md" ] || fail "--write deleted a page"
