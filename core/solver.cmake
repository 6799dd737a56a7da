# The stage solver and the problem-file format, both standard library only.
target_sources(tessary_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/solver.cpp ${CMAKE_CURRENT_LIST_DIR}/problem_file.cpp)
