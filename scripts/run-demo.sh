#!/usr/bin/env bash
# Plays the bundled demo song with Vocora: `make run`.
# On a desktop the karaoke screen opens as any user would see it. On a machine
# without a display it plays on a virtual X server and answers the
# insert-media requester itself; without a sound card the music plays to a
# silent output that keeps real time.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
vocora=${1:-"$here/build/bin/vocora"}
song="$here/samples/twinkle.vrd"

if [[ -z "${SDL_AUDIODRIVER:-}" ]] && ! ls /dev/snd/pcm* >/dev/null 2>&1 &&
   [[ -z "${PULSE_SERVER:-}" ]] && [[ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]]; then
  echo "run-demo: no sound card found; playing to a silent output"
  export SDL_AUDIODRIVER=dummy
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$vocora" "$song" /PLAY
fi

echo "run-demo: no display; playing on a virtual X server"
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  "$1" "$2" /PLAY &
  player=$!
  # The requester asks for the medium first: press Play for the user.
  for _ in $(seq 1 100); do
    if xdotool search --name "Vocora - Insert Media Requester" >/dev/null 2>&1; then
      sleep 0.5
      xdotool windowfocus --sync "$(xdotool search --name "Vocora - Insert Media Requester" | head -n1)" key Return
      break
    fi
    sleep 0.2
  done
  wait "$player"
' run-demo "$vocora" "$song"
echo "run-demo: the demo song has played to its end"
