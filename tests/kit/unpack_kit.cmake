# unpack_kit(FOLDER): the kit's zip ZIP unpacked into FOLDER; sets |name|, the kit's own
# folder in the zip (the zip's name without .zip), and |kit|, that folder's path. Fails
# without the zip: the zip tests need what ./dev package makes.
macro(unpack_kit folder)
  if(NOT EXISTS ${ZIP})
    message(FATAL_ERROR "there is no ${ZIP}: ./dev package (or ./dev test) makes it")
  endif()
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${folder}
                  COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(name ${ZIP} NAME_WLE)
  set(kit ${folder}/${name})
endmacro()
