# Resource scripts (.rc) compiled to the binary resource form (.res) and
# embedded in programs.
#
# The scripts are UTF-8 with `#pragma code_page(65001)`; windres of the
# mingw-w64 binutils compiles them with the system's C preprocessor (the
# script sees RC_INVOKED defined and may include resources/rc_defs.h for the
# style and control constants).  The .res bytes become a generated C++ source
# that hands them to the platform's resource registry when the program starts
# (platform/win/resource.h), and that also keeps them in the ELF section
# `.mirelune_res` behind a marker, so a program file can be read for its
# resources without running it.
find_program(MIRELUNE_WINDRES NAMES x86_64-w64-mingw32-windres i686-w64-mingw32-windres windres)
find_program(MIRELUNE_RC_CPP NAMES cpp)
if(NOT MIRELUNE_WINDRES OR NOT MIRELUNE_RC_CPP)
  message(FATAL_ERROR "The resource compiler (windres) or the C preprocessor is missing: "
                      "run scripts/deps.sh (package binutils-mingw-w64-x86-64)")
endif()
set(MIRELUNE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResource.cmake)

# mirelune_resources(<target> <script.rc> [INCLUDE_DIRS dirs...] [DEPENDS files/targets...])
# Makes the object library <target> holding the compiled script.  A program or
# test executable links it directly (object libraries give their objects only
# to the target that names them).  DEPENDS lists the files the script pulls in
# other than through #include (icons, bitmaps) and the targets that make them;
# #include dependencies are tracked by the preprocessor.  Files named in the
# script are searched in the script's folder, resources/, the INCLUDE_DIRS and
# the current binary folder.
function(mirelune_resources target rc)
  cmake_parse_arguments(MR "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(_rc ${rc} ABSOLUTE)
  get_filename_component(_rcdir ${_rc} DIRECTORY)
  get_filename_component(_stem ${rc} NAME_WE)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(_res ${_out}/${_stem}.res)
  set(_cpp ${_out}/${_stem}_res.cpp)
  set(_inc)
  foreach(_d ${_rcdir} ${PROJECT_SOURCE_DIR}/resources ${MR_INCLUDE_DIRS} ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND _inc -I ${_d})
  endforeach()
  file(MAKE_DIRECTORY ${_out})
  add_custom_command(
    OUTPUT ${_res}
    COMMAND ${MIRELUNE_WINDRES} --preprocessor=${MIRELUNE_RC_CPP}
            --preprocessor-arg=-DRC_INVOKED
            --preprocessor-arg=-MMD --preprocessor-arg=-MF --preprocessor-arg=${_res}.d
            --preprocessor-arg=-MT --preprocessor-arg=${_res}
            ${_inc} -c 65001 -J rc -O res -i ${_rc} -o ${_res}
    DEPENDS ${_rc} ${MR_DEPENDS}
    DEPFILE ${_res}.d
    WORKING_DIRECTORY ${_out}
    COMMENT "Compiling resource script ${rc}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${_cpp}
    COMMAND ${CMAKE_COMMAND} -DRES=${_res} -DOUT=${_cpp} -P ${MIRELUNE_EMBED_SCRIPT}
    DEPENDS ${_res} ${MIRELUNE_EMBED_SCRIPT}
    COMMENT "Embedding ${_stem}.res"
    VERBATIM)
  add_library(${target} OBJECT ${_cpp})
  target_link_libraries(${target} PUBLIC mirelune_options mirelune_platform)
endfunction()
