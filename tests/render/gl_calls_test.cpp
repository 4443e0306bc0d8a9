// The GL calls of a particle draw and of a texture upload, recorded by the
// stand-in GL of recording_gl.cpp.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "particles/particle_system.h"
#include "platform/gl/text_drawer.h"
#include "platform/gl/texture_upload.h"
#include "tests/alloc_counter.h"
#include "tests/render/recording_gl.h"

namespace {

// Passed to emit as the particle colour; these tests check the GL calls, not the pixels.
const Colour kWhite{1.0f, 1.0f, 1.0f};

// The pointer defaults to null, so an expected call that passes no array only matches a recorded
// call that also passed none.
GlCall call(const char* name, std::vector<double> args, const void* pointer = nullptr) {
  return {name, std::move(args), pointer};
}

// The sixteen calls of one draw of `system`, whose arrays it has just filled.
std::vector<GlCall> drawSequence(const ParticleSystem& system) {
  // The count is four vertices per live particle, so three particles give 12. The pointers are the
  // arrays' data at the time of the call, so build this after draw(), which can grow the arrays.
  return {
      call("glBindTexture", {GL_TEXTURE_2D, double(system.textureName)}),
      call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}),
      call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR}),
      call("glEnableClientState", {GL_VERTEX_ARRAY}),
      call("glEnableClientState", {GL_TEXTURE_COORD_ARRAY}),
      call("glEnableClientState", {GL_COLOR_ARRAY}),
      call("glPushMatrix", {}),
      call("glVertexPointer", {3, GL_FLOAT, 0}, system.drawArrays.vertices.data()),
      call("glTexCoordPointer", {2, GL_FLOAT, 0}, system.drawArrays.texCoords.data()),
      call("glColorPointer", {4, GL_FLOAT, 0}, system.drawArrays.colours.data()),
      call("glTranslatef", {0.0, 0.0, double(system.depth)}),
      call("glDrawArrays", {GL_QUADS, 0, 4.0 * system.liveCount}),
      call("glPopMatrix", {}),
      call("glDisableClientState", {GL_VERTEX_ARRAY}),
      call("glDisableClientState", {GL_TEXTURE_COORD_ARRAY}),
      call("glDisableClientState", {GL_COLOR_ARRAY}),
  };
}

// Writes one line per call, with "ptr" for a non-null pointer, so a failed comparison shows the
// actual sequence.
void printCalls(std::ostream& out, const std::vector<GlCall>& calls) {
  for (const GlCall& c : calls) {
    out << c.name << "(";
    for (double a : c.args) out << a << " ";
    out << (c.pointer ? "ptr" : "") << ")\n";
  }
}

class DrawCalls : public ::testing::Test {
 protected:
  // The record is cleared before each test. The texture name 7 and depth -23.5 are distinct
  // values, so they are easy to spot among the recorded arguments.
  void SetUp() override {
    recording_gl::reset();
    system.init(10, Vector2{}, Vector2{});
    system.textureName = 7;
    system.texMaxU = system.texMaxV = 1.0f;
    system.depth = -23.5f;
  }
  void expectCalls(const std::vector<GlCall>& expected) {
    std::ostringstream actual;
    printCalls(actual, recording_gl::calls());
    EXPECT_EQ(recording_gl::calls(), expected) << actual.str();
  }
  ParticleSystem system;
};

// Three particles must be drawn by one glDrawArrays call, not by one call per particle.
TEST_F(DrawCalls, SixteenCallsInOrderWithOneDrawForAllParticles) {
  for (int i = 0; i < 3; ++i) system.emit(Vector2{}, 0.0, 0.0, 30, kWhite);
  system.draw();
  // Three quads, so drawSequence expects a count of 12.
  ASSERT_EQ(system.drawArrays.quads, 3);
  expectCalls(drawSequence(system));
}

TEST_F(DrawCalls, AnEmptyFrameStillIssuesEveryCall) {
  system.draw();
  std::vector<GlCall> expected = drawSequence(system);
  // Index 11 is the glDrawArrays entry. With no live particle its count is 0, yet the binding,
  // filters and client states are still set.
  EXPECT_EQ(expected[11], call("glDrawArrays", {GL_QUADS, 0, 0}));
  expectCalls(expected);
}

TEST_F(DrawCalls, EveryFrameSetsTheFiltersAndDrawsOnce) {
  system.emit(Vector2{}, 0.0, 0.0, 30, kWhite);
  system.draw();
  std::vector<GlCall> expected = drawSequence(system);
  // Two particles are now live, so the second draw's count is 8. The new depth of -40 shows up in
  // the second glTranslatef.
  system.emit(Vector2{}, 0.0, 0.0, 30, kWhite);
  system.depth = -40.0f;
  system.draw();
  // Built only after the second draw, so its pointers match the arrays as that draw used them.
  const std::vector<GlCall> second = drawSequence(system);
  EXPECT_EQ(second[11], call("glDrawArrays", {GL_QUADS, 0, 8}));
  // The two sequences back to back mean the second frame sets the filters again instead of relying
  // on the first.
  expected.insert(expected.end(), second.begin(), second.end());
  expectCalls(expected);
}

