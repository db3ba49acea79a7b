#!/usr/bin/env bash
# name_dialogs.sh <bass-loftwright>
#
# The two dialogs that ask for a name, in a real window under a window manager
# (openbox on an X server of its own): the header's "Save as..." and the panel's
# DOWNLOAD IR. In each, a name is typed as soon as the dialog is the active window
# and Enter is pressed; the file must then exist under the typed name, and under no
# other (such as the name the dialog was opened with). Every wait is bounded; whatever it started is
# ended when it stops, also on failure.
set -euo pipefail

app="$1"
title="Tallowmere Bass Loftwright"
work="$(mktemp -d "${TMPDIR:-/tmp}/loftwright-names-XXXXXX")"
source "$(dirname "$0")/x_session.sh"
trap end_session EXIT

require_tools Xvfb openbox xdotool xwininfo import unshare
isolate_instances

start_x_server 1400x900
start_window_manager

use_private_home
mkdir -p "$HOME/Documents" "$HOME/Downloads"

window_id() { bounded xdotool search --onlyvisible --name "^${title}\$" | tail -n1; }
shown_window() {
    wid="$(window_id)"
    [ -n "$wid" ] && [ "$(bounded xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')" = "960 530" ]
}
# The dialog of that title is open and is the window the keyboard goes to.
dialog_active() {
    local id
    id="$(bounded xdotool search --onlyvisible --name "^$1\$" | head -n1)"
    [ -n "$id" ] && [ "$(bounded xdotool getactivewindow)" = "$id" ]
}
has_menu() { [ -n "$(bounded xdotool search --onlyvisible --name '^menu$')" ]; }
# Moves to a point of the window and clicks there until the condition holds, at most
# three times: a slow (sanitizer) build may not take the first click yet.
click_until() {
    for _ in 1 2 3; do
        bounded xdotool mousemove --window "$wid" "$1" "$2"
        sleep 0.3
        bounded xdotool click 1
        if wait_for 20 "${@:3}"; then return 0; fi
    done
    return 1
}
found() { [ -n "$(find "$HOME" -name "$1" -size +0 2>/dev/null)" ]; }
count() { find "$HOME" -name "$1" | wc -l; }
shot() { [ -z "${LOFTWRIGHT_SCREENSHOTS:-}" ] || { mkdir -p "$LOFTWRIGHT_SCREENSHOTS"; bounded import -window root "$LOFTWRIGHT_SCREENSHOTS/$1"; }; }

"${isolated[@]}" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 60 shown_window || fail "no window titled \"$title\" appeared"

# "Save as...": the preset name in the header opens the presets menu; the item is
# the third from the menu's bottom (the Default preset has no user preset around it).
# A slow build may let the menu miss the first click, so the whole step is retried.
save_as() {
    local menu menu_height
    click_until 660 17 has_menu || return 1
    menu="$(bounded xdotool search --onlyvisible --name '^menu$' | head -n1)"
    menu_height="$(bounded xwininfo -id "$menu" | awk '/Height:/ { print $2 }')"
    bounded xdotool mousemove --window "$menu" 46 $((menu_height - 47))
    sleep 0.5
    bounded xdotool click 1
    wait_for 20 dialog_active "Save preset"
}
save_as || save_as || save_as || fail "the \"Save preset\" dialog did not become the active window"
bounded xdotool type --delay 20 "Typed Cab"
shot "save-preset-typed.png"
bounded xdotool key Return
wait_for 30 found "Typed Cab.toml" || fail "no preset file under the typed name: $(find "$HOME/Documents" -name '*.toml')"
[ "$(count '*.toml')" -eq 1 ] || fail "a preset was also saved under another name: $(find "$HOME/Documents" -name '*.toml')"

# DOWNLOAD IR in the panel's lower band opens the save dialog in ~/Downloads.
click_until 830 315 dialog_active "Download IR" || fail "the \"Download IR\" dialog did not become the active window"
bounded xdotool type --delay 20 "Typed IR"
shot "download-typed.png"
bounded xdotool key Return
wait_for 60 found "Typed IR.wav" || fail "no IR file under the typed name: $(find "$HOME/Downloads" -type f)"
[ "$(count '*.wav')" -eq 1 ] || fail "an IR was also saved under another name: $(find "$HOME/Downloads" -type f)"

echo "name dialogs: the typed names were used"
