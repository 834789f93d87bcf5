#!/usr/bin/env bash
# The launch sequence headless on copies of the demo data, with the media trace:
#  1. Option h (docked at headquarters): the starstation bay of the ship;
#     each change of the hovered half lights its picture and plays
#     "seldest.wav" once; the crew room and back to the bay; the launch
#     ends the program with code 0, word 15 = 1 and location_name empty.
#  2. Option s at ARES: a starstation's bay, launched at once.
#  3. Option b at LUNABASE: the starbase bay, whose right half leads straight
#     to the command screens and back to the bay; the launch gives word 15 = 2.
#  4. The bay movie deleted: the choice is still offered over a black screen;
#     a script that runs out there ends with code 3 and word 15 unchanged.
# Usage: launch_run.sh FRONTEND DEMO_DIR OUT_DIR GAMEFILE
source "$(dirname "$0")/../../../app/tests/e2e_lib.sh"
e2e_init launch_run "$1" "$2" "$3" "$4"
t=$work/transcript.txt
golden_file=$(dirname "$0")/launch_run.golden
# The media lines of the run, without the button blips.
media() { grep -E '^\[(movie|sample|screenshot)\] ' "$t" | grep -v 's_5.wav' || true; }
expect_media() {
  local got
  got=$(media | tr '\n' '|')
  [ "$got" = "$1" ] || fail "media lines: $got
expected: $1"
}
# hover X Y: the pointer rests there for a few frames.
hover() { printf 'move %d %d\nwait 400\n' "$1" "$2"; }
# A start option that asks for a location.
start_at() { printf 'type %s\nkey Enter\nwait 20\ntype %s\nkey Enter\nwait 20\nkey Enter\nwait 1500\n' "$1" "$2"; }
left="160 200" right="480 300"

# --- 1. Headquarters: hovering, the room and back, the launch.
{
  start_menu h
  echo "wait 1200"
  hover $left
  echo "screenshot bay_left"
  hover $right
  echo "screenshot bay_right"
  hover $left
  hover $right
  click $right
  echo "wait 1200"
  echo "screenshot room"
  hover $left
  hover $right
  click $right
  echo "wait 1200"
  hover $left
  click $left
} | e2e_run 0 ORR_TRACE_MEDIA=1
expect_media "[movie] gclogo.smk|[movie] bay20.smk|[sample] seldest.wav|[screenshot] bay_left|[sample] seldest.wav|\
[screenshot] bay_right|[sample] seldest.wav|[sample] seldest.wav|[movie] room1.smk|[sample] seldest.wav|\
[screenshot] room|[sample] seldest.wav|[sample] seldest.wav|[movie] bay20.smk|[sample] seldest.wav|[sample] seldest.wav|"
expect_golden_hash "$golden_file" bay_left
expect_golden_hash "$golden_file" bay_right
expect_golden_hash "$golden_file" room
[ "$(setup_word 15)" = 1 ] || fail "word 15 after the launch from headquarters: $(setup_word 15)"
[ -z "$(game_field 0 location_name)" ] || fail "location_name after the launch: $(game_field 0 location_name)"

# --- 2. A starstation by name.
e2e_fresh_data
{
  start_at s ARES
  hover $left
  click $left
} | e2e_run 0 ORR_TRACE_MEDIA=1
expect_media "[movie] gclogo.smk|[movie] bay20.smk|[sample] seldest.wav|"
[ "$(setup_word 15)" = 1 ] || fail "word 15 after the launch from ARES: $(setup_word 15)"

# --- 3. The starbase: the right half leads to the command screens and back to the bay.
e2e_fresh_data
{
  start_at b LUNABASE
  hover $right
  echo "screenshot starbase_right"
  click $right
  echo "wait 1500"
  echo "screenshot commands"
  menu_exit  # LOGISTIX's EXIT leads back to the bay
  echo "wait 1500"
  hover $left
  click $left
} | e2e_run 0 ORR_TRACE_MEDIA=1
expect_media "[movie] gclogo.smk|[movie] bay30.smk|[sample] seldest.wav|[sample] seldest.wav|[screenshot] starbase_right|\
[sample] trans.wav|[movie] loctran3.smk|[sample] scrtrans.wav|[screenshot] commands|[sample] clickit.wav|[movie] bay30.smk|[sample] seldest.wav|[sample] seldest.wav|"
expect_golden_hash "$golden_file" starbase_right
[ "$(setup_word 15)" = 2 ] || fail "word 15 after the launch from the starbase: $(setup_word 15)"
[ -z "$(game_field 0 location_name)" ] || fail "location_name after the starbase launch: $(game_field 0 location_name)"

# --- 4. Without the bay movie: a black screen that still offers the choice.
e2e_fresh_data
rm "$data/anim/bay20.smk"
before=$(setup_word 15)
{
  start_menu h
  hover $left
  echo "screenshot no_movie"
} | e2e_run 3 ORR_TRACE_MEDIA=1
expect_media "[movie] gclogo.smk|[movie] bay20.smk missing|[sample] seldest.wav|[screenshot] no_movie|"
expect_golden_hash "$golden_file" no_movie
[ "$(setup_word 15)" = "$before" ] || fail "word 15 changed without a launch: $(setup_word 15)"
echo "launch_run: ok"
