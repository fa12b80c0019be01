# find_package(massprop 1.0 CONFIG REQUIRED) for the massprop kit, from wherever the kit
# was unpacked: defines massprop::massprop, the DLL of the consumer's bitness
# (massprop.dll for 32-bit programs, massprop64.dll for 64-bit ones) with the import
# library of its linker (libmassprop*.dll.a for GNU ld, massprop*.lib for the Microsoft
# linker and lld-link) and the folder of massprop.h.
#
#   target_link_libraries(app PRIVATE massprop::massprop)
#   add_custom_command(TARGET app POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy
#                      $<TARGET_RUNTIME_DLLS:app> $<TARGET_FILE_DIR:app>
#                      COMMAND_EXPAND_LISTS)

# The package has no components: one asked for is a mistake to stop at, not to pass over.
foreach(_massprop_component IN LISTS massprop_FIND_COMPONENTS)
  set(massprop_${_massprop_component}_FOUND FALSE)
  if(massprop_FIND_REQUIRED_${_massprop_component})
    set(massprop_FOUND FALSE)
    set(massprop_NOT_FOUND_MESSAGE
        "massprop has no components, so none named ${_massprop_component}")
    unset(_massprop_component)
    return()
  endif()
endforeach()
unset(_massprop_component)

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(massprop_FOUND FALSE)
  set(massprop_NOT_FOUND_MESSAGE
      "massprop is a Windows DLL; this build is for ${CMAKE_SYSTEM_NAME}")
  return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_massprop_base massprop64)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_massprop_base massprop)
else()
  set(massprop_FOUND FALSE)
  set(massprop_NOT_FOUND_MESSAGE
      "massprop needs the pointer size: enable C or C++ (project()) before find_package")
  return()
endif()

# The kit's top: lib/cmake/massprop is three folders below it.
get_filename_component(_massprop_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(MSVC OR CMAKE_C_SIMULATE_ID STREQUAL "MSVC" OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
  set(_massprop_implib "${_massprop_prefix}/lib/${_massprop_base}.lib")
else()
  set(_massprop_implib "${_massprop_prefix}/lib/lib${_massprop_base}.dll.a")
endif()

foreach(_massprop_file "${_massprop_prefix}/bin/${_massprop_base}.dll" "${_massprop_implib}"
                       "${_massprop_prefix}/include/massprop.h")
  if(NOT EXISTS "${_massprop_file}")
    set(massprop_FOUND FALSE)
    set(massprop_NOT_FOUND_MESSAGE
        "the massprop kit at ${_massprop_prefix} lacks ${_massprop_file}")
    return()
  endif()
endforeach()

if(NOT TARGET massprop::massprop)
  add_library(massprop::massprop SHARED IMPORTED)
  set_target_properties(massprop::massprop PROPERTIES
    IMPORTED_LOCATION "${_massprop_prefix}/bin/${_massprop_base}.dll"
    IMPORTED_IMPLIB "${_massprop_implib}"
    INTERFACE_INCLUDE_DIRECTORIES "${_massprop_prefix}/include")
endif()

unset(_massprop_base)
unset(_massprop_file)
unset(_massprop_implib)
unset(_massprop_prefix)
