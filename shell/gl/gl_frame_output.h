#pragma once
// The display half of a frame on OpenGL: clearing, the particle batch and the text
// overlay. Presenting the finished frame is left to whoever owns the display: the
// window shows it, the offscreen tools finish it and read it back.

#include "shell/frame_loop.h"
#include "shell/scene.h"

class GlFrameOutput : public FrameOutput {
 public:
  void beginFrame() override;
  void drawParticles(ParticleSystem& system) override;
  void beginText() override;
  // Each line with the text drawer, in the current colour and blending.
  void drawOverlay(const std::vector<OverlayLine>& lines) override;
};

// What the scene needs from the GL side: the particle texture, made from
// kParticleImage. Needs a current context when the scene is built.
SceneServices glSceneServices();
