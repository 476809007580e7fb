# The build's resource folder: every packaged resource and the sample content are assembled
# there from the sources under resources/. Steps add their outputs as dependencies of the
# target playroom_resources (built by default).
#   PLAYROOM_RESOURCE_OUTPUT_DIR   the folder (default: <build>/resources)
#   PLAYROOM_CONTENT_BASE_URL      the address the sample content server is reached at; the
#                                  configuration document names its packages under it
if(NOT PLAYROOM_RESOURCE_OUTPUT_DIR)
    set(PLAYROOM_RESOURCE_OUTPUT_DIR ${CMAKE_BINARY_DIR}/resources)
endif()
if(NOT PLAYROOM_CONTENT_BASE_URL)
    set(PLAYROOM_CONTENT_BASE_URL "http://127.0.0.1:8765/")
endif()
file(MAKE_DIRECTORY ${PLAYROOM_RESOURCE_OUTPUT_DIR})
add_custom_target(playroom_resources ALL)

# The sample content: configuration document, song-video packages, patched files.
include(${CMAKE_SOURCE_DIR}/resources/content/Content.cmake)