TEST_F(DrawCalls, TheSteadyStateAllocatesNothing) {
  for (int i = 0; i < 10; ++i) system.emit(Vector2{}, 0.0, 0.0, 30, kWhite);
  recording_gl::model().quiet = true;
  system.draw();  // grows the arrays
  // The updates between draws must not make the next draw need more array space than the first
  // draw reserved.
  for (int i = 0; i < 5; ++i) system.update();
  // Counted after the warm-up draw. Two further draws must leave the count unchanged.
  const std::size_t before = alloc_counter::allocations();
  system.draw();
  system.draw();
  EXPECT_EQ(alloc_counter::allocations(), before);
}

TEST(TextCalls, OnlyTheFirstCallAllocates) {
  recording_gl::reset();
  recording_gl::model().quiet = true;
  drawText("first call makes the atlas", 0, 0);
  const std::size_t before = alloc_counter::allocations();
  // These strings differ in length from the first one and from each other, and still nothing is
  // allocated.
  drawText("FPS : 60", 8, 576);
  drawText("Up/Down: Move emitter away from/towards the camera (-80.0000000)", 8, 75);
  EXPECT_EQ(alloc_counter::allocations(), before);
}

class UploadCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_gl::reset();
    // 42 acts as the caller's binding, which every upload must put back.
    recording_gl::model().boundTexture = 42;
  }
  // Every byte is 0x80. The width is widened to size_t before multiplying so large sizes do not
  // overflow int.
  static Image image(int width, int height) {
    Image im;
    im.width = width;
    im.height = height;
    im.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0x80);
    return im;
  }
  static std::vector<GlCall> named(const char* name) {
    std::vector<GlCall> out;
    for (const GlCall& c : recording_gl::calls()) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }
  // Returns calls.size() when nothing matches at or after `from`, so an ordering check against a
  // missing call fails.
  static std::size_t indexOf(const GlCall& wanted, std::size_t from = 0) {
    const auto& calls = recording_gl::calls();
    for (std::size_t i = from; i < calls.size(); ++i) {
      if (calls[i] == wanted) return i;
    }
    return calls.size();
  }
};

TEST_F(UploadCalls, LevelsAndSizes) {
  struct Case {
    int width, height, largestAccepted;
    bool mipmapped;
    std::vector<std::pair<int, int>> levels;
  };
  // 100x60 is raised to 128x64, and each later level halves every side above 1 until 1x1. A 3x1
  // image becomes 4x1. Without mipmaps only level 0 is made.
  const Case cases[] = {
      {100,
       60,
       1 << 20,
       true,
       {{128, 64}, {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}},
      // Refused sizes are halved on every side above 1 until accepted.
      {100, 60, 32, true, {{32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}},
      {3, 1, 1 << 20, true, {{4, 1}, {2, 1}, {1, 1}}},
      {1, 1, 1 << 20, true, {{1, 1}}},
      {100, 60, 1 << 20, false, {{128, 64}}},
  };
  for (const Case& c : cases) {
    recording_gl::reset();
    recording_gl::model().largestAccepted = c.largestAccepted;
    const Image im = image(c.width, c.height);
    const TextureUpload upload = uploadTexture(im, c.mipmapped);
    // Each case starts from a reset, so the upload gets the first name handed out.
    EXPECT_EQ(upload.name, 1u);
    EXPECT_EQ(upload.failure, "");

    std::vector<std::pair<int, int>> levels;
    int expectedLevel = 0;
    for (const GlCall& t : named("glTexImage2D")) {
      // Calls on any other target are not counted as levels.
      if (t.args[0] != GL_TEXTURE_2D) continue;
      // Levels must be numbered from 0 without gaps.
      EXPECT_EQ(t.args[1], expectedLevel++);
      EXPECT_EQ(t.args[2], GL_RGBA8);
      EXPECT_EQ(t.args[6], GL_RGBA);
      EXPECT_EQ(t.args[7], GL_UNSIGNED_BYTE);
      EXPECT_NE(t.pointer, nullptr);
      levels.emplace_back(int(t.args[3]), int(t.args[4]));
    }
    EXPECT_EQ(levels, c.levels) << c.width << "x" << c.height;
    // Every level that differs from the image in size is scaled from the image.
    std::size_t scaled = 0;
    // Each scale reads the original image at its own size, not the previous level. Arguments 4 and
    // 5 are the output size.
    for (const GlCall& s : named("gluScaleImage")) {
      EXPECT_EQ(s.pointer, im.rgba.data());
      EXPECT_EQ(s.args[1], c.width);
      EXPECT_EQ(s.args[2], c.height);
      EXPECT_EQ(std::make_pair(int(s.args[4]), int(s.args[5])), c.levels[scaled]);
      ++scaled;
    }
    // For the 1x1 case the single level is the image itself, so no scale is made. For 100x60, all
    // 8 levels are scaled.
    const bool firstIsImage = c.levels[0] == std::make_pair(c.width, c.height);
    EXPECT_EQ(scaled, c.levels.size() - (firstIsImage ? 1 : 0));
    // Filters are left to the draw, which sets them on every frame.
    EXPECT_TRUE(named("glTexParameteri").empty()) << "no texture parameters are set";
  }
}

TEST_F(UploadCalls, PixelStoreAndBindingAreRestored) {
  const Image im = image(100, 60);
  uploadTexture(im, true);
  const auto& calls = recording_gl::calls();
  const std::size_t push = indexOf(call("glPushClientAttrib", {GL_CLIENT_PIXEL_STORE_BIT}));
  const std::size_t pop = indexOf(call("glPopClientAttrib", {}));
  const std::size_t firstScale = indexOf(named("gluScaleImage").front());
  const std::size_t lastTexImage = indexOf(named("glTexImage2D").back());
  ASSERT_LT(push, calls.size());
  // Searching from `push` requires each pixel-store setting to come after the push and before the
  // first scale.
  EXPECT_LT(indexOf(call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}), push), firstScale);
  EXPECT_LT(indexOf(call("glPixelStorei", {GL_PACK_ALIGNMENT, 1}), push), firstScale);
  EXPECT_LT(indexOf(call("glPixelStorei", {GL_UNPACK_ROW_LENGTH, 0}), push), firstScale);
  EXPECT_LT(lastTexImage, pop);
  // The upload's last call rebinds the caller's texture.
  EXPECT_EQ(calls.back(), call("glBindTexture", {GL_TEXTURE_2D, 42}));
  EXPECT_EQ(recording_gl::model().boundTexture, 42u);
}

