#!/usr/bin/env bash
# Takes the screenshots of docs/screenshots: the window on a private X server, its saved state
# prepared by petek-sim, its buttons pressed by xdotool as a player would.
# Usage: tools/with-display tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-docs/screenshots}
game=$build/src/app/petek
sim=$build/src/app/petek-sim
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy

# state NAME LINES...: a data folder whose store holds what the driver lines set.
state() {
    local dir=$work/$1
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    printf '%s\n' "$@" | "$sim" --data-dir "$dir" -
}

# shot DATA SCENE FILE SECONDS [X,Y ...]: starts the game in SCENE, presses each canvas point
# (origin at the centre, y up) from its second second on, 0.3 s apart, and keeps the window at
# SECONDS of play (give the presses their time).
shot() {
    local data=$work/$1 scene=$2 file=$3 after=$4
    shift 4
    "$game" --window 540x960 --data-dir "$data" --seed 5 --scene "$scene" \
        --screenshot "$out/$file" --after "$after" \
        --quit-after "$(awk "BEGIN { print $after + 0.8 }")" >/dev/null 2>&1 &
    local pid=$!
    local win
    win=$(timeout 20 xdotool search --sync --name Petek | head -1)
    [ -n "$win" ] || { echo "screenshots: no window for $file" >&2; return 1; }
    # The first press after the window appears can go to its focus: move in first.
    xdotool mousemove --window "$win" 270 900
    sleep 1
    for p in "$@"; do
        local x=${p%,*} y=${p#*,}
        xdotool mousemove --window "$win" $(((x + 360) * 3 / 4)) $(((640 - y) * 3 / 4)) \
            mousedown 1 sleep 0.05 mouseup 1
        sleep 0.25
    done
    wait "$pid"
}

items=("set-int IpucuMiktarim 12" "set-int diplomaMiktarim 34" "set-int beyinMiktarim 27"
       "set-int anlamMiktarim 4")
state tr "set-string dil tr" "${items[@]}"
shot tr 2 crafting.png 3.4 260,150 260,150 260,0 260,-150 260,-150
state tr "set-string dil tr" "${items[@]}"
shot tr 2 crafting-countdown.png 2.9 0,-500
state tr "set-string dil tr" "${items[@]}"
shot tr 2 crafting-result.png 5.5 0,-500
state en "set-string dil eng" "${items[@]}"
shot en 2 crafting-en.png 3 260,150 260,0 260,-150

state cards "set-string dil tr" "${items[@]}" "set-int kartMiktarim 3" \
    "set-string acikKartlarim 0,9,16,5,"
shot cards 3 cards.png 1.6
state cards "set-string dil tr" "${items[@]}" "set-string acikKartlarim 0,9,16,5,"
shot cards 3 card-detail.png 2.5 -240,288
state cards "set-string dil tr" "${items[@]}" "set-string acikKartlarim 0,9,16,5,"
shot cards 3 card-enlarged.png 2.8 -240,288 0,372
state all "set-string dil german" "set-int kartMiktarim 2" \
    "set-string acikKartlarim 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,"
shot all 3 cards-de.png 1.5

state menu "set-string dil tr" "${items[@]}"
shot menu 0 market-menu.png 2.5 -155,-20
state puzzle "set-string dil tr" "set-int IpucuMiktarim 0" "set-string Mod eng"
shot puzzle 1 market-puzzle.png 3 -255,-491
