# Run by CPack after the install rules have filled its staging folder and before the package is
# made. For the Debian package it turns a plain install into what Debian's tools expect: the
# manual page and changelog compressed, the copyright note and lintian's overrides in place, no
# run path in the tool (the library lies in /usr/lib, where the loader looks anyway).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# The package is made of chosen components, gathered in one folder.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/ALL_COMPONENTS_IN_ONE${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${root}/bin/kalvor)
  message(FATAL_ERROR "staging: ${root}/bin/kalvor is missing")
endif()
set(doc ${root}/share/doc/kalvor)

# gzip -9n: best compression without the file's name and time, so the package is reproducible.
function(kalvor_gzip file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "staging: gzip ${file} failed")
  endif()
endfunction()

file(GLOB man_pages ${root}/share/man/man*/*.[1-9])
foreach(page ${man_pages})
  kalvor_gzip(${page})
endforeach()

# A native package's changelog: one entry for this version.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${doc}/changelog "\
kalvor (${CPACK_PACKAGE_VERSION}) stable; urgency=medium

  * Kalvor ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
kalvor_gzip(${doc}/changelog)
file(COPY ${CPACK_KALVOR_RELEASE_DIR}/copyright DESTINATION ${doc})
file(COPY ${CPACK_KALVOR_RELEASE_DIR}/lintian-overrides/kalvor
  DESTINATION ${root}/share/lintian/overrides)

file(RPATH_REMOVE FILE ${root}/bin/kalvor)

# Data files are not executable, directories are searchable; the library is not a program.
file(GLOB_RECURSE files LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
foreach(file ${files})
  if(IS_SYMLINK ${file})
  elseif(IS_DIRECTORY ${file} OR file MATCHES "/bin/[^/]+$")
    file(CHMOD ${file} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
