# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` builds from the same files.
include(GNUInstallDirs)

install(TARGETS jabberix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/jabberix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Where bash-completion looks for the completion of a command: a file named
# after it.
install(FILES completion/jabberix.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME jabberix)
install(FILES examples/sample.txt examples/sample.opt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES COPYRIGHT DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jabberix)
set(CPACK_PACKAGE_VENDOR "the Jabberix developers")
set(CPACK_PACKAGE_CONTACT "the Jabberix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text babbler: random prose that reads almost like its source")
set(CPACK_PACKAGE_DESCRIPTION
    "Jabberix reads ordinary prose and writes random prose that reads almost
like it: word-wrapped, indented, broken into random paragraphs, cut off
after a budget of lines, optionally coloured, with a pause for a key every
so many lines.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY jabberix)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(JABBERIX_TESTS)
  # Installs into a fresh prefix and builds the package, then checks where
  # every file landed.
  add_test(NAME install_and_package
           COMMAND bash "${PROJECT_SOURCE_DIR}/tests/install-check" "${CMAKE_COMMAND}"
                   "${CMAKE_CPACK_COMMAND}" "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}")
  set_tests_properties(install_and_package PROPERTIES TIMEOUT 120)
endif()
