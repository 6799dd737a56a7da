# Writes the site's service worker: the list of every file of the site and a cache name made of
# a hash of their contents, so that any change of any file is a new cache that replaces the old.
# Called with -DSITE=<the built site> -DWORKER=<worker.js> -DOUTPUT=<the worker in the site>
# -DFILES=<the site's files, relative, separated by |>.
string(REPLACE "|" ";" files "${FILES}")
set(contents "")
set(listed "")
foreach(name IN LISTS files)
    if(NOT EXISTS ${SITE}/${name})
        message(FATAL_ERROR "The site has no ${name}")
    endif()
    file(SHA256 ${SITE}/${name} digest)
    string(APPEND contents "${name} ${digest}\n")
    string(APPEND listed "  '${name}',\n")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${WORKER} worker)
string(REPLACE "=VERSION=" "${version}" worker "${worker}")
string(REPLACE "  '=FILES=',\n" "${listed}" worker "${worker}")
file(WRITE ${OUTPUT}.new "${worker}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
