#!/usr/bin/env bash
# full_screen.sh <bass-loftwright>
#
# The header's full-screen button under a window manager (openbox on an X server of
# its own): the window comes to cover the whole display without its frame, and the
# second click brings back the framed window at its former size. Every wait is
# bounded; whatever it started is ended when it stops, also on failure.
set -euo pipefail

app="$1"
title="Tallowmere Bass Loftwright"
work="$(mktemp -d "${TMPDIR:-/tmp}/loftwright-fullscreen-XXXXXX")"
source "$(dirname "$0")/x_session.sh"
trap end_session EXIT

require_tools Xvfb openbox xdotool xwininfo xprop unshare
start_desktop 2400x1500
mkdir -p "$HOME/Documents"

# The window's geometry as "x y w h", and its frame and state properties.
geometry() { x_query xwininfo -id "$wid" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                               /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'; }
frame() { x_query xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //'; }
state() { x_query xprop -id "$wid" _NET_WM_STATE; }
shown_window() {
    wid="$(x_query xdotool search --onlyvisible --name "^${title}\$" | tail -n1)"
    [ -n "$wid" ] && [ "$(geometry | cut -d' ' -f3-)" = "960 530" ]
}
is_full_screen() { [ "$(geometry)" = "0 0 2400 1500" ] && [ "$(frame)" = "0, 0, 0, 0" ] && state | grep -q _NET_WM_STATE_FULLSCREEN; }
is_framed() { [ "$(geometry | cut -d' ' -f3-)" = "960 530" ] && [ "$(frame)" != "0, 0, 0, 0" ] && ! state | grep -q _NET_WM_STATE_FULLSCREEN; }

"${isolated[@]}" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 60 shown_window || fail "no window titled \"$title\" appeared"
wait_for 20 is_framed || fail "the window did not open framed: $(geometry), frame $(frame)"
sleep 1

# The full-screen button: the header's third trailing item, 30 px wide, 36 px left of
# the right edge's settings button, in the strip's upper 34 px (logical pixels).
click_until 907 17 is_full_screen || fail "full screen does not cover the display without a frame: $(geometry), frame $(frame), $(state)"

# In full screen the content is scaled by min(2400 / 960, 1500 / 530) = 2.5.
click_until $((907 * 5 / 2)) $((17 * 5 / 2)) is_framed || fail "leaving full screen did not bring back the framed window: $(geometry), frame $(frame), $(state)"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
echo "full screen: covers the display without a frame, and leaves it again"
