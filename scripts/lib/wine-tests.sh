#!/usr/bin/env bash
# The Win32 host's tests under Wine: a private prefix on a private virtual display, the suite once
# at 100 % and once at 150 % scaling. Exits 77 (skipped) when Wine or the cross build is missing.
# Usage: wine-tests.sh DIR   (DIR holds Zentrel.exe and zentrel_host_tests.exe)
set -euo pipefail
bin_dir="$1"

wine=""
for candidate in "$(command -v wine64 || true)" /usr/lib/wine/wine64; do
  [ -n "$candidate" ] && [ -x "$candidate" ] && { wine="$candidate"; break; }
done
if [ -z "$wine" ]; then
  echo "Skipped: wine64 is not installed."
  exit 77
fi
if [ ! -f "$bin_dir/zentrel_host_tests.exe" ]; then
  echo "Skipped: the Windows host is not built (mingw-w64 is not installed)."
  exit 77
fi
wineserver="$(dirname "$(readlink -f "$wine")")/wineserver"

work="$(mktemp -d /tmp/zentrel-wine.XXXXXX)"
xvfb_pid=""
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, on the first free number.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$work/display")"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer prompts and no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"

started=$SECONDS
"$wine" wineboot --init >/dev/null 2>&1
# The virtual display has no window manager; Wine would wait for one each time a window shows.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
echo "Wine prefix ready in $((SECONDS - started)) s on $DISPLAY"

status=0
for dpi in 96 144; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  echo "At $dpi DPI:"
  "$wine" "$bin_dir/zentrel_host_tests.exe" --dpi "$dpi" || status=1
done
exit $status
