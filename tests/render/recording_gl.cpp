/*
 * Defines the GL and GLU entry points themselves, so code linked against them lands here. Each
 * call appends a GlCall to the shared list through record, unless the model is quiet. The queries
 * answer from the Model or from two file-local values. glTexImage2D sets proxyWidth and
 * pendingError, which glGetTexLevelParameteriv and glGetError read later, so those answers depend
 * on call order. A test calls reset, adjusts fields of model(), runs the code under test, then
 * inspects calls().
 */
#include "tests/render/recording_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <initializer_list>

namespace {

// Width of the last proxy glTexImage2D, or 0 if it was refused; it is what a proxy level 0
// GL_TEXTURE_WIDTH query reports.
int proxyWidth = 0;
GLenum pendingError = GL_NO_ERROR;  // what the next glGetError answers

}  // namespace

namespace recording_gl {

std::vector<GlCall>& calls() {
  static std::vector<GlCall> list;
  return list;
}

Model& model() {
  static Model state;
  return state;
}

void reset() {
  calls().clear();
  // Assigning a fresh Model restores every default, including nextName 1 and quiet false.
  model() = Model{};
  pendingError = GL_NO_ERROR;
}

}  // namespace recording_gl

namespace {

void record(const char* name, std::initializer_list<double> args, const void* pointer = nullptr) {
  // Quiet only suppresses recording; the model side effects in each function still happen.
  if (recording_gl::model().quiet) return;
  recording_gl::calls().push_back({name, args, pointer});
}

}  // namespace

void glBindTexture(GLenum target, GLuint texture) {
  record("glBindTexture", {double(target), double(texture)});
  // Only the 2D target changes the binding that glGetIntegerv reports.
  if (target == GL_TEXTURE_2D) recording_gl::model().boundTexture = texture;
}
void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  record("glTexParameteri", {double(target), double(pname), double(param)});
}
void glEnableClientState(GLenum array) { record("glEnableClientState", {double(array)}); }
void glDisableClientState(GLenum array) { record("glDisableClientState", {double(array)}); }
void glPushMatrix() { record("glPushMatrix", {}); }
void glPopMatrix() { record("glPopMatrix", {}); }
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* ptr) {
  record("glVertexPointer", {double(size), double(type), double(stride)}, ptr);
}
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* ptr) {
  record("glTexCoordPointer", {double(size), double(type), double(stride)}, ptr);
}
void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* ptr) {
  record("glColorPointer", {double(size), double(type), double(stride)}, ptr);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  record("glTranslatef", {double(x), double(y), double(z)});
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  record("glDrawArrays", {double(mode), double(first), double(count)});
}

void glGetIntegerv(GLenum pname, GLint* params) {
  record("glGetIntegerv", {double(pname)});
  *params = pname == GL_TEXTURE_BINDING_2D ? GLint(recording_gl::model().boundTexture) : 0;
}
void glPushClientAttrib(GLbitfield mask) { record("glPushClientAttrib", {double(mask)}); }
void glPopClientAttrib() { record("glPopClientAttrib", {}); }
void glPixelStorei(GLenum pname, GLint param) {
  record("glPixelStorei", {double(pname), double(param)});
}
void glGenTextures(GLsizei n, GLuint* textures) {
  record("glGenTextures", {double(n)});
  // Names are handed out consecutively from nextName and never reused, since glDeleteTextures only
  // records the call.
  for (GLsizei i = 0; i < n; ++i) textures[i] = recording_gl::model().nextName++;
}
void glDeleteTextures(GLsizei n, const GLuint* /*textures*/) {
  record("glDeleteTextures", {double(n)});
}
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
  record("glTexImage2D",
         {double(target), double(level), double(internalFormat), double(width), double(height),
          double(border), double(format), double(type)},
         pixels);
  const recording_gl::Model& model = recording_gl::model();
  // The error fires only for the 2D target at the chosen level. With texImageErrorLevel 2, uploads
  // of levels 0 and 1 pass, and level 2 sets the pending error.
  if (target == GL_TEXTURE_2D && model.texImageError != 0 && level == model.texImageErrorLevel) {
    pendingError = model.texImageError;
  }
  if (target == GL_PROXY_TEXTURE_2D) {
    const recording_gl::Model& m = recording_gl::model();
    // A size is accepted unless everything is refused and neither side exceeds largestAccepted.
    // With the default 1 << 20, a 128 x 64 proxy is accepted and proxyWidth becomes 128.
    const bool accepted =
        !m.refuseEverything && width <= m.largestAccepted && height <= m.largestAccepted;
    proxyWidth = accepted ? width : 0;
  }
}
void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
  record("glGetTexLevelParameteriv", {double(target), double(level), double(pname)});
  *params =
      (target == GL_PROXY_TEXTURE_2D && level == 0 && pname == GL_TEXTURE_WIDTH) ? proxyWidth : 0;
}
GLint gluScaleImage(GLenum format, GLsizei wIn, GLsizei hIn, GLenum typeIn, const void* dataIn,
                    GLsizei wOut, GLsizei hOut, GLenum typeOut, GLvoid* dataOut) {
  record("gluScaleImage",
         {double(format), double(wIn), double(hIn), double(typeIn), double(wOut), double(hOut),
          double(typeOut)},
         dataIn);
  // Zeroes the output as 4 bytes per pixel whatever the format and type, so 128 x 64 clears 32768
  // bytes. It returns scaleError, where 0 means success.
  std::memset(dataOut, 0, static_cast<std::size_t>(wOut) * hOut * 4);
  return recording_gl::model().scaleError;
}
GLenum glGetError() {
  record("glGetError", {});
  // The error is reported once and then cleared, so a second glGetError answers GL_NO_ERROR.
  const GLenum error = pendingError;
  pendingError = GL_NO_ERROR;
  return error;
}
const GLubyte* gluErrorString(GLenum error) {
  // The GL and GLU out-of-memory codes share one text; every other code, GL_NO_ERROR included,
  // gets the generic one.
  return reinterpret_cast<const GLubyte*>(error == GL_OUT_OF_MEMORY || error == GLU_OUT_OF_MEMORY
                                              ? "out of memory"
                                              : "some other error");
}

// What the text drawer calls besides the above.
void glPushAttrib(GLbitfield mask) { record("glPushAttrib", {double(mask)}); }
void glPopAttrib() { record("glPopAttrib", {}); }
void glMatrixMode(GLenum mode) { record("glMatrixMode", {double(mode)}); }
void glLoadIdentity() { record("glLoadIdentity", {}); }
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near,
             GLdouble far) {
  record("glOrtho", {left, right, bottom, top, near, far});
}
void glEnable(GLenum cap) { record("glEnable", {double(cap)}); }
void glDisable(GLenum cap) { record("glDisable", {double(cap)}); }
void glTexEnvi(GLenum target, GLenum pname, GLint param) {
  record("glTexEnvi", {double(target), double(pname), double(param)});
}
void glBegin(GLenum mode) { record("glBegin", {double(mode)}); }
void glEnd() { record("glEnd", {}); }
void glTexCoord2f(GLfloat s, GLfloat t) { record("glTexCoord2f", {double(s), double(t)}); }
void glVertex2i(GLint x, GLint y) { record("glVertex2i", {double(x), double(y)}); }
