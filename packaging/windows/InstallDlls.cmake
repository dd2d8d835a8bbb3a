# Run when installing: puts into the install prefix the DLLs that the given program and
# plugins need, and the DLLs those need in turn, stripped when the install strips.
#   KESTRUNE_DLL_USERS  the program and its plugins
#   KESTRUNE_DLL_DIRS   the folders to take DLLs from
#   KESTRUNE_OBJDUMP, KESTRUNE_STRIP  the mingw-w64 tools
# Windows' own DLLs lie in none of those folders and are left out. Windows compares DLL names
# whatever their case, so names are compared in lower case here too.
cmake_policy(VERSION 3.25)

foreach(dir IN LISTS KESTRUNE_DLL_DIRS)
  file(GLOB found LIST_DIRECTORIES false "${dir}/*.dll" "${dir}/*.DLL")
  foreach(path IN LISTS found)
    get_filename_component(name "${path}" NAME)
    string(TOLOWER "${name}" name)
    if(NOT DEFINED dll_${name})
      set(dll_${name} "${path}")
    endif()
  endforeach()
endforeach()

set(users ${KESTRUNE_DLL_USERS})
set(installed)
while(users)
  list(POP_FRONT users user)
  execute_process(COMMAND ${KESTRUNE_OBJDUMP} -p ${user}
    OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" name)
    if(DEFINED dll_${name} AND NOT name IN_LIST installed)
      list(APPEND installed ${name})
      list(APPEND users ${dll_${name}})
      file(INSTALL ${dll_${name}} DESTINATION "${CMAKE_INSTALL_PREFIX}")
      get_filename_component(file_name ${dll_${name}} NAME)
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(
          COMMAND ${KESTRUNE_STRIP} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${file_name}"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endif()
  endforeach()
endwhile()
