#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Sourced by the
# other scripts; as root it runs apt-get, otherwise it prints the line to run.
PELMAR_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libpng-dev libncurses-dev
                 libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool libicu-dev
                 libcairo2-dev poppler-utils libpugixml-dev python3 libcpp-httplib-dev nlohmann-json3-dev)
# The fuzz targets (scripts/fuzz, whose own test is part of the tests):
# clang, its libFuzzer and sanitizer runtimes (not a dependency of clang in
# Debian), and python3 for the seed corpora.
PELMAR_FUZZ_PACKAGES=(clang libclang-rt-dev python3)

# The page's browser tests (tests/web/browser): Debian's chromium, fonts
# with polytonic Greek, and Node.js with npm for playwright-core. Node and
# npm come from Debian only where the machine has none of its own.
PELMAR_BROWSER_PACKAGES=(chromium fonts-noto-core fonts-dejavu-core)
command -v node >/dev/null 2>&1 || PELMAR_BROWSER_PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PELMAR_BROWSER_PACKAGES+=(npm)

# pelmar_install_deps [PACKAGE...]: installs the packages given, by default
# those of the build.
pelmar_install_deps() {
  local wanted=("$@") missing=()
  [ ${#wanted[@]} -eq 0 ] && wanted=("${PELMAR_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run this line first:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}
