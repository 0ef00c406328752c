# Each folder of src/ is a library of its own, a layer that links only the
# layers below it. A layer is compiled against a folder of its own under
# the build tree that holds links to its sources' folder and to the folders
# of the layers below it, and nothing else: an include that points up (or
# sideways) names a file the compiler cannot find, so it fails to build.
#
#   util                      byte strings and numbers
#   platform                  the Platform interface, output, readers, names, messages
#   store, terminal           the phrases and their loaders; the page's look
#   babble                    the random source, fragments, sentences, the run
#   driver                    settings, options, scripts, the run sequence
#   linux                     the Platform on Linux (beside the portable core)
#   main.cc                   the program: driver on linux
#   web                       the Platform in WebAssembly, and its entry point
#                             (cmake/wasm.cmake: the portable core on it)
set(JABBERIX_LAYERS "")

# jabberix_layer(NAME [BELOW layer...]): the library jabberix_NAME from
# src/NAME/*.cc (tests aside), linking the layers named BELOW.
function(jabberix_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "BELOW")
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${name}/*.cc")
  list(FILTER sources EXCLUDE REGEX "_test\\.cc$")
  add_library(jabberix_${name} STATIC ${sources})
  # What this layer may see: itself and everything below it.
  set(visible ${name})
  foreach(below IN LISTS LAYER_BELOW)
    get_property(seen GLOBAL PROPERTY JABBERIX_VISIBLE_${below})
    list(APPEND visible ${seen})
    target_link_libraries(jabberix_${name} PUBLIC jabberix_${below})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY JABBERIX_VISIBLE_${name} ${visible})
  set(view "${PROJECT_BINARY_DIR}/layers/${name}")
  file(REMOVE_RECURSE "${view}")
  file(MAKE_DIRECTORY "${view}")
  foreach(folder IN LISTS visible)
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${view}/${folder}" SYMBOLIC)
  endforeach()
  target_include_directories(jabberix_${name} PRIVATE "${view}")
  set(JABBERIX_LAYERS ${JABBERIX_LAYERS} jabberix_${name} PARENT_SCOPE)
endfunction()

jabberix_layer(util)
jabberix_layer(platform BELOW util)
jabberix_layer(store BELOW platform)
jabberix_layer(terminal BELOW platform)
jabberix_layer(babble BELOW store terminal)
jabberix_layer(driver BELOW babble)

# The Unicode properties of --utf8 are utf8proc's (Debian's libutf8proc-dev),
# written out as ranges that the program carries (util/unicode_ranges.inc).
# The library itself is linked only into the tool that writes them and the
# test that holds them to it, so a native build without the tests, and the
# WebAssembly build, need none of it.
if(NOT EMSCRIPTEN AND (BUILD_TESTING OR JABBERIX_BENCH))
  set(jabberix_utf8proc_default ON)
else()
  set(jabberix_utf8proc_default OFF)
endif()
option(JABBERIX_UTF8PROC "Check the Unicode ranges against utf8proc, and build the tool that writes them"
       ${jabberix_utf8proc_default})
if(JABBERIX_UTF8PROC)
  find_path(UTF8PROC_INCLUDE_DIR utf8proc.h)
  find_library(UTF8PROC_LIBRARY NAMES utf8proc)
  if(NOT UTF8PROC_INCLUDE_DIR OR NOT UTF8PROC_LIBRARY)
    message(FATAL_ERROR "utf8proc not found: install libutf8proc-dev (tools/setup build)")
  endif()
  add_library(jabberix_utf8proc INTERFACE)
  target_include_directories(jabberix_utf8proc SYSTEM INTERFACE "${UTF8PROC_INCLUDE_DIR}")
  target_link_libraries(jabberix_utf8proc INTERFACE "${UTF8PROC_LIBRARY}")
endif()
target_compile_definitions(jabberix_driver PUBLIC JABBERIX_VERSION="${PROJECT_VERSION}")

# The portable core, for a platform of another kind to link; and the core
# with the Linux platform, which the program, the tests, the fuzzers and the
# benchmarks link. Code outside src/ sees every folder of it.
add_library(jabberix_portable INTERFACE)
target_link_libraries(jabberix_portable INTERFACE jabberix_driver)
target_include_directories(jabberix_portable INTERFACE "${PROJECT_SOURCE_DIR}/src")
if(NOT EMSCRIPTEN)
  jabberix_layer(linux BELOW platform)
  add_library(jabberix_core INTERFACE)
  target_link_libraries(jabberix_core INTERFACE jabberix_portable jabberix_linux)
endif()
