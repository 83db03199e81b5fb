# Puts the starter tool database into the installation tree without ever replacing a user's own:
# the file is copied when the tree has none, or when the tree's file is still the copy an earlier
# build put there (kept beside the generated file), so a changed table reaches a database nobody
# has touched. A database the user edited, or one that came from elsewhere, stays as it is.
#   cmake -DSTARTER=<generated> -DINSTALLED=<copy last put in the tree> -DTARGET=<tree's file> -P ...
if(EXISTS ${TARGET})
  if(NOT EXISTS ${INSTALLED})
    return()
  endif()
  file(SHA256 ${TARGET} target_hash)
  file(SHA256 ${INSTALLED} installed_hash)
  if(NOT target_hash STREQUAL installed_hash)
    return()
  endif()
  file(SHA256 ${STARTER} starter_hash)
  if(starter_hash STREQUAL target_hash)
    return()
  endif()
endif()
get_filename_component(folder ${TARGET} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(COPY_FILE ${STARTER} ${TARGET})
file(COPY_FILE ${STARTER} ${INSTALLED})
