# cmake -DROOT=<source folder> -P CheckLayers.cmake
#
# Holds the layers apart: every source folder includes only its own folder
# and the layers below it, and no folder above platform/ includes a POSIX
# header (the platform layer is the one place that speaks to the system).
# The editor stands on the shared layers only, so it never reaches the game,
# the play scene or the runtime.  Lists every offending line and fails.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()

# Folder -> the folders its sources may include ("resources" holds the
# resource ids both programs' windows use).
set(_allow_platform platform)
set(_allow_data platform data)
set(_allow_media platform data media)
set(_allow_ui platform data media ui resources)
set(_allow_play platform data media ui resources play runtime)
set(_allow_runtime platform data media ui resources play runtime)
set(_allow_game platform data media ui resources play runtime game)
set(_allow_editor platform data media ui resources editor)
set(_folders platform data media ui play runtime game editor)

# System headers that belong to the platform layer alone.
set(_posix_re "^[ \t]*#[ \t]*include[ \t]*<(unistd|fcntl|dirent|pthread|signal|spawn|poll|termios|dlfcn|pwd|grp|sched|semaphore|sys/[a-z_]+)\\.h>")

set(_faults "")
foreach(_folder ${_folders})
  if(NOT IS_DIRECTORY "${ROOT}/${_folder}")
    continue()
  endif()
  file(GLOB_RECURSE _files "${ROOT}/${_folder}/*.cpp" "${ROOT}/${_folder}/*.h" "${ROOT}/${_folder}/*.c")
  foreach(_file ${_files})
    file(RELATIVE_PATH _rel "${ROOT}" "${_file}")
    file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(_line ${_lines})
      if(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/")
        set(_target "${CMAKE_MATCH_1}")
        if(NOT _target IN_LIST _allow_${_folder})
          string(APPEND _faults "  ${_rel}: ${_line}  (${_folder}/ may not include ${_target}/)\n")
        endif()
      endif()
      if(NOT _folder STREQUAL "platform" AND _line MATCHES "${_posix_re}")
        string(APPEND _faults "  ${_rel}: ${_line}  (a POSIX header above platform/)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_faults)
  message(FATAL_ERROR "Layer check failed:\n${_faults}")
endif()
message(STATUS "Layer check: every folder includes only its own layer and those below")
