# Shared by the scripts: the project root, privilege handling and the package check.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${ZENTREL_BUILD_DIR:-$ROOT/build}"
WINDOWS_BUILD_DIR="$BUILD_DIR/windows"
BUILD_TYPE=RelWithDebInfo
EXTRA_CMAKE_ARGS=()

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "error: '$*' needs root; run this script as root or install sudo" >&2
    exit 1
  fi
}

# Installs whatever of a package list is missing: scripts/packages.txt (one list for every
# script) unless another list is named.
ensure_packages() {
  local list="${1:-$ROOT/scripts/packages.txt}" wanted missing=()
  wanted=$(grep -v '^\s*#' "$list" | tr -s ' \n' '\n' | sed '/^$/d')
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${#missing[@]} packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# ZENTREL_JOBS caps the parallel jobs (a machine short of memory); all cores otherwise.
jobs_count() { echo "${ZENTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# The compiler launcher options for cmake: ccache when it is installed.
compiler_launcher=()
if command -v ccache >/dev/null 2>&1; then
  # Paths relative to the checkout, so a clone in another folder hits the same cache.
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
  compiler_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Configures once, then builds the given targets (everything when none are named).
build_project() {
  ensure_packages
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DZENTREL_WERROR=ON \
      "${compiler_launcher[@]}" "${EXTRA_CMAKE_ARGS[@]}"
  fi
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$BUILD_DIR" -j "$(jobs_count)" "${targets[@]}"
}

# Whether mingw-w64 is there to cross compile the Windows host.
windows_toolchain_present() {
  command -v x86_64-w64-mingw32-g++-win32 >/dev/null 2>&1 || command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1
}

# Cross compiles the Windows host with the stand-in engine and its tests into
# $WINDOWS_BUILD_DIR/bin; says so and yields 1 when mingw-w64 is not installed.
build_windows() {
  if ! windows_toolchain_present; then
    echo "The Windows host is not built: mingw-w64 (g++-mingw-w64-x86-64-win32) is not installed."
    return 1
  fi
  if [ ! -f "$WINDOWS_BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT/runner/windows" -B "$WINDOWS_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZENTREL_WERROR=ON -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
      "${compiler_launcher[@]}"
  fi
  cmake --build "$WINDOWS_BUILD_DIR" -j "$(jobs_count)"
}
