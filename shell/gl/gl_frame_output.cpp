/*
 * Issues the GL calls behind each frame step, relying on the matrix mode and state that start-up
 * set.
 */
#include "shell/gl/gl_frame_output.h"

#include <GL/gl.h>

#include "platform/gl/text_drawer.h"

void GlFrameOutput::beginFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();  // the modelview matrix, selected since start-up
}

void GlFrameOutput::drawParticles(ParticleSystem& system) { system.draw(); }

void GlFrameOutput::beginText() { glColor3f(1.0f, 1.0f, 1.0f); }

void GlFrameOutput::drawOverlay(const std::vector<OverlayLine>& lines) {
  for (const OverlayLine& line : lines) drawText(line.text, line.x, line.y);
}

SceneServices glSceneServices() {
  SceneServices services;
  // The upload happens inside the lambda, so it runs only when the scene calls the service, and a
  // context must be current at that moment.
  services.loadTexture = [](ParticleSystem& system) { system.loadTexture(kParticleImage); };
  return services;
}
