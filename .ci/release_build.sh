# The optimised build that ./run and ./authored share. Sourced with $here set
# to the source tree: `tk_release_build TARGET...` configures the build
# directory when needed and builds the targets. The directory is
# $TARNWICK_BUILD_DIR when set, else build-release/; the build's jobs are
# Ninja's default, or CMAKE_BUILD_PARALLEL_LEVEL when set.
. "$here/.ci/deps.sh"
build="${TARNWICK_BUILD_DIR:-$here/build-release}"

# The package check and the cmake configure step run only when something
# they depend on changed since the last start: the package list, the CMake
# files, the cmake program, or a build directory that is missing. A changed
# source file still rebuilds through `cmake --build` below.
tk_stamp_now() {
  echo "packages: ${TK_BUILD_PACKAGES[*]}"
  echo "cmake: $(command -v cmake || true)"
  (cd "$here" && find . \( -path './build*' -o -path './.git' \) -prune -o \
    \( -name CMakeLists.txt -o -name '*.cmake' -o -path './.ci/deps.sh' -o -path './.ci/release_build.sh' \) -printf '%p %T@\n' | LC_ALL=C sort)
}

tk_release_build() {
  local stamp_file="$build/.run-stamp" stamp
  stamp="$(tk_stamp_now)"
  if [ ! -f "$build/build.ninja" ] || [ ! -f "$stamp_file" ] || [ "$(cat "$stamp_file")" != "$stamp" ]; then
    tk_ensure_packages "${TK_BUILD_PACKAGES[@]}" >&2
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF >/dev/null
    printf '%s\n' "$stamp" >"$stamp_file"
  fi
  cmake --build "$build" --target "$@" >&2
}
