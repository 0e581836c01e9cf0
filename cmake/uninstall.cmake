# Removes what `cmake --install` put in place, as listed in the build's
# install_manifest.txt (the files of the last install from that build folder):
#
#   cmake --build build --target uninstall        (sudo for a system prefix)
#   cmake -DMANIFEST=build/install_manifest.txt -P cmake/uninstall.cmake
#
# Only the files named there are removed, then the folders of Bellcast's own
# (share/bellcast, share/doc/bellcast and those inside them) once they are
# empty; bin, the manual folders and everything else of the prefix stay. The
# boards' folders are never touched: they are nowhere in the manifest.
if(NOT DEFINED MANIFEST)
  set(MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build folder "
                      "(run cmake --install first, or give -DMANIFEST=...)")
endif()

file(STRINGS "${MANIFEST}" installed)
set(folders "")
foreach(file IN LISTS installed)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  # The folders on the way up that are Bellcast's own.
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder MATCHES "/share/(doc/)?bellcast(/|$)")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()

# Deepest first, so a folder is empty once its subfolders are gone.
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(GLOB left "${folder}/*" "${folder}/.*")
    if(left)
      message(STATUS "Keeping ${folder}: it holds files that were not installed")
    else()
      message(STATUS "Removing ${folder}")
      file(REMOVE_RECURSE "${folder}")  # empty, as just seen
    endif()
  endif()
endforeach()