// A level that cannot be made fails the whole upload: no texture is left behind,
// and the caller's binding and pixel-store settings are back.
TEST_F(UploadCalls, AFailingLevelFailsTheUploadAndLeavesNothing) {
  struct Case {
    const char* name;
    int scaleError;
    unsigned int texImageError;
    int failingLevel;
    const char* failure;
  };
  // The level chain is 128x64, 64x32, 32x16, 16x8, so a failure at level 3 reports 16x8. A scale
  // failure comes before any level, while a refused level 3 leaves four glTexImage2D calls.
  const Case cases[] = {
      {"scale", GLU_OUT_OF_MEMORY, 0, 0, "cannot scale the image to 128x64: out of memory"},
      {"level 0", 0, GL_OUT_OF_MEMORY, 0, "the GL refused the 128x64 level: out of memory"},
      {"level 3", 0, GL_OUT_OF_MEMORY, 3, "the GL refused the 16x8 level: out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recording_gl::reset();
    recording_gl::model().boundTexture = 42;
    recording_gl::model().scaleError = c.scaleError;
    recording_gl::model().texImageError = c.texImageError;
    recording_gl::model().texImageErrorLevel = c.failingLevel;
    const TextureUpload upload = uploadTexture(image(100, 60), true);
    EXPECT_EQ(upload.name, 0u);
    EXPECT_EQ(upload.failure, c.failure);
    EXPECT_EQ(named("glDeleteTextures").size(), 1u) << "the texture made for it is deleted";
    int levels = 0;
    for (const GlCall& t : named("glTexImage2D")) levels += t.args[0] == GL_TEXTURE_2D ? 1 : 0;
    EXPECT_EQ(levels, c.scaleError ? 0 : c.failingLevel + 1) << "no level after the failing one";
    // The pop happens on the failure path too.
    EXPECT_LT(indexOf(call("glPopClientAttrib", {})), recording_gl::calls().size());
    EXPECT_EQ(recording_gl::model().boundTexture, 42u);
  }
}

TEST(UploadFailure, RefusingEvenOneByOneIsFatal) {
  // Runs the death test in a re-executed process rather than a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // When even 1x1 is refused, the process must exit with EXIT_FAILURE and print exactly this one
  // line.
  EXPECT_EXIT(
      {
        recording_gl::reset();
        recording_gl::model().refuseEverything = 1;
        Image im;
        im.width = 8;
        im.height = 8;
        im.rgba.assign(256, 0);
        uploadTexture(im, true);
      },
      ::testing::ExitedWithCode(EXIT_FAILURE), "^Unable to calculate tex size\n$");
}

}  // namespace
