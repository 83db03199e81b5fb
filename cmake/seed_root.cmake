# Copies the installation tree's default files (data/root) into the build's tree.
file(MAKE_DIRECTORY ${ROOT}/bin ${ROOT}/CONFIG ${ROOT}/LANGUAGE ${ROOT}/FONTS)
if(EXISTS ${SRC})
  file(COPY ${SRC}/ DESTINATION ${ROOT})
endif()
