#pragma once
// The formats of the program's textures where desktop GL and WebGL part ways.

#include <GL/gl.h>

#ifdef __EMSCRIPTEN__
// WebGL 1 takes only unsized internal formats; its GL_RGBA is 8 bits a component.
inline constexpr GLint kRgbaInternalFormat = GL_RGBA;
// GL_CLAMP is not WebGL's; on whole texels, clamping to the edge is the same.
inline constexpr GLint kClampWrap = GL_CLAMP_TO_EDGE;
#else
inline constexpr GLint kRgbaInternalFormat = GL_RGBA8;
inline constexpr GLint kClampWrap = GL_CLAMP;
#endif
