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

# The packaged resources, laid out under the folder as the app names its files
# (resources/README.md): every source under resources/ lands at the same relative path.
#   *.svg                pictures (*.png), with res-ipadhd/ at twice the size and res-ko/ (and
#                        res-ko-ipadhd/) from a sibling *.ko.svg
#   *.wav.sound, *.ogg.sound   sounds made by sox
#   *.mp4.video          videos made by ffmpeg
#   *.layout.json        layout files (*.ccbi), compiled by tools/layoutc
#   strings/, config/    copied as they are
# The rules are in cmake/PlayroomResourceRules.cmake; resources/content/ has its own steps.
include(PlayroomResourceRules)
set(PLAYROOM_RESOURCE_SOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)

# The sample content: configuration document, song-video packages, patched files.
include(${CMAKE_SOURCE_DIR}/resources/content/Content.cmake)

playroom_rasterize_svg_folder(TARGET playroom_pictures HIGH_RESOLUTION LANGUAGES ko
    SOURCE_DIR ${PLAYROOM_RESOURCE_SOURCE_DIR} OUTPUT_DIR ${PLAYROOM_RESOURCE_OUTPUT_DIR}
    EXCLUDE content game/pictures game/tools camera/characters)
# Pictures composed from shared shape descriptions (their folders are left out above): the
# colouring pictures with their menu frames, the tools of the drawing menu, the camera
# characters with their panels.
include(${PLAYROOM_RESOURCE_SOURCE_DIR}/game/pictures/Pictures.cmake)
include(${PLAYROOM_RESOURCE_SOURCE_DIR}/game/tools/Tools.cmake)
include(${PLAYROOM_RESOURCE_SOURCE_DIR}/camera/characters/Characters.cmake)
playroom_make_sound_folder(TARGET playroom_sounds
    SOURCE_DIR ${PLAYROOM_RESOURCE_SOURCE_DIR} OUTPUT_DIR ${PLAYROOM_RESOURCE_OUTPUT_DIR}
    EXCLUDE content)
playroom_make_video_folder(TARGET playroom_videos
    SOURCE_DIR ${PLAYROOM_RESOURCE_SOURCE_DIR} OUTPUT_DIR ${PLAYROOM_RESOURCE_OUTPUT_DIR}
    EXCLUDE content)
foreach(folder strings config)
    playroom_copy_resources(TARGET playroom_resource_files
        SOURCE_DIR ${PLAYROOM_RESOURCE_SOURCE_DIR}/${folder}
        OUTPUT_DIR ${PLAYROOM_RESOURCE_OUTPUT_DIR}/${folder})
endforeach()
# Layout files: the layout compiler is a target of tools/ (added later; CMake resolves the
# target when it generates the build).
include(${CMAKE_SOURCE_DIR}/tools/layoutc/LayoutCompile.cmake)
playroom_compile_layouts(TARGET playroom_layouts
    SOURCE_DIR ${PLAYROOM_RESOURCE_SOURCE_DIR} OUTPUT_DIR ${PLAYROOM_RESOURCE_OUTPUT_DIR})
add_dependencies(playroom_resources playroom_layouts)
