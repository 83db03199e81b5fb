# Turns a string-table source into a module's language resource file: a header naming the
# file's form and the entries the installation services check, then the table unchanged.
#   cmake -DIN=<source.txt> -DOUT=<MODULElang.DLL> -DVERSION=<n> -P make_strings.cmake
file(READ ${IN} _body)
get_filename_component(_outdir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${_outdir})
file(WRITE ${OUT} "QVSTRINGS\t1\n@GetDllKxVersion\t${VERSION}\n@_IsLoaded@0\t1\n${_body}")
