# The Windows ZIP's contents, flat in one folder as a host unpacks it next to its program:
# Kalvor.DLL, KalvorDemo.exe, Kalvor.HLP, kalvor.h, Kalvor.def, the import libraries Kalvor.lib
# (MSVC's short import format, made by llvm-dlltool) and libkalvor.dll.a (made by mingw-w64's
# dlltool), and LIESMICH.txt/README.txt on binding the DLL.
set(kalvor_zip_dir ${CMAKE_BINARY_DIR}/zip)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(kalvor_machine i386:x86-64)
  set(kalvor_bits 64)
else()
  set(kalvor_machine i386)
  set(kalvor_bits 32)
endif()

# The .def a host sees: the exports with their ordinals, each under the symbol a caller
# references: on 32-bit Windows the stdcall name (klv_SetForm@16), whose decoration the import
# libraries drop from the imported name (--kill-at); on 64-bit Windows the plain name.
get_target_property(kalvor_def_sources kalvor SOURCES)
list(FILTER kalvor_def_sources INCLUDE REGEX "\\.def$")
if(NOT IS_ABSOLUTE "${kalvor_def_sources}")
  set(kalvor_def_sources ${PROJECT_SOURCE_DIR}/library/${kalvor_def_sources})
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kalvor_def_sources})
file(READ ${kalvor_def_sources} kalvor_import_def)
string(REGEX REPLACE "[A-Za-z_]+ = ([A-Za-z_]+@[0-9]+)" "\\1" kalvor_import_def "${kalvor_import_def}")
set(kalvor_def ${kalvor_zip_dir}/Kalvor.def)
file(WRITE ${kalvor_def}.new "${kalvor_import_def}")
configure_file(${kalvor_def}.new ${kalvor_def} COPYONLY)

find_program(KALVOR_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14
  DOC "llvm-dlltool, which writes the MSVC import library Kalvor.lib")
set(kalvor_dlltool ${CMAKE_DLLTOOL})
if(NOT kalvor_dlltool)
  string(REGEX REPLACE "gcc(-posix)?$" "dlltool" kalvor_dlltool ${CMAKE_C_COMPILER})
endif()

set(kalvor_import_libs ${kalvor_zip_dir}/libkalvor.dll.a)
add_custom_command(OUTPUT ${kalvor_zip_dir}/libkalvor.dll.a
  COMMAND ${kalvor_dlltool} --kill-at -D Kalvor.DLL -d Kalvor.def -l libkalvor.dll.a
  WORKING_DIRECTORY ${kalvor_zip_dir}
  DEPENDS ${kalvor_def}
  COMMENT "Writing the mingw import library libkalvor.dll.a"
  VERBATIM)
if(KALVOR_LLVM_DLLTOOL)
  list(APPEND kalvor_import_libs ${kalvor_zip_dir}/Kalvor.lib)
  add_custom_command(OUTPUT ${kalvor_zip_dir}/Kalvor.lib
    COMMAND ${KALVOR_LLVM_DLLTOOL} -m ${kalvor_machine} -k -D Kalvor.DLL -d Kalvor.def -l Kalvor.lib
    WORKING_DIRECTORY ${kalvor_zip_dir}
    DEPENDS ${kalvor_def}
    COMMENT "Writing the MSVC import library Kalvor.lib"
    VERBATIM)
else()
  message(WARNING "llvm-dlltool not found: the ZIP has no Kalvor.lib (scripts/setup.sh installs it)")
endif()
add_custom_target(kalvor_import_libraries ALL DEPENDS ${kalvor_import_libs})

# The notes name the version and the word size.
foreach(note LIESMICH README)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/release/${note}.txt.in ${kalvor_zip_dir}/${note}.txt
    @ONLY NEWLINE_STYLE CRLF)
endforeach()

install(TARGETS kalvor KalvorDemo RUNTIME DESTINATION .
  ARCHIVE DESTINATION unused EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/library/include/kalvor.h ${kalvor_def} ${kalvor_import_libs}
  ${kalvor_zip_dir}/LIESMICH.txt ${kalvor_zip_dir}/README.txt
  DESTINATION .)
if(TARGET kalvor_help)
  get_target_property(kalvor_help_file kalvor_help KALVOR_HELP_FILE)
  get_filename_component(kalvor_help_dir ${kalvor_help_file} DIRECTORY)
  install(FILES ${kalvor_help_file} ${kalvor_help_dir}/Kalvor.cnt DESTINATION .)
endif()
