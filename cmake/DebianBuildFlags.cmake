# Debian's hardening flags, as dpkg-buildflags gives them to a package's build: the stack
# protector, _FORTIFY_SOURCE, format checks, and a read-only relocation table bound at start
# (relro, now). The package's programs parse network input, so they are built with all of them.
# Debug information is left out (the package strips it anyway), the optimisation stays -O2.
find_program(LEDCARD_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT LEDCARD_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "LEDCARD_DEBIAN_BUILDFLAGS needs dpkg-buildflags (scripts/deps.sh package "
                      "installs dpkg-dev)")
endif()

function(ledcard_debian_buildflag variable out)
  # hardening=+all adds bindnow to Debian 12's defaults; -ffile-prefix-map names the source
  # folder '.', so that where the tree was checked out leaves no trace in the programs.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            DEB_CXXFLAGS_MAINT_STRIP=-g ${LEDCARD_DPKG_BUILDFLAGS} --get ${variable}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed (${result})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

ledcard_debian_buildflag(CPPFLAGS LEDCARD_DEB_CPPFLAGS)
ledcard_debian_buildflag(CXXFLAGS LEDCARD_DEB_CXXFLAGS)
ledcard_debian_buildflag(LDFLAGS LEDCARD_DEB_LDFLAGS)
add_compile_options(${LEDCARD_DEB_CPPFLAGS} ${LEDCARD_DEB_CXXFLAGS})
add_link_options(${LEDCARD_DEB_LDFLAGS})
message(STATUS "Debian build flags: ${LEDCARD_DEB_CPPFLAGS} ${LEDCARD_DEB_CXXFLAGS} | ${LEDCARD_DEB_LDFLAGS}")
