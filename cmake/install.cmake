# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` builds from the same files.
include(GNUInstallDirs)

# The manual page and the change log go out compressed, as Debian's policy
# wants them; -n keeps the name and time out, so the bytes depend on the
# text alone.
find_program(JABBERIX_GZIP gzip REQUIRED)
set(JABBERIX_COMPRESSED "${PROJECT_BINARY_DIR}/compressed")
add_custom_command(
  OUTPUT "${JABBERIX_COMPRESSED}/jabberix.1.gz" "${JABBERIX_COMPRESSED}/changelog.gz"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${JABBERIX_COMPRESSED}"
  COMMAND "${JABBERIX_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/man/jabberix.1" > "${JABBERIX_COMPRESSED}/jabberix.1.gz"
  COMMAND "${JABBERIX_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/CHANGELOG" > "${JABBERIX_COMPRESSED}/changelog.gz"
  DEPENDS man/jabberix.1 CHANGELOG
  COMMENT "Compressing the manual page and the change log"
  VERBATIM)
add_custom_target(jabberix_compressed_docs ALL
                  DEPENDS "${JABBERIX_COMPRESSED}/jabberix.1.gz" "${JABBERIX_COMPRESSED}/changelog.gz")

if(JABBERIX_STATIC_RUNTIME AND NOT JABBERIX_SANITIZE AND NOT JABBERIX_FUZZ AND CMAKE_STRIP MATCHES "llvm-strip")
  # llvm-strip refuses a statically linked program whose relocations name no
  # symbol table; GNU strip takes it.
  find_program(JABBERIX_GNU_STRIP NAMES strip x86_64-linux-gnu-strip)
  if(JABBERIX_GNU_STRIP)
    set(CMAKE_STRIP "${JABBERIX_GNU_STRIP}")
  endif()
endif()
install(TARGETS jabberix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${JABBERIX_COMPRESSED}/jabberix.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Where bash-completion looks for the completion of a command: a file named
# after it.
install(FILES "${JABBERIX_COMPLETION}" DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME jabberix)
install(FILES examples/sample.txt examples/sample.opt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES "${JABBERIX_COMPRESSED}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES COPYRIGHT DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

if(JABBERIX_STATIC_RUNTIME)
  set(JABBERIX_RUNTIME_NOTE "This build has the C and C++ runtimes linked into the program.")
  if(NOT JABBERIX_SANITIZE AND NOT JABBERIX_FUZZ)
    # Linked statically on purpose, for a start faster than the loader's.
    file(WRITE "${PROJECT_BINARY_DIR}/lintian-overrides"
         "jabberix: statically-linked-binary [usr/bin/jabberix]\n")
    install(FILES "${PROJECT_BINARY_DIR}/lintian-overrides"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME jabberix)
  endif()
else()
  set(JABBERIX_RUNTIME_NOTE "This build uses the system's shared C++ runtime.")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jabberix)
set(CPACK_PACKAGE_VENDOR "the Jabberix developers")
set(CPACK_PACKAGE_CONTACT "Jabberix developers <jabberix@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text babbler: random prose that reads almost like its source")
set(CPACK_PACKAGE_DESCRIPTION
    "Jabberix reads ordinary prose and writes random prose that reads almost
like it: word-wrapped, indented, broken into random paragraphs, cut off
after a budget of lines, optionally coloured, with a pause for a key every
so many lines.

${JABBERIX_RUNTIME_NOTE}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY jabberix)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from what the program is linked against: nothing with the static
# runtimes, libc6, libstdc++6 and libgcc-s1 with the shared ones.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(BUILD_TESTING)
  # Installs into a fresh prefix and builds the package, then checks where
  # every file landed and runs lintian on the package.
  add_test(NAME install_and_package
           COMMAND bash "${PROJECT_SOURCE_DIR}/tests/install-check" "${CMAKE_COMMAND}"
                   "${CMAKE_CPACK_COMMAND}" "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}"
                   "${PROJECT_VERSION}" "$<IF:$<BOOL:${JABBERIX_STATIC_RUNTIME}>,static,shared>")
  set_tests_properties(install_and_package PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)
endif()
