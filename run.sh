#!/usr/bin/env bash
# Builds when needed and starts Zarn: the desktop program when a display is
# available, zarn-cli otherwise; arguments are passed on.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" >&2
if [ ! -f "$here/build/build.ninja" ]; then
  cmake -S "$here" -B "$here/build" -G Ninja >&2
fi
cmake --build "$here/build" -j2 >&2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$here/build/bin/zarn" ]; then
  exec "$here/build/bin/zarn" "$@"
fi
exec "$here/build/bin/zarn-cli" "$@"
