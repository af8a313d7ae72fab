# The Windows programs' resources: one icon made at build time from the project's SVG in the
# sizes Explorer, the taskbar and the Start menu ask for, and for each program its version
# information and application manifest (resources/windows/).
enable_language(RC)
find_program(LEDCARD_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(LEDCARD_ICOTOOL icotool REQUIRED)

set(LEDCARD_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
set(LEDCARD_ICON ${LEDCARD_RESOURCE_DIR}/ledcard.ico)
set(LEDCARD_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/ledcard-config.svg)

set(icon_commands)
set(icon_images)
foreach(size 16 20 24 32 40 48 64 256)
  set(png ${LEDCARD_RESOURCE_DIR}/ledcard-${size}.png)
  list(APPEND icon_commands
       COMMAND ${LEDCARD_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${LEDCARD_ICON_SVG})
  # The largest is kept as PNG inside the icon, as Windows stores it; the others as bitmaps.
  if(size EQUAL 256)
    list(APPEND icon_images --raw=${png})
  else()
    list(APPEND icon_images ${png})
  endif()
endforeach()
add_custom_command(OUTPUT ${LEDCARD_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LEDCARD_RESOURCE_DIR}
  ${icon_commands}
  COMMAND ${LEDCARD_ICOTOOL} -c -o ${LEDCARD_ICON} ${icon_images}
  DEPENDS ${LEDCARD_ICON_SVG}
  COMMENT "Making the Windows icon from resources/ledcard-config.svg"
  VERBATIM)
add_custom_target(ledcard_windows_icon DEPENDS ${LEDCARD_ICON})

# Gives `target` the icon, version information naming it and `description`, and the manifest.
function(ledcard_windows_resources target description)
  set(LEDCARD_RC_NAME ${target})
  set(LEDCARD_RC_DESCRIPTION "${description}")
  set(LEDCARD_RC_ICON ${LEDCARD_ICON})
  set(LEDCARD_RC_MANIFEST ${LEDCARD_RESOURCE_DIR}/${target}.manifest)
  set(script ${LEDCARD_RESOURCE_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/windows/program.manifest.in ${LEDCARD_RC_MANIFEST}
                 @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/resources/windows/program.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${LEDCARD_ICON};${LEDCARD_RC_MANIFEST}")
  add_dependencies(${target} ledcard_windows_icon)
endfunction()
