# SPDX-License-Identifier: MIT
# Private services for the tests and benchmarks: a session bus, a display and
# a sound server of our own, never the developer's. Sourced; each
# start function adds the server's process id to the caller's `pids` array,
# which the caller's own clean-up stops, and exports what clients need to
# find it. A server that does not come up costs one line on stderr and a
# non-zero return.
# shellcheck shell=bash

# The services the tests and benchmarks start are their own, never the
# desktop's. rupina_private_session_bus DIR starts a D-Bus session bus in DIR
# and points DBUS_SESSION_BUS_ADDRESS at it, so that nothing started from
# here talks to the desktop's session bus or has one autolaunched on the test
# display (as libdbus does where dbus-x11 is installed). Sets RUPINA_BUS_PID.
rupina_private_session_bus() {
  local dir=$1
  env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS dbus-daemon --session --nofork --nopidfile --nosyslog \
    --address="unix:path=$dir/bus" --print-address=3 3>"$dir/bus-address" >/dev/null 2>&1 &
  RUPINA_BUS_PID=$!
  local _
  for _ in $(seq 100); do [ -s "$dir/bus-address" ] && break; sleep 0.05; done
  [ -s "$dir/bus-address" ] || { echo "rupina: dbus-daemon did not start" >&2; return 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
}

# Put before a command, leaves it no session bus to reach: for the sound
# servers we start. A PulseAudio server takes its well-known names on the
# session bus it finds, and gives up when they are taken, by the desktop's own
# sound server or by another one of ours; without a bus it only notes that it
# has none. (A prefix rather than a function: started in the background, the
# command itself is then $!, to be stopped by its id.)
RUPINA_OFF_THE_BUS=(env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/rupina-no-bus)

# The desktop's displays are not the tests': only the X server we start.
rupina_forget_desktop_display() {
  unset WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE
}

# rupina_start_xvfb DIR WIDTHxHEIGHTxDEPTH: an Xvfb with no window manager
# and no compositor; exports DISPLAY. It does not reset when its last client
# leaves: between two programs there is none, and a reset after a program
# that used GL could take the server down.
rupina_start_xvfb() {
  local dir=$1 screen=$2
  rupina_forget_desktop_display
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
  if [ ! -s "$dir/display" ]; then
    echo "rupina: Xvfb did not start: $(tail -n1 "$dir/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$dir/display")"
}

# rupina_start_pulse DIR: a PulseAudio server whose only sink, "nullsink",
# plays into nothing, listening on a socket under DIR/runtime; exports
# XDG_RUNTIME_DIR and PULSE_SERVER. It is pulseaudio, or PipeWire's own
# PulseAudio server where the desktop's sound is PipeWire's
# (scripts/private-sound-server), and is kept off the display and off any
# D-Bus session, so that it never reaches for the developer's.
rupina_start_pulse() {
  local dir=$1
  export XDG_RUNTIME_DIR="$dir/runtime"
  mkdir -p "$XDG_RUNTIME_DIR/pulse"
  chmod 700 "$XDG_RUNTIME_DIR"
  "${RUPINA_OFF_THE_BUS[@]}" "$RUPINA_ROOT/scripts/private-sound-server" \
    "$XDG_RUNTIME_DIR/pulse/native" nullsink >"$dir/pulse.log" 2>&1 &
  pids+=($!)
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  for _ in $(seq 300); do pactl info >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "rupina: the sound server did not start: $(tail -n1 "$dir/pulse.log" 2>/dev/null)" >&2
  return 1
}
