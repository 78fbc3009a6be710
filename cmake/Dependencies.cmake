find_package(PkgConfig REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig freetype2)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
# GTK itself, under wx's GTK port: the windows call it where wx offers no way.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# Xlib, on GDK's own display connection: the clipboard's transfers from other programs
# on an X display (editor/wx/XSelectionTransfers.cpp).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(MAGICK REQUIRED IMPORTED_TARGET GraphicsMagick++)
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
# libemf2svg ships no pkg-config file on Debian 12.
find_library(EMF2SVG_LIB emf2svg REQUIRED)
find_path(EMF2SVG_INCLUDE emf2svg.h REQUIRED)
add_library(emf2svg UNKNOWN IMPORTED)
set_target_properties(emf2svg PROPERTIES IMPORTED_LOCATION ${EMF2SVG_LIB}
  INTERFACE_INCLUDE_DIRECTORIES ${EMF2SVG_INCLUDE})
# libcups ships no pkg-config file on Debian 12.
find_library(CUPS_LIB cups REQUIRED)
find_path(CUPS_INCLUDE cups/cups.h REQUIRED)
add_library(cups UNKNOWN IMPORTED)
set_target_properties(cups PROPERTIES IMPORTED_LOCATION ${CUPS_LIB}
  INTERFACE_INCLUDE_DIRECTORIES ${CUPS_INCLUDE})
pkg_check_modules(ODBC REQUIRED IMPORTED_TARGET odbc)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
find_library(FREEXL_LIB freexl REQUIRED)
add_library(freexl UNKNOWN IMPORTED)
set_target_properties(freexl PROPERTIES IMPORTED_LOCATION ${FREEXL_LIB})

find_library(ZINT_LIB zint REQUIRED)
find_path(ZINT_INCLUDE zint.h REQUIRED)
add_library(zint UNKNOWN IMPORTED)
set_target_properties(zint PROPERTIES IMPORTED_LOCATION ${ZINT_LIB}
  INTERFACE_INCLUDE_DIRECTORIES ${ZINT_INCLUDE})

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(ZXing REQUIRED)
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base html aui net)
