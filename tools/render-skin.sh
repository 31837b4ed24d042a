#!/bin/sh
# Redraws Corvale's skin picture data/skins/corvale-skin.jpg from
# tools/corvale-skin.cpp. Run from anywhere; needs g++ and Qt 6 development files.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -o "$work/corvale-skin" "$root/tools/corvale-skin.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/corvale-skin" "$root/data/skins/corvale-skin.jpg"
