#!/bin/sh
# Installs, for the current user, the desktop entry that offers the quick-add
# tool Tessik in the file manager's "Open With" menu for every file.
#
#   tools/install-tessik-entry.sh [PROGRAM_FOLDER]   install (default: build/Vostrel)
#   tools/install-tessik-entry.sh --remove           remove the entry again
#
# The entry goes to $XDG_DATA_HOME/applications (default ~/.local/share/applications).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
entry="$apps/quillory-tessik.desktop"

refresh() {
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database "$apps" >/dev/null 2>&1 || true
    fi
}

if [ "${1:-}" = "--remove" ]; then
    rm -f "$entry"
    refresh
    echo "Removed $entry"
    exit 0
fi

folder="${1:-$here/../build/Vostrel}"
if [ ! -d "$folder" ]; then
    echo "error: the program folder \"$folder\" does not exist" >&2
    exit 1
fi
folder=$(cd "$folder" && pwd)
program="$folder/Tessik"
if [ ! -x "$program" ]; then
    echo "error: \"$program\" is missing or not executable; build the programs first" >&2
    exit 1
fi
case "$program" in
    *"
"*)
        echo "error: a program folder whose name holds a line break cannot be used" >&2
        exit 1
        ;;
esac

# The Exec value: the program as one quoted argument. Inside the quotes '"',
# '`', '$' and '\' take a backslash; then the value's own escaping doubles
# every backslash, and '%' is written '%%'.
quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
exec_value="\"$quoted\""

mkdir -p "$apps"
tmp="$entry.tmp.$$"
trap 'rm -f "$tmp"' EXIT
# '|' cannot stand in the replacement unescaped; '&' and '\' are special to sed.
replacement=$(printf '%s' "$exec_value" | sed -e 's/[\\&|]/\\&/g')
sed -e "s|@EXEC@|$replacement|" "$here/quillory-tessik.desktop.in" >"$tmp"
chmod 644 "$tmp"
mv "$tmp" "$entry"
trap - EXIT
refresh
echo "Installed $entry"
echo "Right-click a file and choose Open With > Add to Quillory."
