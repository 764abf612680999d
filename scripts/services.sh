# Private services for the benchmarks (and any script that wants them): a
# display and a sound server of our own, never the developer's. Sourced; each
# start function adds the server's process id to the caller's `pids` array,
# which the caller's own clean-up stops, and exports what clients need to
# find it. A server that does not come up costs one line on stderr and a
# non-zero return.
# shellcheck shell=bash

# rupina_start_xvfb DIR WIDTHxHEIGHTxDEPTH: an Xvfb with no window manager
# and no compositor; exports DISPLAY.
rupina_start_xvfb() {
  local dir=$1 screen=$2
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
  if [ ! -s "$dir/display" ]; then
    echo "rupina: Xvfb did not start: $(tail -n1 "$dir/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$dir/display")"
}

# rupina_start_pulse DIR: a PulseAudio daemon whose only sink, "nullsink",
# plays into nothing, listening on a socket under DIR/runtime; exports
# XDG_RUNTIME_DIR and PULSE_SERVER. It is kept off the display and off any
# D-Bus session, so that it never reaches for the developer's.
rupina_start_pulse() {
  local dir=$1
  export XDG_RUNTIME_DIR="$dir/runtime"
  mkdir -p "$XDG_RUNTIME_DIR/pulse"
  chmod 700 "$XDG_RUNTIME_DIR"
  env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$dir/pulse.log" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse/native" \
    -L "module-null-sink sink_name=nullsink" 2>/dev/null &
  pids+=($!)
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "rupina: PulseAudio did not start: $(tail -n1 "$dir/pulse.log" 2>/dev/null)" >&2
  return 1
}
