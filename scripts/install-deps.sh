#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# Safe to run again: packages already present are left alone and apt is not touched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libbox2d-dev libyaml-cpp-dev libfmt-dev libspdlog-dev libcli11-dev nlohmann-json3-dev libasio-dev
  libsdl2-dev libepoxy-dev libopenal-dev libstb-dev
  # Art is rasterised from SVG at build time; the game's font comes from a font package.
  librsvg2-bin fonts-comic-neue fonts-dejavu-core
  # The window tests run under a virtual display with Mesa's software GL.
  xvfb xauth libgl1-mesa-dri
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # The .NET side of the save-file tests: tests/peer/ builds and runs a C# program under Mono.
  mono-mcs mono-runtime
  # Custom level files are XML.
  libpugixml-dev
  # The account server is spoken to over HTTPS; its local stand-in's certificate is made by openssl.
  libcurl4-openssl-dev openssl
  # The save-file reader's fuzzer (fuzz/): libFuzzer comes with clang's runtime libraries.
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
