# Runs inside a private D-Bus session: an unlocked gnome-keyring and a PulseAudio daemon with a
# null sink and source, then the whole suite.
set -euo pipefail
cd "$BUILD_DIR"

# An empty password on stdin unlocks (and on first use creates) the login keyring without a prompt.
echo | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null

pulse_pid=""
if command -v pulseaudio >/dev/null 2>&1; then
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-native-protocol-unix" \
    --load="module-null-sink sink_name=zentrel_null_sink" \
    --load="module-null-source source_name=zentrel_null_source" \
    --load="module-always-sink" >"$XDG_RUNTIME_DIR/pulse.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl set-default-sink zentrel_null_sink >/dev/null 2>&1 || true
  pactl set-default-source zentrel_null_source >/dev/null 2>&1 || true
fi

if ! command -v wine64 >/dev/null 2>&1 && [ ! -x /usr/lib/wine/wine64 ]; then
  echo "Wine is not installed: the Windows host's tests are skipped."
fi

status=0
ctest --output-on-failure --no-tests=error -j "$TEST_JOBS" "$@" || status=$?
[ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
exit $status
