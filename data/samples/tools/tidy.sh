#!/bin/sh
# tidy.sh - sort the files of a download folder into sub-folders by kind.
#
# Usage: tidy.sh [folder]
# Without a folder the script tidies ~/Downloads. Nothing is ever deleted:
# a file whose name is already taken in the target folder stays where it is.

set -eu

folder=${1:-"$HOME/Downloads"}

if [ ! -d "$folder" ]; then
    echo "tidy.sh: no such folder: $folder" >&2
    exit 1
fi

move() {
    # move FILE KIND: move one file into the sub-folder KIND
    target="$folder/$2"
    mkdir -p "$target"
    if [ -e "$target/$(basename "$1")" ]; then
        echo "kept $1 (name taken in $2)"
    else
        mv -- "$1" "$target/"
        echo "moved $1 to $2"
    fi
}

for file in "$folder"/*; do
    [ -f "$file" ] || continue
    case "$(echo "$file" | tr 'A-Z' 'a-z')" in
        *.jpg|*.jpeg|*.gif|*.png|*.bmp) move "$file" pictures ;;
        *.htm|*.html|*.xml)             move "$file" pages ;;
        *.txt|*.nfo|*.md|*.pdf)         move "$file" documents ;;
        *.zip|*.tar|*.gz|*.xz|*.7z)     move "$file" archives ;;
        *.mp3|*.ogg|*.wav|*.flac)       move "$file" music ;;
        *)                              move "$file" other ;;
    esac
done

echo "done: $folder is tidy"
