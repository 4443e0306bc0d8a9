# Tools built from the program's own code: particles-capture saves the frames
# that particles-trace runs as PNG files, drawn offscreen; particles-timing is the
# program with every frame timed.

find_package(PkgConfig REQUIRED)
pkg_check_modules(OSMESA REQUIRED IMPORTED_TARGET osmesa)

add_library(particles_png_write STATIC platform/png_write.cpp)
target_include_directories(particles_png_write PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(particles_png_write PUBLIC PNG::PNG)

add_library(particles_offscreen STATIC platform/offscreen_gl.cpp)
target_include_directories(particles_offscreen PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(particles_offscreen PUBLIC PkgConfig::OSMESA)

# OSMesa comes first on the link line, ahead of the GL library that GLU pulls in:
# its GL entry points are then the ones the process uses, GLU's calls included.
# The program's frame output links the SDL layer for its presentation, which the
# capture replaces; SDL itself is never started.
add_executable(particles-capture tools/particles_capture.cpp)
target_link_libraries(particles-capture PRIVATE
  PkgConfig::OSMESA particles_offscreen particles_png_write particles_script particles_frame)

add_library(particles_timing STATIC tools/frame_timing.cpp)
target_link_libraries(particles_timing PUBLIC particles_shell)

add_executable(particles-timing tools/particles_timing.cpp)
target_link_libraries(particles-timing PRIVATE particles_timing particles_frame)
