# The pixel layer of the core: surfaces with their raster operations, and the masked composition.
target_sources(tessary_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/surface.cpp ${CMAKE_CURRENT_LIST_DIR}/tiles.cpp)
