include(GNUInstallDirs)

set(GLYPH_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers -Werror)

# Warnings and the include root for every target built from our own sources.
function(glyph_target_defaults target)
  target_compile_options(${target} PRIVATE ${GLYPH_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# glyph_model_library(<name> [RECURSE <folders>] [FLAT <folders>] [EXCLUDE <regex>])
# A static library of every .cpp in the folders. RECURSE folders count with their
# subfolders; FLAT folders without them, which keeps their wx/ GUI code out. Sources
# whose path matches EXCLUDE are built elsewhere (a module of their own).
function(glyph_model_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "RECURSE;FLAT" ${ARGN})
  set(sources "")
  foreach(folder IN LISTS ARG_RECURSE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(folder IN LISTS ARG_FLAT)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    set(stub ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  glyph_target_defaults(${name})
  target_compile_definitions(${name} PUBLIC
    GLYPH_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/resources"
    GLYPH_INSTALL_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/glyphmill"
    GLYPH_VERSION="${PROJECT_VERSION}")
endfunction()

# glyph_precompile(<target> <header>...): the target's sources are compiled with the
# headers precompiled once (each as if included first). ccache caches such compiles
# only when told to ignore what it cannot see through a precompiled header (the
# defines and time macros inside it) and the header's own fresh time stamps: the
# target's compiles go through ccache with that said. None of our sources reads
# __DATE__ or __TIME__.
function(glyph_precompile target)
  if(NOT GLYPH_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
  glyph_ccache_for_pch(${target})
endfunction()

# glyph_precompile_from(<target> <producer>): the target's sources are compiled with
# the producer's precompiled headers. The producer must have the target's compile
# flags: GCC refuses a header precompiled otherwise, which -Winvalid-pch turns into
# an error.
function(glyph_precompile_from target producer)
  if(NOT GLYPH_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${producer})
  glyph_ccache_for_pch(${target})
endfunction()

function(glyph_ccache_for_pch target)
  if(CCACHE_PROGRAM)
    find_program(GLYPH_ENV_PROGRAM env REQUIRED)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${GLYPH_ENV_PROGRAM};CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
  endif()
endfunction()
