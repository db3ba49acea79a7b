# x_session.sh: sourced by the tests that run the built application on an X server of
# their own. Failing with the application's last words, bounded waits, the server and
# a window manager, a home and sound setup of the test's own, the application started
# apart from any other instance, questions to the server asked again when left
# unanswered, inputs sent again until their effect shows, and ending whatever was
# started. The sourcing script sets `work` (its temporary folder) first; the
# application's output goes to "$work/app.log".

xvfb_pid=""
wm_pid=""
app_pid=""

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/app.log" ]; then
        echo "--- application output" >&2
        tail -n 30 "$work/app.log" >&2
    fi
    exit 1
}

# A home, settings, temporary folder and sound setup of the test's own, and the
# sanitizer options for a start of a sanitizer build (its reports end the run).
use_private_home() {
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export TMPDIR="$work/tmp"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:halt_on_error=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    mkdir -p "$HOME" "$TMPDIR"
    use_private_sound
}

# A sound setup of the test's own: the machine's sound servers are neither heard,
# touched nor waited for. (A desktop's ALSA default is its sound server's plugin,
# which without a session bus, as under sudo or in CI, hangs a sanitizer build as it
# starts.) ALSA reads only the configuration made from tests/support/private_sound.conf,
# whose default is the tests' own card: the plugin LOFTWRIGHT_TEST_CARD_PLUGIN names,
# with its control folder $default_card. JACK, PulseAudio and PipeWire clients look
# for servers of names no server has, in a runtime folder of the test's own.
use_private_sound() {
    local plugin="${LOFTWRIGHT_TEST_CARD_PLUGIN:-}" sound="$work/sound" conf
    [ -f "$plugin" ] || fail "LOFTWRIGHT_TEST_CARD_PLUGIN must name the tests' sound card plugin" \
        "(libasound_module_pcm_loftwright_test_card.so, built with the tests; ctest sets it), not \"$plugin\""
    default_card="$sound/card"
    mkdir -p "$default_card" "$sound/runtime"
    chmod 700 "$sound/runtime"
    conf="$(<"$(dirname "${BASH_SOURCE[0]}")/../support/private_sound.conf")"
    conf="${conf//@PLUGIN@/"$plugin"}"
    export ALSA_CONFIG_PATH="$sound/asound.conf"
    printf '%s\n' "${conf//@CARD@/"$default_card"}" >"$ALSA_CONFIG_PATH"
    export JACK_DEFAULT_SERVER="loftwright-test-$$" JACK_NO_START_SERVER=1
    export PULSE_SERVER="unix:$sound/no-pulse"
    export PIPEWIRE_REMOTE="loftwright-test-$$"
    export XDG_RUNTIME_DIR="$sound/runtime" PIPEWIRE_RUNTIME_DIR="$sound/runtime"
}

# Every call of an X tool is bounded: ImageMagick's import, for one, falls back to
# waiting for a mouse click when the window it was given no longer exists.
bounded() { timeout -k 1 5 "$@"; }

# x_query <command...>: a question to the X server (xprop, xwininfo, xdotool search,
# wmctrl -l), bounded. A loaded server may leave it unanswered within the bound; it is
# then asked again, up to three times in all, since no answer is not a wrong answer.
# Any other outcome, the tool's own failure included, is returned at once with its
# output, which is only printed once the query has ended.
x_query() {
    local out status
    for _ in 1 2 3; do
        status=0
        out="$(bounded "$@")" || status=$?
        [ "$status" -eq 124 ] || [ "$status" -eq 137 ] || break
    done
    [ -z "$out" ] || printf '%s\n' "$out"
    return "$status"
}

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

# Ends the test as skipped (ctest's SKIP_RETURN_CODE), saying why.
skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# The framework lets one instance of the application run per machine, through a lock
# file in /var/tmp. The application therefore always runs through `isolated`: a mount
# namespace of its own whose /var/tmp is a folder of the test's, so that an instance a
# developer has open, or another test's, does not turn the test's instance away.
# Where the system allows no private mount, the test is skipped rather than left to
# depend on what else runs. Call once before the first start.
isolated=()
isolate_instances() {
    unshare --map-root-user --mount true 2>/dev/null \
        || skip "this system allows no private mount namespace (unshare --map-root-user --mount), so the application cannot run apart from other instances"
    mkdir -p "$work/vartmp"
    isolated=(unshare --map-root-user --mount sh -c 'mount --bind "$0" /var/tmp && exec "$@"' "$work/vartmp")
}

# The application's main window, found by its exact title; empty while there is none.
window_id() { x_query xdotool search --onlyvisible --name "^${title}\$" | head -n1; }
window_or_gone() { [ -n "$(window_id)" ] || ! kill -0 "$app_pid" 2>/dev/null; }

