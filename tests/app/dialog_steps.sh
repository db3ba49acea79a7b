# Steps shared by the scripts that drive the application's dialogs in a real window
# (name_dialogs.sh, owned_dialogs.sh); sourced after x_session.sh, with $title the
# main window's title. shown_window sets $wid, the main window.

# An X server with openbox, the application kept apart from other instances, and a
# private home holding the folders the dialogs start in.
start_dialog_session() {
    require_tools Xvfb openbox xdotool xwininfo xprop import unshare
    start_desktop 1400x900
    mkdir -p "$HOME/Documents" "$HOME/Downloads"
}

shown_window() {
    wid="$(window_id)"
    [ -n "$wid" ] && [ "$(x_query xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')" = "960 530" ]
}
# The window whose title is exactly that text (xdotool takes a pattern: "?" escaped).
dialog_id() { x_query xdotool search --onlyvisible --name "^${1//\?/\\?}\$" | head -n1; }
hex() { printf '0x%x' "$1"; }
# The window the keyboard goes to, as xprop prints it.
active_window() { x_query xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'; }
# The dialog of that title is open and is the window the keyboard goes to.
dialog_active() {
    local id
    id="$(dialog_id "$1")"
    [ -n "$id" ] && [ "$(active_window)" = "$(hex "$id")" ]
}
dialog_shown() { [ -n "$(dialog_id "$1")" ]; }
dialog_gone() { ! dialog_shown "$1"; }
found() { [ -n "$(find "$HOME" -name "$1" -size +0 2>/dev/null)" ]; }
shot() { [ -z "${LOFTWRIGHT_SCREENSHOTS:-}" ] || { mkdir -p "$LOFTWRIGHT_SCREENSHOTS"; bounded import -window root "$LOFTWRIGHT_SCREENSHOTS/$1"; }; }

# The dialog of that title no longer has the keyboard: it took the key that closes it
# or hands it on.
dialog_left() { ! dialog_active "$1"; }

# "Save as...": the preset name in the header opens the presets menu; the item is
# the third from the menu's bottom (the Default preset has no user preset around it).
# A click on the item that a slow build did not take leaves the menu open and shows
# no dialog: the menu is closed, and the step taken again.
choose_save_as() {
    local menu menu_height
    no_menu || key_until Escape no_menu || return 1
    click_until 660 17 has_menu || return 1
    menu="$(x_query xdotool search --onlyvisible --name '^menu$' | head -n1)"
    menu_height="$(x_query xwininfo -id "$menu" | awk '/Height:/ { print $2 }')"
    bounded xdotool mousemove --window "$menu" 46 $((menu_height - 47))
    sleep 0.5
    bounded xdotool click 1
}
save_as() { send_until 10 dialog_shown "Save preset" -- choose_save_as && wait_for 20 dialog_active "Save preset"; }
