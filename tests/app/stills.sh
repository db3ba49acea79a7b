#!/usr/bin/env bash
# stills.sh <bass-loftwright> [full|once]
#
# The screenshot mode as CI runs it, on an X server of its own: the exit code, every
# file it writes with its pixel size, each SVG parsed as XML and rendered by
# rsvg-convert, the microphone icons recoloured and sized, the output folder taken
# from the command line ("--stills" last, followed by "--x", a relative and an
# absolute folder), a second run replacing the files, "VANTOR_SHOTS" naming a
# missing folder (exit code 2, everything else written) or an existing one, and a run
# under a file-size limit. "once" (for sanitizer builds) makes the first run only.
set -euo pipefail

app="$1"
mode="${2:-full}"
work="$(mktemp -d "${TMPDIR:-/tmp}/loftwright-stills-XXXXXX")"
source "$(dirname "$0")/x_session.sh"
trap end_session EXIT

require_tools Xvfb rsvg-convert python3 unshare
isolate_instances

start_x_server 1920x1080
use_private_home

# Runs the screenshot mode in a working folder with the given arguments and prints
# its exit code. A run that does not end within 300 s fails.
run() {
    local cwd="$1"; shift
    mkdir -p "$cwd"
    local status=0
    (cd "$cwd" && timeout 300 "${isolated[@]}" "$app" "$@" >"$work/app.log" 2>&1) || status=$?
    [ "$status" -ne 124 ] || fail "--stills $* did not end"
    ! grep -qE "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$work/app.log" || { cat "$work/app.log" >&2; fail "a sanitizer reported an error"; }
    echo "$status"
}

# Checks the whole set in a folder: names, pixel sizes, SVGs.
check_set() {
    python3 - "$1" <<'PY' || fail "the pictures in $1 are not right"
import os, struct, subprocess, sys, xml.etree.ElementTree as ET
folder = sys.argv[1]
bad = []
def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])
def svg_root(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        bad.append("%s does not parse: %s" % (path, e)); return None
    rendered = subprocess.run(["rsvg-convert", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if rendered.returncode != 0 or not rendered.stdout.startswith(b"\x89PNG"):
        bad.append("%s does not render: %s" % (path, rendered.stderr.decode(errors="replace")))
    return root
top = {"panel-default@2x.png", "panel-comb@2x.png", "panel-one-mic@2x.png", "panel-find@2x.png",
       "panel-eq@2x.png", "panel-eq-flat@2x.png", "window-default@4x.png", "window-comb@4x.png"}
files = set(f for f in os.listdir(folder) if os.path.isfile(os.path.join(folder, f)))
if files != top:
    bad.append("top level holds %s" % sorted(files ^ top))
for name in top & files:
    size = png_size(os.path.join(folder, name))
    want = (1920, 892) if name.startswith("panel") else (3840, 2120)
    if size != want:
        bad.append("%s is %s, not %s" % (name, size, want))
boxes = os.path.join(folder, "boxes")
names = sorted(os.listdir(boxes))
stems = sorted(set(n.rsplit(".", 1)[0] for n in names))
if names != sorted([s + ".png" for s in stems] + [s + ".svg" for s in stems]):
    bad.append("boxes without both a PNG and an SVG: %s" % names)
if len(stems) != 10 or "box-4x10-classic" not in stems:
    bad.append("boxes: %s" % stems)
for stem in stems:
    root = svg_root(os.path.join(boxes, stem + ".svg"))
    if root is None:
        continue
    w, h = float(root.get("width")), float(root.get("height"))
    want = (int(round(w * 2)), int(round(h * 2)))
    size = png_size(os.path.join(boxes, stem + ".png"))
    if size != want:
        bad.append("%s.png is %s, not twice its SVG %s" % (stem, size, want))
mics = os.path.join(folder, "mics")
want_mics = sorted("mic-%s.svg" % m for m in ["md421", "sm57", "re20", "d112", "u87", "u47", "ribbon"])
if sorted(os.listdir(mics)) != want_mics:
    bad.append("mics: %s" % sorted(os.listdir(mics)))
for name in want_mics:
    path = os.path.join(mics, name)
    if not os.path.exists(path):
        continue
    text = open(path, encoding="utf-8").read()
    root = svg_root(path)
    if "#000000" in text or "#6f6b86" not in text:
        bad.append("%s is not recoloured" % name)
    if root is not None and (root.get("width"), root.get("height")) != ("36", "96"):
        bad.append("%s is not 36 x 96: %s" % (name, root.attrib))
    if not text.endswith("\n"):
        bad.append("%s does not end with a line break" % name)
for b in bad:
    print(b, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
}

# --- "--stills" last: the folder "stills" of the working folder.
[ "$(run "$work/a" --stills)" = 0 ] || fail "--stills did not exit with 0: $(cat "$work/app.log")"
check_set "$work/a/stills"
if [ "$mode" = once ]; then
    echo "stills: one run, every file written and checked"
    exit 0
fi

# --- Followed by "--x", with VANTOR_SHOTS naming a missing folder, "~" of the working
# folder (not the home folder): two failures, everything else written.
status="$(VANTOR_SHOTS="~" run "$work/b" --stills --x)"
[ "$status" = 2 ] || fail "a missing VANTOR_SHOTS folder gave exit code $status, not 2"
check_set "$work/b/stills"
[ ! -e "$work/b/~" ] || fail "the missing VANTOR_SHOTS folder was made"
[ ! -e "$HOME/after-editor.png" ] || fail "VANTOR_SHOTS=~ wrote into the home folder"

# --- A relative folder, with VANTOR_SHOTS naming an existing one.
mkdir -p "$work/shots"
[ "$(VANTOR_SHOTS="$work/shots" run "$work/c" --stills rel/out)" = 0 ] || fail "--stills rel/out did not exit with 0"
check_set "$work/c/rel/out"
python3 - "$work/shots" <<'PY' || fail "the VANTOR_SHOTS pictures are not right"
import os, struct, sys
for name in ("after-editor.png", "after-about.png"):
    with open(os.path.join(sys.argv[1], name), "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (960, 530), name
PY

# --- An absolute folder, the one the first run wrote: every file is replaced.
echo "not a picture" >"$work/a/stills/panel-default@2x.png"
echo "not an icon" >"$work/a/stills/mics/mic-u47.svg"
touch -d "2001-01-01" "$work/a/stills"/*.png "$work/a/stills"/boxes/* "$work/a/stills"/mics/*
[ "$(run "$work/d" --stills "$work/a/stills")" = 0 ] || fail "--stills <absolute folder> did not exit with 0"
check_set "$work/a/stills"
[ -z "$(find "$work/a/stills" -type f ! -newer "$work/display")" ] || fail "a second run left files of the first"
[ ! -e "$work/d/stills" ] || fail "an absolute folder was taken as relative"

# --- Under a file-size limit: the pictures past it are failures, counted in the exit
# code; the signal the limit raises does not end the application.
status="$(ulimit -f 64; run "$work/e" --stills)"
[ "$status" -gt 0 ] && [ "$status" -lt 128 ] || fail "under a file-size limit the exit code was $status"
[ -s "$work/e/stills/mics/mic-u47.svg" ] || fail "under a file-size limit a small file was not written"

echo "stills: five runs, every file written and checked"
