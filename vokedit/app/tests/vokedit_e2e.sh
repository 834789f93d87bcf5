#!/usr/bin/env bash
# The editor headless on a copy of the demo data, driven by scripts:
#  1. start-up (console lines), the four render modes, single views, the
#     isometric view after Ins, each grid mode, the textured wall, the Main
#     and View menus; screenshots compared with vokedit_e2e.golden; F10 and
#     "y" end with code 0;
#  2. a window close (the script's quit) asks "Quit Without Save? " like F10:
#     "n" keeps the editor, a second close and "y" end it;
#  3. a missing or incomplete zaruded.ini, and a 16-bit video_mode=, end with
#     code 1 and their text.
# Usage: vokedit_e2e.sh VOKEDIT DEMO_DIR OUT_DIR
source "$(dirname "$0")/../../../frontend/app/tests/e2e_lib.sh"
e2e_init vokedit_e2e "$1" "$2" "$3" ""
e2e_subdir=editor
e2e_golden=$(dirname "$0")/vokedit_e2e.golden

# shot NAME: lets the redraw finish, then takes the screenshot.
shot() { printf 'wait 1500\nscreenshot %s\n' "$1"; }

# --- 1. The views, render modes, grids, menus and the quit question.
{
  echo "wait 500"
  echo "move 200 150"
  shot backface
  echo "key F7"; shot solid
  echo "key F7"; shot shaded
  echo "key F7"; shot wireframe
  echo "key F7"
  echo "key alt+F1"; shot plan
  echo "key F6"; shot grid_full
  echo "key F6"; shot grid_dots
  echo "key F6"; shot grid_side
  echo "key F6"
  echo "key alt+F4"
  echo "key Ins"; shot iso_ins
  echo "key alt+F3"
  echo "key F7"; shot textured_wall
  echo "key F9"
  echo "wait 500"
  echo "move 300 200"
  echo "wait 100"
  echo "press right"
  echo "wait 100"
  echo "release right"
  shot main_menu
  echo "key v"
  shot view_menu
  echo "key Esc"
  echo "wait 500"
  echo "key F10"
  shot quit_question
  echo "key y"
} | e2e_run 0
expect_transcript "Vok V1.71"
expect_transcript 'Current path: ..\objects'
expect_transcript "Execution path: $data/editor/"
expect_transcript 'Texture path: ..\objtex'
expect_transcript "Stack size "
for status in "WB " " BF" " BS" "W  "; do
  expect_shown "[NONAME (r10):/] $status []"
done
expect_shown "Main Menu"
expect_shown "View Menu"
expect_shown "Quit Without Save? "
for s in backface solid shaded wireframe plan grid_full grid_dots grid_side iso_ins textured_wall main_menu \
  view_menu quit_question; do
  expect_golden "$s"
done

# --- 1b. Building: a box and a pentagon drawn in the plan view, F4 saves;
# the texture palette, its next page and a pick with its readout; F3 of a
# damaged file keeps the database and F4 writes the same bytes.
cp "$data/objects/NONAME.3D" "$work/noname_before.3D"
{
  step() { printf '%s\nwait 300\n' "$@"; }
  step "wait 500" "key alt+F1" "click left 160 430"
  step "move 100 100" "key b" "click left 100 100" "move 180 160"
  shot box_preview
  step "click left 180 160" "key Esc"
  step "type 5" "key n" "click left 400 300" "move 450 300"
  shot pentagon_preview
  step "click left 450 300" "key Esc"
  shot built
  step "key F4"
  step "key alt+t"
  shot palette
  step "key PgDn"
  shot palette_page2
  step "move 10 45" "click left 10 45"
  step "key F3" "type broken" "key Enter"
  shot could_not_open
  step "key Enter" "key F10" "key y"
} > "$work/build.txt"
printf 'not an object file' >"$data/objects/BROKEN.3D"
e2e_run 0 <"$work/build.txt"
cmp -s "$work/noname_before.3D" "$data/objects/NONAME.3D" && fail "F4 did not save the built object"
cp "$data/objects/NONAME.3D" "$work/noname_built.3D"
expect_shown "Constructing Box"
expect_shown "Constructing N-Sided Polygon"
expect_transcript "Could not open BROKEN.3D"
grep -q '^\[text\] [0-9]*,0 c1[45] Texture: ' "$work/transcript.txt" || fail "no texture readout"
for s in box_preview pentagon_preview built palette palette_page2 could_not_open; do
  expect_golden "$s"
