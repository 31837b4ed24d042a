#!/bin/sh
# Assembles a sample CD image folder, as the manager's CD image setup does:
# the CD browser, the sample catalogue as soft.mdb, autorun.inf, soft.ini and
# the sample files the catalogue's relative addresses name (samples/...).
#
#   tools/make-cd-image.sh <target folder> [program folder]
#
# The program folder defaults to $QUILLORY_PROGRAM_DIR when set, otherwise to
# Vostrel/ in the build folder: $BUILD_DIR when set (relative to the source
# tree, as the other scripts take it, or absolute), else build/. The disc's name, maker and home page are
# taken from data/cdr/soft.ini; CD_NAME, CD_MAKER and CD_HOMEPAGE override them.
set -eu

usage() {
    echo "usage: $0 <target folder> [program folder]" >&2
    exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-build}
case $build_dir in
    /*) ;;
    *) build_dir=$root/$build_dir ;;
esac
program=${2:-${QUILLORY_PROGRAM_DIR:-$build_dir/Vostrel}}
template=$root/data/cdr/soft.ini

for need in "$program/cdr/Corvale" "$program/englishdb.mdb" "$root/data/cdr/autorun.inf" \
            "$root/data/samples"; do
    if [ ! -e "$need" ]; then
        echo "$0: missing $need (build the program folder first)" >&2
        exit 1
    fi
done

mkdir -p "$1"
target=$(cd "$1" && pwd)/

# A key of section [Power] of the template; names without regard to case,
# blanks around the name and CR line ends ignored.
template_value() {
    [ -f "$template" ] || return 0
    tr -d '\r' <"$template" | awk -v want="$1" '
        /^[ \t]*\[/ { s = $0; gsub(/^[ \t]*\[|\][ \t]*$/, "", s); power = (tolower(s) == "power"); next }
        power && index($0, "=") {
            k = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
            if (tolower(k) == tolower(want)) {
                v = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", v)
                print v; exit
            }
        }'
}

name=${CD_NAME-$(template_value CDName)}
maker=${CD_MAKER-$(template_value CDMaker)}
homepage=${CD_HOMEPAGE-$(template_value HomePage)}

rm -f "$target/Corvale" "$target/soft.mdb" "$target/autorun.inf"
cp "$program/cdr/Corvale" "$target/Corvale"
chmod 755 "$target/Corvale"
cp "$program/englishdb.mdb" "$target/soft.mdb"
cp "$root/data/cdr/autorun.inf" "$target/autorun.inf"
printf '[Power]\r\nRootDir=%s\r\nCDName =%s\r\nCDMaker=%s\r\nHomepage=%s\r\n' \
    "$target" "$name" "$maker" "$homepage" >"$target/soft.ini"
rm -rf "$target/samples"
cp -R "$root/data/samples" "$target/samples"

echo "CD image folder ready: $target"
