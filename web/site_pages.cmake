# Writes a page of the site with the head both pages share: the page's line
# "<!-- shared head: SCRIPT [LOCK] -->" becomes head.html with the page's own script and the
# lock it asks for first (none for the editor).
# Called with -DPAGE=<the page's source> -DHEAD=<head.html> -DOUTPUT=<the page in the site>.
file(READ ${PAGE} page)
file(READ ${HEAD} head)
string(REGEX MATCH "<!-- shared head: ([^ ]+) ?([^ ]*) -->\n" line "${page}")
if(NOT line)
    message(FATAL_ERROR "${PAGE} has no line <!-- shared head: SCRIPT [LOCK] -->")
endif()
string(REPLACE "@SCRIPT@" "${CMAKE_MATCH_1}" head "${head}")
string(REPLACE "@LOCK@" "${CMAKE_MATCH_2}" head "${head}")
string(REPLACE "${line}" "${head}" page "${page}")
file(WRITE ${OUTPUT}.new "${page}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
