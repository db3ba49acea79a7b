#!/usr/bin/env bash
# owned_dialogs.sh <bass-loftwright>
#
# The dialogs stay with the main window, in a real window under a window manager
# (openbox on an X server of its own): "Save preset", the DOWNLOAD IR dialog and the
# "Replace file?" alert each name the main window in WM_TRANSIENT_FOR and carry their
# title in _NET_WM_NAME; a click on the main window's title bar leaves each on top of
# the stacking order and the window the keyboard goes to, where the next keys reach
# it. Escape in the DOWNLOAD IR dialog closes it and writes nothing; in the alert it
# keeps the existing file. Every wait is bounded; whatever it started is ended when it
# stops, also on failure.
set -euo pipefail

app="$1"
title="Tallowmere Bass Loftwright"
work="$(mktemp -d "${TMPDIR:-/tmp}/loftwright-owned-XXXXXX")"
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/dialog_steps.sh"
trap end_session EXIT

start_dialog_session

# The topmost managed window, as xprop prints it.
topmost_window() { x_query xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[#,] //'; }

# The open dialog of that title belongs to the main window and stays above it when
# the main window's title bar (the frame's strip above its left part, which no
# dialog covers) is clicked.
check_owned() {
    local dialog="$1" id x y
    id="$(dialog_id "$dialog")"
    x_query xprop -id "$id" WM_TRANSIENT_FOR | grep -qx "WM_TRANSIENT_FOR(WINDOW): window id # $(hex "$wid")" \
        || fail "\"$dialog\" does not name the main window $(hex "$wid"): $(x_query xprop -id "$id" WM_TRANSIENT_FOR)"
    x_query xprop -id "$id" _NET_WM_NAME | grep -qxF "_NET_WM_NAME(UTF8_STRING) = \"$dialog\"" \
        || fail "\"$dialog\" carries no such _NET_WM_NAME: $(x_query xprop -id "$id" _NET_WM_NAME)"

    read -r x y < <(x_query xwininfo -id "$wid" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                                      /Relative upper-left Y/ { t = $4 } END { print x + 110, y - int(t / 2) }')
    bounded xdotool mousemove "$x" "$y"
    sleep 0.3
    bounded xdotool click 1
    # The window manager answers the click at once; the time is for a slow machine.
    sleep 1
    shot "title-bar-clicked-${dialog//[^A-Za-z]/-}.png"
    [ "$(topmost_window)" = "$(hex "$id")" ] \
        || fail "\"$dialog\" went under the main window after a click on its title bar: $(x_query xprop -root _NET_CLIENT_LIST_STACKING)"
    [ "$(active_window)" = "$(hex "$id")" ] \
        || fail "the keyboard went away from \"$dialog\" after a click on the main window's title bar: $(x_query xprop -root _NET_ACTIVE_WINDOW)"
}

"${isolated[@]}" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 60 shown_window || fail "no window titled \"$title\" appeared"
[ -z "$(x_query xprop -id "$wid" WM_TRANSIENT_FOR | grep 'window id')" ] || fail "the main window names an owner"

save_as || fail "the \"Save preset\" dialog did not become the active window"
check_owned "Save preset"
bounded xdotool type --delay 20 "Kept Cab"
key_until Return dialog_left "Save preset" && wait_for 30 found "Kept Cab.toml" \
    || fail "the keys typed after the click did not reach \"Save preset\""

# DOWNLOAD IR in the panel's lower band; Escape after typing a name closes it unsaved.
click_until 830 315 dialog_shown "Download IR" && wait_for 20 dialog_active "Download IR" \
    || fail "the \"Download IR\" dialog did not become the active window"
check_owned "Download IR"
bounded xdotool type --delay 20 "Never"
key_until Escape dialog_gone "Download IR" || fail "Escape did not close the \"Download IR\" dialog"
sleep 1
[ -z "$(find "$HOME" -name '*.wav')" ] || fail "a cancelled download wrote $(find "$HOME" -name '*.wav')"

# The same dialog given the name of an existing file asks before replacing it.
printf 'kept' >"$HOME/Downloads/Existing.wav"
click_until 830 315 dialog_shown "Download IR" && wait_for 20 dialog_active "Download IR" \
    || fail "the \"Download IR\" dialog did not open again"
bounded xdotool type --delay 20 "Existing"
key_until Return dialog_left "Download IR" && wait_for 30 dialog_active "Replace file?" \
    || fail "no \"Replace file?\" alert became the active window"
check_owned "Replace file?"
key_until Escape dialog_gone "Replace file?" || fail "Escape did not close the \"Replace file?\" alert"
sleep 1
[ "$(cat "$HOME/Downloads/Existing.wav")" = "kept" ] || fail "the existing file was replaced"
[ "$(find "$HOME" -name '*.wav' | wc -l)" -eq 1 ] || fail "a refused replacement wrote $(find "$HOME" -name '*.wav')"

echo "owned dialogs: each stayed above the main window and kept the keyboard"
