#!/usr/bin/env bash
# The Debian packages as a user gets them. Modes:
#   build       CPack builds both packages from this build tree into OUT
#   contents    names, files, control fields and declared dependencies; the desktop entry, the
#               AppStream description and the service unit through their validators; the packaged
#               binaries' --version
#   clean-root  apt installs both packages into a clean Debian 12 root (root and debootstrap
#               needed; skipped with 77 otherwise) and runs them from there
# Usage: packages.sh MODE BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
mode=$1 build=$2 source=$3 version=$4
out="$build/packaging-test"
arch=$(dpkg --print-architecture)
client_deb="$out/zentrel_${version}_${arch}.deb"
server_deb="$out/zentrel-server_${version}_${arch}.deb"
app_id=app.zentrel.Zentrel
qml_dir=$(qtpaths6 --query QT_INSTALL_QML)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# The Qt modules the views import, as folder paths below qt6/qml ("QtQuick/Controls/Basic"): the
# QML files' imports and those of QML that C++ builds from a string.
qml_import_paths() {
  grep -rhoE 'import Qt[A-Za-z0-9_.]*[A-Za-z0-9_]' --include='*.qml' --include='*.cpp' \
    "$source/app" "$source/core" "$source/features" | awk '{print $2}' | sort -u | tr . /
}

# The packages a Depends field names, one a line, without versions or alternatives.
depends_of() {
  dpkg-deb -f "$1" Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | sed '/^$/d'
}

build_packages() {
  rm -rf "$out"
  mkdir -p "$out"
  cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    exit 1
  }
  for deb in "$client_deb" "$server_deb"; do
    [ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$out")"
  done
  finish
}

check_listing() {
  local deb=$1
  shift
  local listing
  listing=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
  for path in "$@"; do
    grep -qxF "$path" <<<"$listing" || fail "$(basename "$deb") lacks $path"
  done
}

# The package owning each of the given files, as "path<TAB>package" lines, in one dpkg query.
owners_of() {
  [ "$#" -gt 0 ] || return 0
  dpkg -S "$@" 2>/dev/null | sed -E 's/^([^:]+)(:[a-z0-9]+)?: (.*)$/\3\t\1/'
}

