# Installs the Debian packages the build and the tests need, when missing.
# Sourced by ./test and .ci/release_build.sh (./run, ./authored).
tk_ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
TK_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config python3 libsdl2-dev libstb-dev zlib1g-dev nlohmann-json3-dev)
TK_TEST_PACKAGES=(libgtest-dev googletest clang libclang-rt-14-dev xvfb strace)
# Only for the benchmarks under bench/ (cmake -DTARNWICK_BENCH=ON).
TK_BENCH_PACKAGES=(libbenchmark-dev)
