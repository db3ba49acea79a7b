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
source "$(dirname "$0")/dialog_steps.sh"
trap end_session EXIT

start_dialog_session

count() { find "$HOME" -name "$1" | wc -l; }

"${isolated[@]}" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 60 shown_window || fail "no window titled \"$title\" appeared"

save_as || fail "the \"Save preset\" dialog did not become the active window"
bounded xdotool type --delay 20 "Typed Cab"
shot "save-preset-typed.png"
key_until Return dialog_left "Save preset" && wait_for 30 found "Typed Cab.toml" \
    || fail "no preset file under the typed name: $(find "$HOME/Documents" -name '*.toml')"
[ "$(count '*.toml')" -eq 1 ] || fail "a preset was also saved under another name: $(find "$HOME/Documents" -name '*.toml')"

# DOWNLOAD IR in the panel's lower band opens the save dialog in ~/Downloads.
click_until 830 315 dialog_shown "Download IR" && wait_for 20 dialog_active "Download IR" \
    || fail "the \"Download IR\" dialog did not become the active window"
bounded xdotool type --delay 20 "Typed IR"
shot "download-typed.png"
key_until Return dialog_left "Download IR" && wait_for 60 found "Typed IR.wav" \
    || fail "no IR file under the typed name: $(find "$HOME/Downloads" -type f)"
[ "$(count '*.wav')" -eq 1 ] || fail "an IR was also saved under another name: $(find "$HOME/Downloads" -type f)"

echo "name dialogs: the typed names were used"
