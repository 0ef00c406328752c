# The WebAssembly build (the wasm preset): the portable core and the web
# platform of src/web, made into a static site (site/) and the npm package
# `jabberix` (npm/) in the build folder.

# Exceptions carry I/O failures through a run, as in the native program, as
# WebAssembly's own exceptions (a call that may throw stays a plain call);
# the SSE2 forms of the core are built, emscripten turning them into
# WebAssembly's vector instructions; the string members are made in the core
# rather than taken from the prebuilt library, where they are not inlined.
# The whole program is optimised at link time, and as the web platform is
# the only one in it, its virtual calls become direct ones.
set(JABBERIX_WASM_FLAGS -flto -fwhole-program-vtables -fvisibility=hidden -fwasm-exceptions -msimd128 -msse2
    -D_LIBCPP_DISABLE_EXTERN_TEMPLATE)
add_compile_options(${JABBERIX_WASM_FLAGS})
# The portable core's layers, as the native build has them, without the
# Linux one; the web platform and its entry point on top.
include(cmake/layers.cmake)
# The run's loops stay out of link-time inlining: a function that is called
# once runs in the engine's first, unoptimised code to its end, so the
# sentence composer and the writer must stay functions of their own.
set_source_files_properties("${PROJECT_SOURCE_DIR}/src/babble/generation_run.cc"
                            "${PROJECT_SOURCE_DIR}/src/driver/program.cc"
                            PROPERTIES COMPILE_OPTIONS "-fno-lto;-fno-whole-program-vtables")
file(GLOB JABBERIX_WASM_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/web/*.cc")
add_executable(jabberix_wasm ${JABBERIX_WASM_SOURCES})
set_target_properties(jabberix_wasm PROPERTIES OUTPUT_NAME jabberix-core SUFFIX .mjs
                      RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/core")
target_link_libraries(jabberix_wasm PRIVATE jabberix_portable)
set(host_library "${PROJECT_SOURCE_DIR}/src/web/host.js")
# A loader that is handed the .wasm's bytes (node's fetch cannot read a
# file), files only through the host, and memory that grows to 2 GB. Only
# small functions with one caller are inlined: the babble's loop would take
# in the sentence composer and stay in the engine's first, unoptimised code
# for a whole run, since a function moves to optimised code at its next call.
target_link_options(jabberix_wasm PRIVATE ${JABBERIX_WASM_FLAGS}
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=200
  "--js-library=${host_library}"
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sENVIRONMENT=web,worker
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=_jabberix_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=HEAPU8
  -sINCOMING_MODULE_JS_API=wasmBinary,host,print,printErr)
set_property(TARGET jabberix_wasm APPEND PROPERTY LINK_DEPENDS "${host_library}")

# npm wants three parts to a version.
set(JABBERIX_NPM_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0")
if(NOT "${PROJECT_VERSION_PATCH}" STREQUAL "")
  set(JABBERIX_NPM_VERSION "${PROJECT_VERSION}")
endif()
configure_file(src/web/package.json.in "${PROJECT_BINARY_DIR}/package.json" @ONLY)

set(web "${PROJECT_SOURCE_DIR}/src/web")
set(core "${PROJECT_BINARY_DIR}/core")
set(npm "${PROJECT_BINARY_DIR}/npm")
set(site "${PROJECT_BINARY_DIR}/site")
set(module_files "${web}/jabberix.mjs" "${web}/node.mjs")
set(site_files "${web}/site/index.html" "${web}/site/style.css" "${web}/site/page.mjs" "${web}/site/worker.mjs")
add_custom_command(
  OUTPUT "${npm}/package.json" "${site}/index.html"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${npm}" "${site}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${npm}/bin" "${site}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${core}/jabberix-core.mjs" "${npm}/jabberix-core.mjs"
  COMMAND "${CMAKE_COMMAND}" -E copy "${core}/jabberix-core.wasm" "${npm}/jabberix.wasm"
  COMMAND "${CMAKE_COMMAND}" -E copy ${module_files} "${web}/README.md" "${npm}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/debian/copyright" "${npm}/COPYRIGHT"
  COMMAND "${CMAKE_COMMAND}" -E copy "${web}/bin/jabberix.mjs" "${npm}/bin"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_BINARY_DIR}/package.json" "${npm}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${core}/jabberix-core.mjs" "${web}/jabberix.mjs" ${site_files} "${site}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${core}/jabberix-core.wasm" "${site}/jabberix.wasm"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/examples/sample.txt" "${site}"
  DEPENDS jabberix_wasm ${module_files} ${site_files} "${web}/README.md" "${web}/bin/jabberix.mjs"
          "${PROJECT_BINARY_DIR}/package.json" "${PROJECT_SOURCE_DIR}/examples/sample.txt"
  COMMENT "Making the npm package and the site"
  VERBATIM)
add_custom_target(jabberix_web ALL DEPENDS "${npm}/package.json" "${site}/index.html")

# The web tests run the node command, the package and the page against the
# native program of the default preset, which must be built first. The
# page's tests drive Chromium through playwright-core, installed from npm
# into JABBERIX_WEB_DRIVER (tools/setup test does it); without it they are skipped.
set(JABBERIX_NATIVE "${PROJECT_SOURCE_DIR}/build/default/jabberix" CACHE FILEPATH
    "The native program that the web tests compare the node command with")
set(JABBERIX_WEB_DRIVER "${PROJECT_SOURCE_DIR}/build/web-driver" CACHE PATH
    "A folder whose node_modules holds playwright-core, for the page's tests")
set(JABBERIX_CHROMIUM "/usr/bin/chromium" CACHE FILEPATH "The Chromium that the page's tests drive")
find_program(JABBERIX_NODE node REQUIRED)
enable_testing()
set(web_test_environment "JABBERIX_NATIVE=${JABBERIX_NATIVE}" "JABBERIX_NPM=${npm}"
    "JABBERIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "JABBERIX_WEB_DRIVER=${JABBERIX_WEB_DRIVER}"
    "JABBERIX_CHROMIUM=${JABBERIX_CHROMIUM}" "JABBERIX_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output")
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/test-output")
foreach(name table package page)
  add_test(NAME web_${name} COMMAND "${JABBERIX_NODE}" "${PROJECT_SOURCE_DIR}/tests/web/${name}.test.mjs")
  set_tests_properties(web_${name} PROPERTIES ENVIRONMENT "${web_test_environment}" TIMEOUT 300
                       SKIP_RETURN_CODE 77)
endforeach()
set(JABBERIX_CONFORMANCE "${PROJECT_SOURCE_DIR}/../shared/conformance")
if(EXISTS "${JABBERIX_CONFORMANCE}/check")
  add_test(NAME web_conformance
           COMMAND bash "${PROJECT_SOURCE_DIR}/tools/conformance" "${npm}/bin/jabberix.mjs" "${JABBERIX_CONFORMANCE}")
endif()
