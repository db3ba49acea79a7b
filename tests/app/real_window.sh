#!/usr/bin/env bash
# real_window.sh <bass-loftwright> <source folder>
#
# Starts the built application on an X server of its own with a window manager
# (openbox), in a temporary home: waits for its window, checks that the header and the
# panel are drawn, resizes the window through the window manager (the size limits
# hold; the content keeps its aspect inside background bars), closes it through the
# window manager and checks the exit code and the settings it wrote, then starts it
# again and checks that the same setting and window size come back. Every wait is
# bounded; whatever it started is ended when it stops, also on failure.
set -euo pipefail

app="$1"
source_dir="$2"
title="Tallowmere Bass Loftwright"

work="$(mktemp -d "${TMPDIR:-/tmp}/loftwright-window-XXXXXX")"
xvfb_pid=""
wm_pid=""
app_pid=""

cleanup() {
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/app.log" ] && { echo "--- application output" >&2; cat "$work/app.log" >&2; }
    exit 1
}

# Runs the command until it succeeds, every 0.1 s, for at most the given seconds.
wait_for() {
    local seconds="$1"; shift
    local tries=$((seconds * 10))
    for _ in $(seq "$tries"); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

for tool in Xvfb openbox xdotool wmctrl xwininfo xprop import convert python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

# --- A display of our own, larger than the largest window, with a window manager.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 3200x2000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
wait_for 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not take the screen"

# --- A temporary home whose settings hold a setting other than the Default.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME/Tallowmere" "$TMPDIR" "$HOME/Documents"
settings="$XDG_CONFIG_HOME/Tallowmere/Bass Loftwright.settings"
python3 - "$source_dir/src/data/rock-02-8x10-arena.toml" "$settings" <<'EOF'
import sys
from xml.sax.saxutils import quoteattr
state = open(sys.argv[1], encoding="utf-8").read()
snaps = "".join('<Snap i="%d"/>' % i for i in range(4))
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="workspace">'
              '<Workspace schema="1" count="4" active="0"><Live><Cabinet state=%s/></Live><Snaps>%s</Snaps>'
              '</Workspace></VALUE>\n</PROPERTIES>\n' % (quoteattr(state), snaps))
EOF

window_id() { xdotool search --name "^${title}\$" | head -n1; }
has_window() { [ -n "$(window_id)" ]; }
size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }

# Standard deviation (0..1) of the grey levels in a region of a screenshot.
spread() { convert "$1" -crop "$2" +repage -colorspace Gray -format "%[fx:standard_deviation]" info:; }
is_drawn() { python3 -c "import sys; sys.exit(0 if float('$1') > 0.02 else 1)"; }

# Waits until both the header strip and the panel of the window are drawn.
window_drawn() {
    import -window "$1" "$work/shot.png" 2>/dev/null || return 1
    local size w h
    size="$(size_of "$1")"; w="${size% *}"; h="${size#* }"
    is_drawn "$(spread "$work/shot.png" "${w}x$((h * 40 / 530))+0+0")" || return 1
    is_drawn "$(spread "$work/shot.png" "${w}x$((h * 300 / 530))+0+$((h * 80 / 530))")"
}

start_app() {
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for 60 has_window || fail "no window titled \"$title\" appeared"
    wid="$(window_id)"
    wait_for 60 window_drawn "$wid" || fail "the header and the panel were not drawn"
}

# Closes the window through the window manager; the process must end with 0.
close_app() {
    wmctrl -i -c "$wid"
    local status=0
    wait_for 60 sh -c "! kill -0 $app_pid" || fail "the application did not quit after its window was closed"
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the application exited with $status"
    ! grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work/app.log" || fail "a sanitizer reported an error"
}

# Prints the "workspace" value of the settings file, or fails.
saved_workspace() {
    python3 - "$settings" <<'EOF'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
values = {v.get("name"): v for v in root.findall("VALUE")}
if "window" not in values or "workspace" not in values:
    sys.exit("the settings file lacks window or workspace: %s" % sorted(values))
print(ET.tostring(values["workspace"][0], encoding="unicode"))
EOF
}

# --- First run: the seeded setting is shown.
start_app
cp "$work/shot.png" "$work/first.png"
size="$(size_of "$wid")"
[ "$size" = "960 530" ] || fail "the window opened at $size, not 960 530"

# Limits through the window manager: the client sizes it allows are the window's
# limits (576 x 318 to 2880 x 1654) less the frame's borders.
frame="$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
read -r left right top bottom <<<"$frame"
xdotool windowmove "$wid" 0 0
xdotool windowsize "$wid" 200 100
wait_for 10 sh -c "[ \"\$(xwininfo -id $wid | awk '/Width:/ { print \$2 }')\" != 960 ]" || true
read -r w h <<<"$(size_of "$wid")"
[ "$w" -ge $((576 - left - right)) ] && [ "$h" -ge $((318 - top - bottom)) ] || fail "shrunk below the limits: $w x $h"
xdotool windowsize "$wid" 3100 1950
wait_for 10 sh -c "[ \"\$(xwininfo -id $wid | awk '/Width:/ { print \$2 }')\" != $w ]" || true
read -r w h <<<"$(size_of "$wid")"
[ "$w" -le $((2880 - left - right)) ] && [ "$h" -le $((1654 - top - bottom)) ] || fail "grown beyond the limits: $w x $h"

# A window relatively wider than the content: bars of background on either side,
# the content centred between them at its own aspect.
xdotool windowsize "$wid" 1600 700
wait_for 10 sh -c "xwininfo -id $wid | grep -q 'Width: 1600'" || fail "the window manager did not resize the window"
sleep 0.5
wait_for 20 window_drawn "$wid" || fail "the resized window was not drawn"
bar=$(( (1600 - 960 * 700 / 530) / 2 ))
[ "$(spread "$work/shot.png" "$((bar - 4))x700+0+0")" = "0" ] || fail "no plain bar left of the content"
[ "$(spread "$work/shot.png" "$((bar - 4))x700+$((1600 - bar + 4))+0")" = "0" ] || fail "no plain bar right of the content"
colour="$(convert "$work/shot.png" -format "%[pixel:p{2,350}]" info:)"
[ "$colour" = "srgb(17,17,25)" ] || fail "the bars are $colour, not the background colour"
cp "$work/shot.png" "$work/wide.png"

close_app
first_workspace="$(saved_workspace)" || fail "after the first run"
grep -q '8x10-classic' <<<"$first_workspace" || fail "the seeded setting was not kept: $first_workspace"

# --- Second run: the same setting, and the window's width with the content's aspect.
start_app
read -r w h <<<"$(size_of "$wid")"
[ "$w" -eq 1600 ] && [ "$h" -eq 883 ] || fail "the window came back at $w x $h, not 1600 x 883"
close_app
second_workspace="$(saved_workspace)" || fail "after the second run"
[ "$first_workspace" = "$second_workspace" ] || fail "the setting changed over a restart"

if [ -n "${LOFTWRIGHT_SCREENSHOTS:-}" ]; then
    mkdir -p "$LOFTWRIGHT_SCREENSHOTS"
    cp "$work/first.png" "$work/wide.png" "$LOFTWRIGHT_SCREENSHOTS/"
fi
echo "real window: drawn, resized within its limits, closed with 0, restored"
