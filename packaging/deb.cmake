# The Debian package, made by CPack from the install rules: `make package`, or
# `cpack -G DEB` in the build directory, gives particles_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME particles)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PARTICLES_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages, as dpkg-shlibdeps reads them off the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens libGL.so.1 itself, which no binary names; Mesa's drivers do the
# drawing; the timing tool draws its plot with gnuplot.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnuplot-nox")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"steer bursts of glowing particles around two attractors
One emitter at the centre of an 800x600 display fires bursts of particles from
a fixed pool of 10000; two attractors, left and right of it, bend their paths.
The particles are soft, additively blended glows that shrink and fade as their
life runs out, in one of six palettes. The keyboard steers every parameter, and
a text overlay shows the frame rate, the number of live particles and the
current value of every setting.
.
The simulation is deterministic. The package also holds its tools:
particles-trace prints the state after a key script, particles-record records
a session as one, particles-capture draws a script's frames into pictures or a
video, and particles-timing times every frame.")
include(CPack)
