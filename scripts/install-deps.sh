#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Glyphmill need.
# Only missing packages are installed, after a single `apt-get update`; running it
# again when everything is present does nothing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config make git
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # reading the PDF files our drawing layer writes, in tests
  poppler-utils
  # drawing, text and fonts
  libcairo2-dev libpango1.0-dev libfontconfig-dev libglib2.0-dev
  fonts-noto-cjk fonts-liberation2 fonts-ocr-b
  # the program's windows and the display for GUI tests
  libwxgtk3.2-dev xvfb xauth
  # images
  libgraphicsmagick++1-dev
  # printing
  libcups2-dev cups cups-daemon cups-client
  # data sources
  unixodbc-dev odbcinst libsqliteodbc libzip-dev libpugixml-dev libfreexl-dev
  # barcode oracles and the Han Xin encoder
  libzint-dev libzxing-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
