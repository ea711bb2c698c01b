#!/usr/bin/env bash
# Checks that a plug-in exports its entry points and version text and nothing else.
set -u
expected="DesRegFunciones FileVersion LangGetDll LangLoadDll MsgInfo ReadIniDll RegFunciones SyncApp WriteIniDll"
actual=$(nm -D --defined-only "$1" | awk '{print $3}' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exports of $1:"
  echo "  expected: $expected"
  echo "  actual:   $actual"
  exit 1
fi
