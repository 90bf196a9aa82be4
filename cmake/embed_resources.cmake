# Writes OUT: a C++ file that embeds every data file under ROOT into the program, for builds that
# have no resources folder to read (the web build). Run with cmake -P.
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.json ${ROOT}/*.txt)
list(SORT files)
set(body "")
foreach(f ${files})
  file(READ ${ROOT}/${f} content)
  string(FIND "${content}" ")leafnook\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${f} contains the embedding delimiter")
  endif()
  string(APPEND body "  leaf::Resources::Embed(\"${f}\", R\"leafnook(${content})leafnook\");\n")
endforeach()
file(WRITE ${OUT}.new "// Generated from resources/ by cmake/embed_resources.cmake. Do not edit.
#include \"platform/resources.hpp\"

namespace leaf {
void EmbedResources() {
${body}}
}  // namespace leaf
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
