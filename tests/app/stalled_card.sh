#!/usr/bin/env bash
# stalled_card.sh <bass-loftwright>
#
# Starts the built application on an X server of its own with a window manager, its
# output stored as an ALSA sound card of the test's own (the alsa-lib plugin of
# tests/support/test_sound_card.c, added to the test's own sound setup).
# A riff plays through the card; then the card stalls: it stops taking samples and
# never wakes the application's audio thread, which hangs inside a write, as with a
# sound server that went away without a word. Closed by its title, the application
# must end with 0, its settings saved with the card as the output. Every wait is
# bounded; whatever it started is ended when it stops, also on failure.
set -euo pipefail

app="$1"
title="Tallowmere Bass Loftwright"
card_name="Loftwright Test Card"
work="$(mktemp -d "${TMPDIR:-/tmp}/loftwright-stall-XXXXXX")"
source "$(dirname "$0")/x_session.sh"
trap end_session EXIT

require_tools Xvfb openbox xdotool wmctrl xprop unshare timeout od
start_desktop 1400x900

card="$work/card"
mkdir -p "$card"
cat >>"$ALSA_CONFIG_PATH" <<EOF
pcm.loftwright_card {
    type loftwright_test_card
    control "$card"
    hint { show on description "$card_name" }
}
EOF

settings="$XDG_CONFIG_HOME/Tallowmere/Bass Loftwright.settings"
mkdir -p "$(dirname "$settings")"
cat >"$settings" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audio"><DEVICESETUP deviceType="ALSA" audioOutputDeviceName="$card_name"/></VALUE>
</PROPERTIES>
EOF

# The loudest sample the card was given, as the plugin keeps it.
card_heard() { [ -s "$card/heard" ] && awk -v x="$(od -An -tf4 -N4 "$card/heard")" 'BEGIN { exit !(x > 0.001) }'; }

start_app_window
wid="$(window_id)"

# PLAY, by its key, until the card is given the riff: the application may not take
# keys yet when its window first shows.
press_play() {
    bounded xdotool windowactivate --sync "$wid" || true
    bounded xdotool key --window "$wid" space
}
send_until 5 card_heard -- press_play || fail "the card was given no riff after PLAY"

touch "$card/stalled"
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "the application ended when the card stalled"

close_by_title
grep -q "audioOutputDeviceName=&quot;$card_name&quot;\|audioOutputDeviceName=\"$card_name\"" "$settings" \
    || fail "the settings no longer name the card: $(cat "$settings")"

echo "closed with a stalled card: exit status 0, settings kept"
