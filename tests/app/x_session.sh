# x_session.sh: sourced by the tests that run the built application on an X server of
# their own. Bounded waits, the server and a window manager, and ending whatever was
# started. The sourcing script sets `work` (its temporary folder) and defines `fail`.

xvfb_pid=""
wm_pid=""
app_pid=""

# Every call of an X tool is bounded: ImageMagick's import, for one, falls back to
# waiting for a mouse click when the window it was given no longer exists.
bounded() { timeout -k 1 5 "$@"; }

# Runs the command until it succeeds, every 0.1 s, until the given seconds have passed.
wait_for() {
    local end=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# Fails unless every named command is installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
    done
}

# Ends the application, the window manager and the server, in that order, and removes
# the working folder. Meant for `trap end_session EXIT`.
end_session() {
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}

# An X server of the given size ("WIDTHxHEIGHT"); DISPLAY names it afterwards.
start_x_server() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
}

start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for 20 sh -c 'timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || fail "openbox did not take the screen"
}
