#!/usr/bin/env bash
# real_window.sh <bass-loftwright> <source folder> [full|once]
#
# Starts the built application on an X server of its own with a window manager
# (openbox), in a temporary home whose stored window numbers no window can take, and
# waits for its window to be drawn (header and panel not one flat colour). It opens
# centred at its default size, as the one window the window manager ever saw, and
# window lists read its title (it is closed by that title).
#   full: zooms the window from the settings menu (the whole window is drawn),
#         resizes it through the window manager (the size limits hold; a
#         relatively wider window shows the content between background bars),
#         closes it and checks the exit code and the settings it wrote, then starts
#         it again and checks that the same setting and window size come back.
#   once: one start and close, exit code 0 and no sanitizer report (for the
#         sanitizer builds, where a start costs several seconds).
# Every external tool runs under a time-out and every wait has a deadline, so a
# failing run fails within about a minute; whatever the script started is ended
# when it stops, also on failure.
set -euo pipefail

app="$1"
source_dir="$2"
mode="${3:-full}"
title="Tallowmere Bass Loftwright"

work="$(mktemp -d "${TMPDIR:-/tmp}/loftwright-window-XXXXXX")"
source "$(dirname "$0")/x_session.sh"
trap end_session EXIT

require_tools Xvfb openbox xdotool wmctrl xwininfo xprop import convert python3 timeout unshare stdbuf

# --- A display of our own, larger than the largest window, with a window manager, and
# a temporary home whose settings hold a setting other than the Default.
start_desktop 3200x2000
mkdir -p "$XDG_CONFIG_HOME/Tallowmere" "$HOME/Documents"
settings="$XDG_CONFIG_HOME/Tallowmere/Bass Loftwright.settings"
python3 - "$source_dir/src/data/rock-02-8x10-arena.toml" "$settings" <<'EOF'
import sys
from xml.sax.saxutils import quoteattr
state = open(sys.argv[1], encoding="utf-8").read()
snaps = "".join('<Snap i="%d"/>' % i for i in range(4))
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="workspace">'
              '<Workspace schema="1" count="4" active="0"><Live><Cabinet state=%s/></Live><Snaps>%s</Snaps>'
              '</Workspace></VALUE>\n  <VALUE name="window" val="2147483647 2147483647 2147483647 2147483647"/>'
              '\n</PROPERTIES>\n' % (quoteattr(state), snaps))
EOF

size_of() { x_query xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }
size_is() { [ "$(size_of "$1")" = "$2" ]; }
width_is() { [ "$(size_of "$1" | cut -d' ' -f1)" = "$2" ]; }
width_is_not() { ! width_is "$@"; }

# Standard deviation (0..1) of the grey levels in a region of a screenshot.
spread() { bounded convert "$1" -crop "$2" +repage -colorspace Gray -format "%[fx:standard_deviation]" info:; }
is_drawn() { awk -v s="$1" 'BEGIN { exit !(s > 0.02) }'; }

# Takes a screenshot of the window and checks that both the header strip and the
# panel below it are drawn.
window_drawn() {
    local id size w h
    id="$(window_id)"
    [ -n "$id" ] || return 1
    size="$(size_of "$id")"; w="${size% *}"; h="${size#* }"
    bounded import -silent -window "$id" "$work/shot.png" 2>/dev/null || return 1
    is_drawn "$(spread "$work/shot.png" "${w}x$((h * 40 / 530))+0+0")" || return 1
    is_drawn "$(spread "$work/shot.png" "${w}x$((h * 300 / 530))+0+$((h * 80 / 530))")"
}

# Starts the application and waits for its window to be drawn. Every window the window
# manager takes on from the start is listed (_NET_CLIENT_LIST), also one that lives only
# for a moment: there must be only the one.
start_app() {
    stdbuf -oL timeout -k 1 60 xprop -root -spy _NET_CLIENT_LIST >"$work/clients" 2>&1 &
    local spy=$!
    wait_for 5 test -s "$work/clients" || fail "could not follow the window manager's list of windows"
    start_app_window
    wait_for 30 window_drawn || fail "the header and the panel were not drawn"
    wid="$(window_id)"
    kill "$spy" 2>/dev/null || true
    wait "$spy" 2>/dev/null || true
    local windows
    windows="$(grep -o '0x[0-9a-f]*' "$work/clients" | sort -u | tr '\n' ' ')"
    [ "$windows" = "$(printf '0x%x ' "$wid")" ] || fail "the window manager saw the windows $windows, not the one window"
}

