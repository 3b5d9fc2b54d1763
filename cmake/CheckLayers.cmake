# cmake -DROOT=<source folder> -P CheckLayers.cmake
#
# Holds the layers apart: every source folder includes only its own folder
# and the layers below it, and no folder of the programs above platform/
# includes a POSIX header (the platform layer is the one place that speaks to
# the system).  The editor stands on the shared layers only, so it never
# reaches the game, the play scene or the runtime; inside it, its folders are
# layers of their own (the table below).  The runtime takes two headers of
# the play scene and no other.  The folders outside the programs stand on
# them: the tools (which never include test code), the benchmarks and the
# fuzz targets (with the tests' shared fixtures), and the tests (anything).
# Lists every offending line and fails.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()

# Folder -> what its sources may include: a folder (everything below it) or
# one header ("resources" holds the resource ids both programs' windows use).
set(_allow_platform platform)
set(_allow_data platform data)
set(_allow_media platform data media)
set(_allow_ui platform data media ui resources)
set(_allow_play platform data media ui resources play runtime)
set(_allow_runtime platform data media ui resources runtime play/db_prep.h play/chara_effect.h)
set(_allow_game platform data media ui resources play runtime game)
set(_allow_editor platform data media ui resources editor)
# The programs' folders; above platform/ none includes a POSIX header.
set(_program_folders platform data media ui play runtime game editor)
# Beside the programs: the tools write the project's files through the
# programs' layers and never include tests/; the benchmarks and the fuzz
# targets measure and feed the programs' layers, with the tests' shared
# fixtures (tests/support/) and, for the benchmarks, the sample game of the
# tools; the tests may include everything.
set(_allow_tools ${_program_folders} resources tools)
set(_allow_bench ${_program_folders} resources tools tests/support bench)
set(_allow_fuzz ${_program_folders} resources tests/support fuzz)
set(_allow_tests ${_program_folders} resources tools bench fuzz tests)
set(_folders ${_program_folders} tools bench fuzz tests)

# Whether `path` (an include's path, "play/db_prep.h") is one of what the
# sources of `folder` may include, into `out`.
function(_allowed folder path out)
  set(_ok FALSE)
  foreach(_entry IN LISTS _allow_${folder})
    string(FIND "${path}" "${_entry}/" _at)
    if(path STREQUAL _entry OR _at EQUAL 0)
      set(_ok TRUE)
    endif()
  endforeach()
  set(${out} ${_ok} PARENT_SCOPE)
endfunction()

# The editor's own rooms, from the bottom up: the sources of a folder include
# the folders of their own row and of the rows below.  "." is the files
# directly in editor/ (the application, the main window with its map view
# and stage-file commands, test play), above every folder of windows.  A
# folder of editor/ missing from the table fails the check, so a new one is
# placed on purpose.
set(_editor_rows
  "core"                              # the edit state, the services the windows ask of the editor, pictures, bars
  "mapview tools"                     # the map's drawing and pen shapes; the bitmap conversion and code checker
  "database"                          # the database window and pages, the graphic chooser, text helpers
  "flow commands"                     # one layer: the condition, key-condition and command dialogs, the wording
  "entries"                           # the data windows and their pages, the character flow page
  "palette settings system worldmap"  # the windows the main window opens
  "."                                 # the application, the main window, test play
  "program")                          # the program's entry
# The windows reach the main window through the editor's services: only the
# main window's own sources, the application's and the program's include
# its header.
set(_main_window_header "editor/main_window.h")
set(_main_window_includers editor/main_window.cpp editor/map_view.cpp editor/stage_files.cpp editor/app.cpp
                           editor/app_window.cpp editor/program/main.cpp)

# The row of the editor's room of a path below editor/ ("." for a file
# directly in it) into `out`, -1 for a folder in no row, and the room's name
# for the messages into `out`_room.
function(_editor_row path out)
  if(path MATCHES "^editor/([A-Za-z0-9_]+)/")
    set(_room "${CMAKE_MATCH_1}")
  else()
    set(_room ".")
  endif()
  set(_row -1)
  set(_i 0)
  foreach(_folders IN LISTS _editor_rows)
    string(REPLACE " " ";" _folders "${_folders}")
    if(_room IN_LIST _folders)
      set(_row ${_i})
    endif()
    math(EXPR _i "${_i} + 1")
  endforeach()
  if(_room STREQUAL ".")
    set(_name "editor/")
  else()
    set(_name "editor/${_room}/")
  endif()
  set(${out} ${_row} PARENT_SCOPE)
  set(${out}_room "${_name}" PARENT_SCOPE)
endfunction()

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
    if(_folder STREQUAL "editor")
      _editor_row("${_rel}" _from)
      if(_from EQUAL -1)
        string(APPEND _faults "  ${_rel}: ${_from_room} is in no row of the editor's layers\n")
      endif()
    endif()
    foreach(_line ${_lines})
      if(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+/[^\"]*)\"")
        set(_target_path "${CMAKE_MATCH_1}")
        _allowed(${_folder} "${_target_path}" _ok)
        if(NOT _ok)
          string(APPEND _faults "  ${_rel}: ${_line}  (${_folder}/ may not include ${_target_path})\n")
        endif()
      endif()
      if(_folder STREQUAL "editor" AND _line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(editor/[^\"]+)\"")
        set(_target_path "${CMAKE_MATCH_1}")
        _editor_row("${_target_path}" _to)
        if(_from EQUAL -1)
          # told once above
        elseif(_to EQUAL -1)
          string(APPEND _faults "  ${_rel}: ${_line}  (${_to_room} is in no row of the editor's layers)\n")
        elseif(_to GREATER _from)
          string(APPEND _faults "  ${_rel}: ${_line}  (${_from_room} may not include ${_to_room}, a layer above it)\n")
        endif()
        if(_target_path STREQUAL _main_window_header AND NOT _rel IN_LIST _main_window_includers)
          string(APPEND _faults "  ${_rel}: ${_line}  (a window reaches the main window through the editor's services)\n")
        endif()
      endif()
      if(_folder IN_LIST _program_folders AND NOT _folder STREQUAL "platform" AND _line MATCHES "${_posix_re}")
        string(APPEND _faults "  ${_rel}: ${_line}  (a POSIX header above platform/)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_faults)
  message(FATAL_ERROR "Layer check failed:\n${_faults}")
endif()
message(STATUS "Layer check: every folder includes only its own layer and those below, the editor's folders, "
               "the tools, benchmarks, fuzz targets and tests too")
