#!/usr/bin/env bash
# The shipped zentrix-server unit scores an exposure of 3.0 or lower in systemd's own
# security analysis. Skipped (77) where systemd-analyze is missing.
set -euo pipefail
unit="$1/dist/zentrix-server.service"
command -v systemd-analyze >/dev/null 2>&1 || exit 77
report=$(systemd-analyze security --offline=yes "$unit" 2>&1)
level=$(printf '%s\n' "$report" | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
if [ -z "$level" ]; then
    printf '%s\n' "$report"
    echo "no exposure level in the report"
    exit 1
fi
echo "exposure: $level"
awk -v l="$level" 'BEGIN { exit !(l <= 3.0) }' || {
    printf '%s\n' "$report" | grep '✗'
    echo "exposure $level is above 3.0"
    exit 1
}
