/*
 * Runs the pool's life cycle over one array of nodes: init puts every node index on the free pool,
 * emit moves one index from the free pool's end to the live list's end, and update walks the live
 * list and returns dead bodies to the free pool. freeCount and liveCount track the two lists'
 * sizes and change with every move.
 */
#include "particles/particle_system.h"

void ParticleSystem::init(int poolSize, const Vector2& a, const Vector2& b) {
  capacity = poolSize;
  a.copyTo(vectorA);
  b.copyTo(vectorB);
  if (poolSize > 0) {
    nodes_.resize(static_cast<std::size_t>(poolSize));
    for (std::int32_t i = 0; i < poolSize; ++i) freePool.pushBack(nodes_.data(), i);
  }
  freeCount = poolSize;
}

void ParticleSystem::emit(const Vector2& position, double angle, double speed, int life,
                          const Colour& colour) {
  // With no free body the emission is dropped, not queued.
  if (freeCount <= 0) return;
  const std::int32_t i = freePool.popBack(nodes_.data());
  // Recycled bodies are not cleared: init sets every field the next frame reads.
  nodes_[i].body.init(position, angle, speed, life, colour);
  liveParticles.pushBack(nodes_.data(), i);
  ++liveCount;
  --freeCount;
}

void ParticleSystem::update() {
  for (Emitter* emitter : emitters) emitter->update();

  Node* nodes = nodes_.data();
  std::int32_t i = liveParticles.first();
  while (i != kNoIndex) {
    Body& particle = nodes[i].body;
    // Only life exactly 0 recycles; unlink hands back the following index before the node joins
    // the free pool.
    if (particle.life == 0) {
      const std::int32_t next = liveParticles.unlink(nodes, i);
      freePool.pushBack(nodes, i);
      --liveCount;
      ++freeCount;
      i = next;
      continue;
    }
    if (attractionEnabled != 0) {
      for (const Attractor* attractor : attractors) attractor->applyForce(particle);
    }
    particle.velocity.scale(damping);
    particle.Body::update();  // pool bodies are plain Bodies
    i = nodes[i].links.next;
  }
}
