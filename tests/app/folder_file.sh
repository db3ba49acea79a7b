#!/usr/bin/env bash
# folder_file.sh <bass-loftwright>
#
# Starts the built application on an X server of its own with a window manager, in a
# temporary home whose desktop folder file (~/.config/user-dirs.dirs) is a FIFO that
# nothing ever writes. The window must appear all the same, close by its title with
# exit code 0, and the settings must be kept in the fallback folder (~/.config). Every
# wait is bounded; whatever it started is ended when it stops, also on failure.
set -euo pipefail

app="$1"
title="Tallowmere Bass Loftwright"
work="$(mktemp -d "${TMPDIR:-/tmp}/loftwright-folders-XXXXXX")"
source "$(dirname "$0")/x_session.sh"
trap end_session EXIT

require_tools Xvfb openbox xdotool wmctrl xprop unshare mkfifo timeout
start_desktop 1400x900
mkdir -p "$HOME/.config"
mkfifo "$HOME/.config/user-dirs.dirs"

start_app_window "with a FIFO as the folder file"

close_by_title
[ -s "$HOME/.config/Tallowmere/Bass Loftwright.settings" ] \
    || fail "no settings file in the fallback folder: $(find "$HOME" -name '*.settings')"

echo "folder file a FIFO: the window appeared, closed with 0, settings kept in ~/.config"
