#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the programs.
# Runs as root or through sudo; does nothing (and asks no package server)
# when every package is installed already.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-image-formats-plugins
  libsqlite3-dev sqlite3
  libjpeg-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-wqy-zenhei
  # Qt's own texts (OK, Cancel, the file dialogs) in the chosen language.
  qt6-translations-l10n
  clang-format
  qt6-webengine-dev unrtf
  # The fuzz targets and their run in CI: clang with libFuzzer and the
  # sanitizer runtimes (tools/fuzz.sh).
  clang libclang-rt-14-dev
)
# Debian's npm installs the Flash player's package below; a Node.js that
# brings its own npm is kept.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  if [[ $status != installed ]]; then
    missing+=("$package")
  fi
done

# The Flash player of the previews, pinned by tools/ruffle/package-lock.json;
# the build copies it into the program folder.
install_player() {
  local dir=tools/ruffle
  local pinned
  pinned=$(grep -o '"integrity": "[^"]*"' "$dir/package-lock.json")
  if [[ -f $dir/node_modules/@ruffle-rs/ruffle/ruffle.js ]] &&
     grep -qF "$pinned" "$dir/node_modules/.package-lock.json" 2>/dev/null; then
    echo "install-deps: the Flash player is installed"
    return
  fi
  echo "install-deps: installing the Flash player from $dir/package-lock.json"
  (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund)
}

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages are installed"
  install_player
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: run as root or install sudo; missing: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
install_player
