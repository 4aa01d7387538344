# Installs the build into a fresh staging folder as the Debian package does
# (DESTDIR, prefix /usr) and checks that what lands there works together:
#   cmake -DBUILD_DIR=... -DSTAGE=... -DVERSION=... -DGUI=ON|OFF -P check-install.cmake
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE ${STAGE})
# cmake --install rewrites the build's install_manifest.txt; the one of a real
# installation is kept, since uninstalling goes by it.
set(manifest ${BUILD_DIR}/install_manifest.txt)
if(EXISTS ${manifest})
  file(RENAME ${manifest} ${manifest}.kept)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE result OUTPUT_QUIET)
file(REMOVE ${manifest})
if(EXISTS ${manifest}.kept)
  file(RENAME ${manifest}.kept ${manifest})
endif()
if(NOT result EQUAL 0)
  fail("cmake --install failed: ${result}")
endif()
set(usr ${STAGE}/usr)

execute_process(COMMAND ${usr}/bin/vorlund-purge --version
                RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "vorlund-purge ${VERSION}\n")
  fail("installed vorlund-purge --version: status ${result}, output '${output}'")
endif()
if(NOT EXISTS ${usr}/share/man/man1/vorlund-purge.1)
  fail("vorlund-purge.1 not installed")
endif()
if(NOT GUI)
  return()
endif()

# bin/vorlund is a relative link (it must survive DESTDIR and the package)
# to the executable that has both help files beside it.
set(link ${usr}/bin/vorlund)
if(NOT IS_SYMLINK ${link})
  fail("${link} is not a symbolic link")
endif()
file(READ_SYMLINK ${link} target)
if(IS_ABSOLUTE ${target})
  fail("${link} points to the absolute path ${target}")
endif()
file(REAL_PATH ${link} program)
cmake_path(GET program PARENT_PATH program_dir)
foreach(file ${program} ${program_dir}/vorlund.HLP ${program_dir}/vorlund.cnt)
  if(NOT EXISTS ${file} OR IS_DIRECTORY ${file})
    fail("${link} -> ${target}: ${file} is missing")
  endif()
endforeach()
if(program_dir MATCHES "/bin$")
  fail("the help files went into ${program_dir}")
endif()

# The desktop entry starts a program that is installed, with an icon that is.
set(id org.vorlund.Vorlund)
file(STRINGS ${usr}/share/applications/${id}.desktop exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" exec "${exec}")
if(NOT EXISTS ${usr}/bin/${exec})
  fail("the desktop entry runs '${exec}', which is not in ${usr}/bin")
endif()
file(STRINGS ${usr}/share/applications/${id}.desktop icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=${id}")
  fail("the desktop entry names '${icon}'")
endif()
foreach(file icons/hicolor/scalable/apps/${id}.svg icons/hicolor/48x48/apps/${id}.png
             metainfo/${id}.metainfo.xml man/man1/vorlund.1)
  if(NOT EXISTS ${usr}/share/${file})
    fail("share/${file} not installed")
  endif()
endforeach()