# Starts the application ($app) apart from other instances, its output in
# "$work/app.log", and waits until its window is there; fails if it ends before. The
# argument, if any, tells the circumstances in the failure.
start_app_window() {
    "${isolated[@]}" "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for 60 window_or_gone || fail "no window titled \"$title\" appeared${1:+ $1}"
    kill -0 "$app_pid" 2>/dev/null || fail "the application ended before its window appeared"
}

# A popup menu of the application is open, or none is.
has_menu() { [ -n "$(x_query xdotool search --onlyvisible --name '^menu$')" ]; }
no_menu() { ! has_menu; }

# send_until <seconds> <condition...> -- <input...>: sends the input (a command: a
# click, keys, a request to the window manager) and waits up to the seconds for the
# condition, the input's effect; when it has not come, sends the input again, at most
# three times in all: a slow build, or a loaded machine, may not take the first yet.
# The input is only sent again while its effect is missing, so the condition must
# hold as soon as the input was taken (a key that starts playing would stop it when
# pressed twice). Fails when the input fails.
send_until() {
    local seconds="$1" condition=()
    shift
    while [ "$1" != -- ]; do condition+=("$1"); shift; done
    shift
    for _ in 1 2 3; do
        "$@" || return 1
        if wait_for "$seconds" "${condition[@]}"; then return 0; fi
    done
    return 1
}

# Moves to a point of the window $wid and clicks there.
click_at() {
    bounded xdotool mousemove --window "$wid" "$1" "$2" || return 1
    sleep 0.3
    bounded xdotool click 1
}
# click_until <x> <y> <condition...>: clicks at that point of $wid until the condition holds.
click_until() { send_until 10 "${@:3}" -- click_at "$1" "$2"; }
# key_until <key> <condition...>: presses the key, where the keyboard goes, until the
# condition holds.
key_until() { send_until 10 "${@:2}" -- bounded xdotool key "$1"; }

# The application's window no longer shows, or the application has ended.
window_closed() { [ -z "$(window_id)" ] || ! kill -0 "$app_pid" 2>/dev/null; }
# Asks the window manager to close the window titled $title; fails when it lists no
# such window, unless the window has closed since the last time it was asked.
ask_to_close() {
    bounded wmctrl -c "$title" || window_closed || fail "the window manager could not close the window titled \"$title\""
}

# Closes the application's window by its title through the window manager; the
# application must then end with 0, and without a sanitizer's report.
close_by_title() {
    send_until 10 window_closed -- ask_to_close && wait_for 30 sh -c "! kill -0 $app_pid" \
        || fail "the application did not quit after its window was closed"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the application exited with $status"
    ! grep -qE "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$work/app.log" || fail "a sanitizer reported an error"
}

# Ends the application, the window manager and the server, in that order, and removes
# the working folder. Meant for `trap end_session EXIT`.
end_session() {
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        end_process "$pid"
    done
    rm -rf "$work"
}

# An X server of the given size ("WIDTHxHEIGHT"); DISPLAY names it afterwards.
start_x_server() {
    x_size="$1"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${x_size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
}

# Ends a process this session started, if it still runs.
end_process() {
    if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
        kill "$1" 2>/dev/null || true
        timeout 5 tail --pid="$1" -f /dev/null 2>/dev/null || kill -9 "$1" 2>/dev/null || true
    fi
}

# The application kept apart from other instances, an X server of the given size with
# a window manager, and a home and sound setup of the test's own.
start_desktop() {
    isolate_instances
    start_x_server "$1"
    start_window_manager
    use_private_home
}

# Openbox has taken the screen (it names itself on the root window), or has ended.
wm_took_screen() { x_query xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
wm_settled() { wm_took_screen || ! kill -0 "$wm_pid" 2>/dev/null; }

# Openbox, once it has taken the screen, which takes well under a second even on a
# loaded machine. Where it ends or has not within 20 s, openbox and the server are
# ended, their output shown, and both started again, up to three times in all.
start_window_manager() {
    local attempt
    for attempt in 1 2 3; do
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        wait_for 20 wm_settled && wm_took_screen && return 0
        {
            echo "openbox did not take the screen of $DISPLAY at attempt $attempt; its output:"
            cat "$work/openbox.log"
            echo "the server's output:"
            tail -n 20 "$work/xvfb.log"
        } >&2
        end_process "$wm_pid"
        end_process "$xvfb_pid"
        wm_pid=""
        [ "$attempt" = 3 ] || start_x_server "$x_size"
    done
    fail "openbox did not take the screen"
}
