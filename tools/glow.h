#pragma once
// The shape of a particle's glow, shared by the particle image and the icons.

// Alpha at distance d from the centre, d = 1 at the rim: a smoothstep of the
// squared falloff, so both the value and its slope reach 0 at the edge and the
// glow has no visible border.
inline double glow(double d) {
  if (d >= 1.0) return 0.0;
  const double t = 1.0 - d * d;
  return t * t * (3.0 - 2.0 * t);
}
