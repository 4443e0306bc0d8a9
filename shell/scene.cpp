/*
 * Builds the scene's objects once and re-configures the emitter on request. The constructor fills
 * the pool, the system's drawing fields and the settings, then configures the emitter from those
 * settings before adding it and the two attractors to the system. reconfigureEmitter is called
 * later to apply changed settings to the emitter.
 */
#include "shell/scene.h"

#include "platform/debug_log.h"

void placeAttractor(Attractor& attractor, float x) {
  Vector2 place;
  place.x = x;
  attractor.init(place, 0.0, 0.0, 0, kNoColour);  // attractors are never drawn
  attractor.mass = 4.0f;
  attractor.radius = 10.0f;
  attractor.strength = 1.1f;
  attractor.polarity = 1.0f;  // maxForce stays 0: no limit
}

Scene::Scene(const SceneServices& services) {
  system.init(kPoolSize, Vector2{}, Vector2{});
  if (services.loadTexture) services.loadTexture(system);
  system.particleSize = 1.0f;
  system.depth = -80.0f;
  system.damping = 0.93f;

  settings.particlesPerEmission = 10;
  settings.emissionInterval = 10;
  settings.spread = 45.0f;
  settings.particleSpeed = 0.01f;
  settings.particleSpeedVariation = 0.2f;
  settings.particleLife = 500;
  settings.particleLifeVariation = 20;
  settings.palette = &kPalettes[0];

  emitter.configure(emitterPosition, 90.0f, 0.0f, 0, settings, system);
  emitter.emitting = 1;
  system.addEmitter(emitter);

  placeAttractor(attractor1, -10.0f);
  system.addAttractor(attractor1);
  placeAttractor(attractor2, 10.0f);
  system.addAttractor(attractor2);

  debugLog("About to start running");
  if (services.hidePointer) services.hidePointer();
}

void reconfigureEmitter(Scene& scene) {
  // Passing the emitter's own current angle keeps the direction its rotation has reached, so a
  // settings change does not snap it back to 90 degrees.
  scene.emitter.configure(scene.emitterPosition, scene.emitter.angle, 0.0f, 0, scene.settings,
                          scene.system);
}
