# The best-score record file's text form: tolerant parsing and the exact bytes written.
target_sources(tessary_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/record_file.cpp)
