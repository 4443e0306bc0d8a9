#pragma once
// The particle system as an emitter sees it: a pool of free bodies, and a way to
// launch one. ParticleSystem (particles/particle_system.h) is the one pool of the
// program; motion/ knows only this much of it, so that it builds below particles/.

#include "motion/colour.h"
#include "motion/vector2.h"

class ParticlePool {
 public:
  virtual int getFreeCount() const = 0;
  // angle in degrees and speed in units per frame, passed on unrounded.
  virtual void emit(const Vector2& position, double angle, double speed, int life,
                    const Colour& colour) = 0;

 protected:
  ~ParticlePool() = default;
};