# Every library a packaged binary names (not those they pull in themselves) must come from a
# package the control file depends on.
check_dependencies() {
  local deb=$1 binary=$2 depends resolved paths=()
  depends=$(depends_of "$deb")
  resolved=$(ldd "$binary")
  while read -r name; do
    local path
    path=$(awk -v n="$name" '$1 == n && $3 ~ /^\// {print $3}' <<<"$resolved")
    if [ -n "$path" ]; then paths+=("$path"); else fail "$(basename "$binary") needs $name, which is not on this machine"; fi
  done < <(readelf -d "$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
  while IFS=$'\t' read -r path owner; do
    grep -qxF "$owner" <<<"$depends" || fail "$(basename "$deb") does not depend on $owner (for $path)"
  done < <(owners_of "${paths[@]}")
}

check_contents() {
  local x="$out/extracted"
  rm -rf "$x"
  mkdir -p "$x/client" "$x/server"
  dpkg-deb -x "$client_deb" "$x/client"
  dpkg-deb -x "$server_deb" "$x/server"

  local icons=()
  for size in 16 24 32 48 64 128 256 512; do
    icons+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  done
  check_listing "$client_deb" /usr/bin/zentrel "/usr/share/applications/$app_id.desktop" \
    "/usr/share/metainfo/$app_id.metainfo.xml" "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" "${icons[@]}"
  check_listing "$server_deb" /usr/bin/zentrel-server /usr/lib/systemd/system/zentrel-server.service \
    /etc/default/zentrel-server

  for field in Package Version Architecture; do
    [ -n "$(dpkg-deb -f "$client_deb" "$field")" ] || fail "the client package has no $field"
  done
  [ "$(dpkg-deb -f "$client_deb" Package)" = zentrel ] || fail "client package name"
  [ "$(dpkg-deb -f "$server_deb" Package)" = zentrel-server ] || fail "server package name"
  [ "$(dpkg-deb -f "$client_deb" Version)" = "$version" ] || fail "client package version"
  # An edited /etc/default/zentrel-server must survive upgrades.
  dpkg-deb --ctrl-tarfile "$server_deb" | tar -xO ./conffiles | grep -qxF /etc/default/zentrel-server ||
    fail "/etc/default/zentrel-server is not a conffile"

  check_dependencies "$client_deb" "$x/client/usr/bin/zentrel"
  check_dependencies "$server_deb" "$x/server/usr/bin/zentrel-server"
  local client_depends qmldirs=()
  client_depends=$(depends_of "$client_deb")
  while read -r module; do
    # QtQml has no folder: it is built into the engine.
    [ -f "$qml_dir/$module/qmldir" ] && qmldirs+=("$qml_dir/$module/qmldir")
  done < <(qml_import_paths)
  while IFS=$'\t' read -r path owner; do
    grep -qxF "$owner" <<<"$client_depends" || fail "the client does not depend on $owner (for $path)"
  done < <(owners_of "${qmldirs[@]}")

  # What the menu shows: the entry and the store description validate and point at what the
  # package ships.
  local desktop="$x/client/usr/share/applications/$app_id.desktop"
  desktop-file-validate "$desktop" || fail "desktop-file-validate $app_id.desktop"
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$x/client/usr/bin/$exec" ] || fail "the desktop entry runs $exec, which the package lacks"
  [ "$icon" = "$app_id" ] || fail "the desktop entry's icon is $icon"
  local metainfo="$x/client/usr/share/metainfo/$app_id.metainfo.xml"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $app_id.metainfo.xml"
  grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
  grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo lacks the release $version"

  # The unit as systemd reads it, run against the packaged binary.
  local unit="$x/unit/zentrel-server.service"
  mkdir -p "$x/unit"
  sed "s|/usr/bin/zentrel-server|$x/server/usr/bin/zentrel-server|" \
    "$x/server/usr/lib/systemd/system/zentrel-server.service" >"$unit"
  if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify "$unit" || fail "systemd-analyze verify zentrel-server.service"
  fi
  grep -qxF 'EnvironmentFile=-/etc/default/zentrel-server' "$unit" || fail "the unit does not read /etc/default/zentrel-server"
  grep -q '^StateDirectory=zentrel-server$' "$unit" || fail "the unit has no state folder"
  grep -q '^DynamicUser=yes$' "$unit" || fail "the unit runs as root"
  # shellcheck disable=SC1091
  (. "$x/server/etc/default/zentrel-server" && grep -q 'sqlite:/var/lib/zentrel-server/' <<<"$ZENTREL_SERVER_OPTIONS") ||
    fail "the default options do not keep the database in the state folder"

  # --version answers without a display, a window or a database.
  local home="$x/home" got
  mkdir -p "$home"
  got=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" "$x/client/usr/bin/zentrel" --version) ||
    fail "zentrel --version failed without a display"
  [ "$got" = "zentrel $version" ] || fail "zentrel --version printed '$got'"
  got=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" "$x/server/usr/bin/zentrel-server" --version) ||
    fail "zentrel-server --version failed"
  [ "$got" = "zentrel-server $version" ] || fail "zentrel-server --version printed '$got'"
  [ -z "$(find "$home" -mindepth 1 -print -quit)" ] || fail "--version wrote $(find "$home" -mindepth 1 | head -3)"
  finish
}

install_into_clean_root() {
  if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap >/dev/null; then
    echo "skipped: a clean root needs root and debootstrap"
    exit 77
  fi
  local cache="${ZENTREL_CLEAN_ROOT_CACHE:-/var/cache/zentrel-clean-root}"
  local mirror="${ZENTREL_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
  local base="$cache/bookworm-minbase.tar"
  mkdir -p "$cache/archives"
  exec 9>"$cache/lock"

  # The base system is made once per machine and kept; each run unpacks a fresh copy of it.
  flock 9
  if [ ! -f "$base" ]; then
    local fresh
    fresh=$(mktemp -d "$cache/bootstrap.XXXXXX")
    echo "making a Debian 12 base root (once per machine)"
    if ! debootstrap --variant=minbase bookworm "$fresh/root" "$mirror" >"$fresh/log" 2>&1 &&
      ! { remove_root "$fresh/root" && debootstrap --variant=minbase bookworm "$fresh/root" "$mirror" >"$fresh/log" 2>&1; }; then
      tail -20 "$fresh/log" >&2
      remove_root "$fresh"
      exit 1
    fi
    chroot "$fresh/root" apt-get clean
    tar -C "$fresh/root" -cf "$base.part" . && mv "$base.part" "$base"
    remove_root "$fresh"
  fi
  flock -u 9

  # In memory where there is room: unpacking a few hundred megabytes there leaves the disk to
  # the tests running alongside.
  local scratch=/tmp
  if [ -w /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 {print $4}')" -gt 2000000 ]; then
    scratch=/dev/shm
  fi
  # Roots left by a run that was killed before it could clean up. Other tests make and remove files
  # in /tmp meanwhile, and find fails on one that goes while it looks: that must not fail the run.
  { find /tmp /dev/shm -maxdepth 1 -name 'zentrel-clean-root.*' -mmin +60 2>/dev/null || true; } |
    while read -r stale; do remove_root "$stale"; done
  root=$(mktemp -d "$scratch/zentrel-clean-root.XXXXXX")
  trap 'remove_root "$root"' EXIT
  trap 'exit 143' TERM INT
  tar -C "$root" -xf "$base"
  cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $mirror-security bookworm-security main
EOF
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  cp "$cache"/archives/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
  cp "$client_deb" "$server_deb" "$root/tmp/"

  # Unpacking does not wait for the disk: the root is thrown away afterwards.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
  printf 'Acquire::Retries "3";\n' >"$root/etc/apt/apt.conf.d/80retries"
  chroot "$root" apt-get update -q >"$root/tmp/update.log" 2>&1 || {
    cat "$root/tmp/update.log" >&2
    exit 1
  }
  if ! chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$client_deb")" "/tmp/$(basename "$server_deb")" >"$root/tmp/install.log" 2>&1; then
    tail -30 "$root/tmp/install.log" >&2
    exit 1
  fi
  # Keep what was downloaded for the next run, without the versions the mirror no longer has.
  chroot "$root" apt-get autoclean -q >/dev/null 2>&1 || true
  flock 9
  rm -f "$cache"/archives/*.deb
  cp "$root"/var/cache/apt/archives/*.deb "$cache/archives/" 2>/dev/null || true
  flock -u 9

  in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
  local got
  got=$(in_root zentrel-server --version) || fail "zentrel-server --version in the clean root"
  [ "$got" = "zentrel-server $version" ] || fail "zentrel-server --version printed '$got' in the clean root"
  got=$(in_root zentrel --version) || fail "zentrel --version in the clean root"
  [ "$got" = "zentrel $version" ] || fail "zentrel --version printed '$got' in the clean root"

  while read -r module; do
    [ -f "$qml_dir/$module/qmldir" ] || continue
    [ -f "$root$qml_dir/$module/qmldir" ] || fail "the clean root lacks the QML module ${module//\//.}"
  done < <(qml_import_paths)

  # The client starts its interface (offscreen) and keeps running until stopped.
  mkdir -m 700 -p "$root/tmp/runtime"
  local status=0
  in_root QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime timeout 5 zentrel --server http://127.0.0.1:9 \
    >"$root/tmp/client.log" 2>&1 || status=$?
  [ "$status" -eq 124 ] || {
    fail "the installed client stopped with $status"
    cat "$root/tmp/client.log" >&2
  }

  # The maintainer scripts also run cleanly when the packages go away.
  in_root dpkg --purge zentrel zentrel-server >"$root/tmp/purge.log" 2>&1 || {
    fail "dpkg --purge"
    cat "$root/tmp/purge.log" >&2
  }
  finish
}

# Removes a root made here; whatever is still mounted inside it is unmounted first, so the
# removal never reaches the host's /proc or /sys.
remove_root() {
  local dir=$1
  [ -d "$dir" ] || return 0
  findmnt -rn -o TARGET | awk -v d="$dir" 'index($0, d) == 1' | sort -r | while read -r m; do umount -l "$m" || true; done
  rm -rf --one-file-system "$dir"
}

case "$mode" in
build) build_packages ;;
contents) check_contents ;;
clean-root) install_into_clean_root ;;
*)
  echo "unknown mode $mode" >&2
  exit 2
  ;;
esac