done
# The saved file loads again and F4 writes the same bytes.
printf 'wait 500\nkey F4\nwait 300\nkey F10\nwait 300\nkey y\n' | e2e_run 0
cmp "$work/noname_built.3D" "$data/objects/NONAME.3D" || fail "reopened and saved, the file changed"

# --- 1c. Merge Groups of ROOF.3D adds an include that the save keeps; Make
# BMP Image writes PHOTO000.BMP with the screen's pixels; Exit asks, and
# "Discard" ends the editor.
{
  step() { printf '%s\nwait 300\n' "$@"; }
  step "wait 500" "key alt+F1" "move 300 200"
  step "key alt+g" "key m" "type roof" "key Enter"
  shot merged
  step "key F4" "key alt+f" "key g"
  shot photo
  step "key alt+f" "key x"
  shot exit_question
  step "key d"
} | e2e_run 0
expect_shown "Save NONAME.3D before exit?"
cmp -s "$work/noname_built.3D" "$data/objects/NONAME.3D" && fail "F4 did not save the merged group"
grep -q 'ROOF\.3D' "$data/objects/NONAME.3D" || fail "the merged include was not saved"
[ -f "$data/editor/PHOTO000.BMP" ] || fail "no PHOTO000.BMP"
python3 - "$data/editor/PHOTO000.BMP" "$e2e_out/photo.png" <<'PY' || fail "PHOTO000.BMP is not the screen"
import struct, sys, zlib
bmp = open(sys.argv[1], 'rb').read()
magic, size, _, off, hsize, w, h, planes, bpp, comp, isize = struct.unpack('<2sIIIIiiHHII', bmp[:38])
assert (magic, size, off, hsize, w, h, planes, bpp, comp) == (b'BM', len(bmp), 54, 40, 640, 393, 1, 24, 0), bmp[:38]
assert isize == 1920 * 393 and bmp[38:54] == bytes(16)
png = open(sys.argv[2], 'rb').read()
pos, chunks = 8, {}
while pos < len(png):
    n, kind = struct.unpack('>I4s', png[pos:pos + 8])
    chunks.setdefault(kind, b'')
    chunks[kind] += png[pos + 8:pos + 8 + n]
    pos += 12 + n
pw, ph, depth, ctype = struct.unpack('>IIBB', chunks[b'IHDR'][:10])
assert (depth, ctype) == (8, 3), (depth, ctype)
raw, pal, rows, prev = zlib.decompress(chunks[b'IDAT']), chunks[b'PLTE'], [], bytearray(pw)
for y in range(ph):
    f, line = raw[y * (pw + 1)], bytearray(raw[y * (pw + 1) + 1:(y + 1) * (pw + 1)])
    for x in range(pw):
        a = line[x - 1] if x else 0
        b, c = prev[x], prev[x - 1] if x else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
for r in range(393):
    got = bmp[54 + (392 - r) * 1920:54 + (393 - r) * 1920]
    want = b''.join(bytes((pal[3 * i + 2], pal[3 * i + 1], pal[3 * i])) for i in rows[32 + r])
    assert got == want, 'row %d' % r
PY
for s in merged exit_question; do
  expect_golden "$s"
done

# --- 2. Closing the window asks first.
printf 'wait 2000\nquit\nwait 500\nkey n\nwait 500\nquit\nwait 500\nkey y\n' | e2e_run 0
[ "$(grep -c '^\[text\] [0-9]*,[0-9]* c0 Quit Without Save? $' "$work/transcript.txt")" -ge 2 ] ||
  fail "closing the window did not ask twice"

# --- 3. Configuration faults.
mv "$data/editor/zaruded.ini" "$work/zaruded.ini"
printf 'wait 100\n' | e2e_run 1
expect_transcript "Could not open zaruded.ini"
printf 'objtex=..\\objtex\n' >"$data/editor/zaruded.ini"
printf 'wait 100\n' | e2e_run 1
expect_transcript "Configuration file (zaruded.ini) is incomplete"
printf 'work_dir=..\\objects\nobjtex=..\\objtex\nvideo_mode=8\n' >"$data/editor/zaruded.ini"
printf 'wait 100\n' | e2e_run 1
expect_transcript "video_mode=8"
echo "vokedit_e2e: ok"
