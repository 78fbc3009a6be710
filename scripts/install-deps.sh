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
  # drawing the metafiles the barcode export writes, in tests
  libwmf-bin
  # drawing, text and fonts
  libcairo2-dev libpango1.0-dev libfontconfig-dev libglib2.0-dev
  fonts-noto-cjk fonts-liberation2 fonts-ocr-b
  # the program's windows and the display for GUI tests
  libwxgtk3.2-dev libgtk-3-dev libx11-dev xvfb xauth openbox x11-utils
  # wx's own texts (the save question, the print preview) and GTK's (stock buttons,
  # file choosers, message boxes) in the program's languages
  wx3.2-i18n libgtk-3-common
  # images; gm makes the picture fixtures (tests/fixtures/pictures/make-kinds.sh)
  libgraphicsmagick++1-dev graphicsmagick
  # JPEG 2000 (the picture module reads and writes it through OpenJPEG); OpenJPEG's
  # own tools make the JPEG 2000 and PGX fixtures (make-jpeg2000.sh) and read back
  # the files the barcode export writes, in tests
  libopenjp2-7-dev libopenjp2-tools
  # EMF pictures: libemf2svg turns them into SVG, librsvg draws that (both only in
  # the picture module)
  libemf2svg-dev librsvg2-dev
  # printing
  libcups2-dev cups cups-daemon cups-client
  # the stock label-printer driver chain of the driver-mode tests (pdftopdf,
  # pdftoraster; rastertolabel and the sample drivers come with cups)
  cups-filters-core-drivers cups-common
  # the IPP label printer of the driverless-queue tests (ippeveprinter) and the
  # private D-Bus its Avahi client needs
  cups-ipp-utils dbus-daemon
  # inflating PDF streams in tests
  zlib1g-dev
  # locale sources (the decimal-comma locale of the printer tests)
  locales
  # data sources
  unixodbc-dev odbcinst libsqliteodbc libzip-dev libpugixml-dev libexpat1-dev libfreexl-dev
  # workbooks made and read back by the data-source tests
  python3-openpyxl python3-xlwt python3-xlrd
  # the time zones in which the date and time tests judge the values (Python's
  # zoneinfo, GNU date and the C library read the same database)
  tzdata python3 coreutils
  # the database servers and drivers of the data-source tests: a PostgreSQL server
  # with psqlODBC, and the SQLite shell that makes the SQLite ODBC driver's databases
  postgresql odbc-postgresql sqlite3
  # barcode oracles and the Han Xin encoder
  libzint-dev libzxing-dev
  # the desktop registration: the MIME database and the desktop entries' cache it
  # refreshes, the entries' validator and gio that judge it in tests, and the
  # loader that draws its scalable icons
  shared-mime-info desktop-file-utils libglib2.0-bin librsvg2-common
  # xdg-mime, whose answer for the types' default program the tests check
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -q
  updated=1
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Node and npm for the ZPL rendering judge of the printer tests. A Node that is
# already there (with its own npm) is kept; otherwise Debian's.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  [ $updated -eq 1 ] || $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends nodejs npm
fi
# The renderer itself, project-local, at the version the lock file pins.
root="$(cd "$(dirname "$0")/.." && pwd)"
zplrender="$root/tests/zplrender"
installed="$(node -p "require('$zplrender/node_modules/zpl-renderer-js/package.json').version" 2>/dev/null || true)"
if [ "$installed" != "3.4.0" ]; then
  (cd "$zplrender" && npm ci --no-audit --no-fund --loglevel=error)
fi

# A decimal-comma locale, so that tests can prove printer streams ignore the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
# The Chinese locale the program's own language runs in (the window tests' Chinese pass).
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  $sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
