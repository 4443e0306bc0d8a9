// The GL 1.1 calls that Emscripten's emulation lacks, for what the program uses
// them for: the text drawer brackets its drawing with the attribute stacks (its
// enables, texture binding and matrix mode; the pixel-store settings of its upload),
// and start-up sets the clear depth.

#include <GL/gl.h>
#include <emscripten.h>

extern "C" void glClearDepthf(GLclampf depth);

namespace {

// The emulation keeps 2D texturing as a state of its texture units, which
// glIsEnabled does not read.
// clang-format off
EM_JS(GLboolean, texture2DEnabled, (), {
  var units = GLImmediate.TexEnvJIT;
  return units.getTexUnitType(units.getActiveTexture()) == 0x0DE1 ? 1 : 0;
});
// clang-format on

GLboolean enabled(GLenum capability) {
  return capability == GL_TEXTURE_2D ? texture2DEnabled() : glIsEnabled(capability);
}

constexpr GLenum kEnables[] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_ALPHA_TEST, GL_TEXTURE_2D, GL_BLEND};
constexpr int kEnableCount = sizeof(kEnables) / sizeof(kEnables[0]);
constexpr int kStackDepth = 4;

struct ServerAttributes {
  GLbitfield mask = 0;
  GLboolean enabled[kEnableCount] = {};
  GLint textureBinding = 0;
  GLint matrixMode = GL_MODELVIEW;
};
ServerAttributes serverStack[kStackDepth];
int serverDepth = 0;

struct ClientAttributes {
  GLbitfield mask = 0;
  GLint unpackAlignment = 4;
  GLint packAlignment = 4;
};
ClientAttributes clientStack[kStackDepth];
int clientDepth = 0;

}  // namespace

void glPushAttrib(GLbitfield mask) {
  if (serverDepth == kStackDepth) return;  // GL_STACK_OVERFLOW: nothing is pushed
  ServerAttributes& saved = serverStack[serverDepth++];
  saved.mask = mask;
  if (mask & GL_ENABLE_BIT)
    for (int i = 0; i < kEnableCount; ++i) saved.enabled[i] = enabled(kEnables[i]);
  if (mask & GL_TEXTURE_BIT) glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved.textureBinding);
  if (mask & GL_TRANSFORM_BIT) glGetIntegerv(GL_MATRIX_MODE, &saved.matrixMode);
}

void glPopAttrib() {
  if (serverDepth == 0) return;
  const ServerAttributes& saved = serverStack[--serverDepth];
  if (saved.mask & GL_ENABLE_BIT) {
    for (int i = 0; i < kEnableCount; ++i) {
      if (saved.enabled[i])
        glEnable(kEnables[i]);
      else
        glDisable(kEnables[i]);
    }
  }
  if (saved.mask & GL_TEXTURE_BIT)
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved.textureBinding));
  if (saved.mask & GL_TRANSFORM_BIT) glMatrixMode(static_cast<GLenum>(saved.matrixMode));
}

void glPushClientAttrib(GLbitfield mask) {
  if (clientDepth == kStackDepth) return;
  ClientAttributes& saved = clientStack[clientDepth++];
  saved.mask = mask;
  if (mask & GL_CLIENT_PIXEL_STORE_BIT) {
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved.unpackAlignment);
    glGetIntegerv(GL_PACK_ALIGNMENT, &saved.packAlignment);
  }
}

void glPopClientAttrib() {
  if (clientDepth == 0) return;
  const ClientAttributes& saved = clientStack[--clientDepth];
  if (saved.mask & GL_CLIENT_PIXEL_STORE_BIT) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, saved.unpackAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, saved.packAlignment);
  }
}

void glClearDepth(GLclampd depth) { glClearDepthf(static_cast<GLclampf>(depth)); }
