# Sources of this folder, added to qm_pc.
target_sources(qm_pc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/explode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/library_codecs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unpack.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unreduce.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unshrink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_directory.cpp
)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
target_link_libraries(qm_pc PRIVATE ZLIB::ZLIB BZip2::BZip2)