# Closes the window by its title through the window manager, which must list it by that
# title; the process must end with 0.
close_app() {
    x_query wmctrl -l | grep -qF " $title" || fail "the window manager lists no window titled \"$title\": $(x_query wmctrl -l)"
    close_by_title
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

# --- First run: the seeded setting is shown, in a window at its default size, as the
# stored window numbers are beyond what a window can take.
start_app
cp "$work/shot.png" "$work/first.png"
# Its output is the default of the test's own sound setup, the tests' card, which
# makes its "heard" file as it opens: the machine's sound setup went unread.
wait_for 10 test -e "$default_card/heard" || fail "the application did not open the tests' own card as its default output"
size="$(size_of "$wid")"
[ "$size" = "960 530" ] || fail "the window opened at $size, not 960 530"

if [ "$mode" = once ]; then
    close_app
    saved_workspace >/dev/null || fail "after the run"
    echo "real window: one window at its default size, drawn, closed by its title with 0, no sanitizer report"
    exit 0
fi

# The settings menu's zoom of 125 %: the window grows to 1201 x 663 and is drawn
# everywhere, the newly exposed right and bottom included, without the pointer moving.
# On a loaded machine the menu may not have the keyboard yet when the keys come: then
# the menu is closed and the step taken again.
zoomed() { [ "$(size_of "$wid" | cut -d' ' -f1)" = 1201 ]; }
zoom_from_menu() {
    no_menu || key_until Escape no_menu || fail "the settings menu did not close"
    click_until 943 17 has_menu || fail "the settings menu did not open"
    sleep 0.3
    bounded xdotool key Down Down Down Return
}
send_until 10 zoomed -- zoom_from_menu || fail "the zoom of 125 % did not size the window: $(size_of "$wid")"
sleep 0.3
bounded import -silent -window "$wid" "$work/zoom.png"
is_drawn "$(spread "$work/zoom.png" "240x663+961+0")" || fail "the right of the zoomed window was not drawn"
is_drawn "$(spread "$work/zoom.png" "961x132+0+531")" || fail "the bottom of the zoomed window was not drawn"

# Limits through the window manager: the client sizes it allows are the window's
# limits (576 x 318 to 2880 x 1654) less the frame's borders.
frame="$(x_query xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
read -r left right top bottom <<<"$frame"
bounded xdotool windowmove "$wid" 0 0
read -r w h <<<"$(size_of "$wid")"
send_until 5 width_is_not "$wid" "$w" -- bounded xdotool windowsize "$wid" 200 100 || true
read -r w h <<<"$(size_of "$wid")"
[ "$w" -ge $((576 - left - right)) ] && [ "$h" -ge $((318 - top - bottom)) ] || fail "shrunk below the limits: $w x $h"
send_until 5 width_is_not "$wid" "$w" -- bounded xdotool windowsize "$wid" 3100 1950 || true
read -r w h <<<"$(size_of "$wid")"
[ "$w" -le $((2880 - left - right)) ] && [ "$h" -le $((1654 - top - bottom)) ] || fail "grown beyond the limits: $w x $h"

# A window relatively wider than the content: bars of background on either side,
# the content centred between them at its own aspect.
send_until 5 width_is "$wid" 1600 -- bounded xdotool windowsize "$wid" 1600 700 \
    || fail "the window manager did not resize the window"
sleep 0.5
wait_for 20 window_drawn || fail "the resized window was not drawn"
bar=$(( (1600 - 960 * 700 / 530) / 2 ))
[ "$(spread "$work/shot.png" "$((bar - 4))x700+0+0")" = "0" ] || fail "no plain bar left of the content"
[ "$(spread "$work/shot.png" "$((bar - 4))x700+$((1600 - bar + 4))+0")" = "0" ] || fail "no plain bar right of the content"
colour="$(bounded convert "$work/shot.png" -format "%[pixel:p{2,350}]" info:)"
[ "$colour" = "srgb(17,17,25)" ] || fail "the bars are $colour, not the background colour"
cp "$work/shot.png" "$work/wide.png"

close_app
first_workspace="$(saved_workspace)" || fail "after the first run"
grep -q '8x10-classic' <<<"$first_workspace" || fail "the seeded setting was not kept: $first_workspace"

# --- Second run: the same setting, and the window's width with the content's aspect.
start_app
# The window settles at its restored size within about a second of opening.
wait_for 10 size_is "$wid" "1600 883" || true
read -r w h <<<"$(size_of "$wid")"
[ "$w" -eq 1600 ] && [ "$h" -eq 883 ] || fail "the window came back at $w x $h, not 1600 x 883"
close_app
second_workspace="$(saved_workspace)" || fail "after the second run"
[ "$first_workspace" = "$second_workspace" ] || fail "the setting changed over a restart"

if [ -n "${LOFTWRIGHT_SCREENSHOTS:-}" ]; then
    mkdir -p "$LOFTWRIGHT_SCREENSHOTS"
    cp "$work/first.png" "$work/zoom.png" "$work/wide.png" "$LOFTWRIGHT_SCREENSHOTS/"
fi
echo "real window: one window, drawn, listed by its title, zoomed and drawn, resized within its limits, closed with 0, restored"
