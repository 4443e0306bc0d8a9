#pragma once
// The keyboard controls, written once as a table. Every reader takes its rows from
// here: the controls of each frame, the help lines of the overlay, the key-script
// generator and the tests. A row is applied in table order, and its key is queried
// once per frame before its guard is tested, so a press that meets a guard is
// consumed and does nothing.

#include <array>
#include <type_traits>

#include "platform/keyboard.h"
#include "shell/frame_loop.h"
#include "shell/scene.h"

enum class KeyQuery {
  kPressed,  // acts once per press
  kHeld,     // acts once per frame while the key is down
};

// What a control changes. The attractor quantities stand for both attractors,
// which always change together; the overlay shows the first one's.
enum class Quantity {
  kNone,
  kShowHelp,              // loop flag
  kPalette,               // of the settings and of the emitter
  kDepth,                 // system
  kRotationSpeed,         // emitter
  kParticleSpeed,         // settings
  kParticlesPerEmission,  // settings
  kSpread,                // settings
  kParticleSize,          // system
  kAttractorMass,         // both attractors
  kAttractorRadius,       // both attractors
  kMinVisibleAge,         // system
  kEmitting,              // emitter flag
  kAttractionEnabled,     // system flag
  kPolarity,              // both attractors
};

enum class Change {
  kToggle,  // a flag becomes 1 if it was 0, else 0
  kStep,    // the step is added; counts stop at INT_MAX instead of overflowing
  kNegate,  // multiplied by -1
  kSet,     // the palette numbered `step` is chosen
};

enum class Guard {
  kNone,
  kAbove,  // acts only while the value (each value, for both attractors) is above the bound
  kBelow,  // acts only while it is below the bound
};

inline constexpr int kNoHelpLine = -1;

struct Control {
  int key;              // virtual-key code
  const char* keyName;  // as the README's table names the key
  KeyQuery query;
  Quantity quantity;
  Change change;
  float step = 0.0f;  // a float constant, widened to double when added
  Guard guard = Guard::kNone;
  float bound = 0.0f;          // compared with the value as it is stored
  bool reconfigures = false;   // the settings changed: configure the emitter again
  int helpLine = kNoHelpLine;  // the help line that names the key, if any
};

// In the order they are applied. Columns: key, its name in the README, query,
// quantity, change, step, guard, bound, re-configures the emitter, help line.
// clang-format off
inline constexpr std::array<Control, 28> kControls{{
    {'H',         "H",     KeyQuery::kPressed, Quantity::kShowHelp,             Change::kToggle},
    {'1',         "1",     KeyQuery::kPressed, Quantity::kPalette,              Change::kSet,    1,     Guard::kNone,  0,      false, 11},
    {'2',         "2",     KeyQuery::kPressed, Quantity::kPalette,              Change::kSet,    2,     Guard::kNone,  0,      false, 11},
    {'3',         "3",     KeyQuery::kPressed, Quantity::kPalette,              Change::kSet,    3,     Guard::kNone,  0,      false, 11},
    {'4',         "4",     KeyQuery::kPressed, Quantity::kPalette,              Change::kSet,    4,     Guard::kNone,  0,      false, 11},
    {'5',         "5",     KeyQuery::kPressed, Quantity::kPalette,              Change::kSet,    5,     Guard::kNone,  0,      false, 11},
    {'6',         "6",     KeyQuery::kPressed, Quantity::kPalette,              Change::kSet,    6},
    {key::kUp,    "Up",    KeyQuery::kHeld,    Quantity::kDepth,                Change::kStep,   -0.2f, Guard::kNone,  0,      false, 0},
    {key::kDown,  "Down",  KeyQuery::kHeld,    Quantity::kDepth,                Change::kStep,   0.2f,  Guard::kNone,  0,      false, 0},
    {'A',         "A",     KeyQuery::kHeld,    Quantity::kRotationSpeed,        Change::kStep,   -0.1f, Guard::kNone,  0,      false, 3},
    {'D',         "D",     KeyQuery::kHeld,    Quantity::kRotationSpeed,        Change::kStep,   0.1f,  Guard::kNone,  0,      false, 3},
    {key::kLeft,  "Left",  KeyQuery::kHeld,    Quantity::kParticleSpeed,        Change::kStep,   0.01f, Guard::kNone,  0,      true,  1},
    {key::kRight, "Right", KeyQuery::kHeld,    Quantity::kParticleSpeed,        Change::kStep,   -0.01f,Guard::kNone,  0,      true,  1},
    {'P',         "P",     KeyQuery::kPressed, Quantity::kParticlesPerEmission, Change::kStep,   1,     Guard::kNone,  0,      true,  5},
    {'L',         "L",     KeyQuery::kPressed, Quantity::kParticlesPerEmission, Change::kStep,   -1,    Guard::kAbove, 1,      true,  5},
    {'W',         "W",     KeyQuery::kHeld,    Quantity::kSpread,               Change::kStep,   1.0f,  Guard::kBelow, 360.0f, true,  2},
    {'S',         "S",     KeyQuery::kHeld,    Quantity::kSpread,               Change::kStep,   -1.0f, Guard::kAbove, 0.0f,   true,  2},
    {'Z',         "Z",     KeyQuery::kHeld,    Quantity::kParticleSize,         Change::kStep,   -0.1f, Guard::kAbove, 0.1f,   false, 4},
    {'X',         "X",     KeyQuery::kHeld,    Quantity::kParticleSize,         Change::kStep,   0.1f,  Guard::kBelow, 10.0f,  false, 4},
    {'O',         "O",     KeyQuery::kHeld,    Quantity::kAttractorMass,        Change::kStep,   0.1f,  Guard::kNone,  0,      false, 6},
    {'K',         "K",     KeyQuery::kHeld,    Quantity::kAttractorMass,        Change::kStep,   -0.1f, Guard::kAbove, 0.0f,   false, 6},
    {'I',         "I",     KeyQuery::kHeld,    Quantity::kAttractorRadius,      Change::kStep,   0.1f,  Guard::kNone,  0,      false, 7},
    {'J',         "J",     KeyQuery::kHeld,    Quantity::kAttractorRadius,      Change::kStep,   -0.1f, Guard::kAbove, 0.0f,   false, 7},
    {'M',         "M",     KeyQuery::kHeld,    Quantity::kMinVisibleAge,        Change::kStep,   1},
    {'N',         "N",     KeyQuery::kHeld,    Quantity::kMinVisibleAge,        Change::kStep,   -1,    Guard::kAbove, 0},
    {key::kSpace, "Space", KeyQuery::kPressed, Quantity::kEmitting,             Change::kToggle, 0,     Guard::kNone,  0,      false, 8},
    {'0',         "0",     KeyQuery::kPressed, Quantity::kAttractionEnabled,    Change::kToggle, 0,     Guard::kNone,  0,      false, 9},
    {key::kEquals,"=",     KeyQuery::kPressed, Quantity::kPolarity,             Change::kNegate, 0,     Guard::kNone,  0,      false, 10},
}};
// clang-format on

// The help lines, top to bottom. A line that shows a value ends in the value and ")".
// Line 1 names Left first: Left raises the speed and Right lowers it.
struct HelpLine {
  const char* text;
  Quantity shows;  // kNone: the line has no value
};

inline constexpr std::array<HelpLine, 12> kHelpLines{{
    {"Up/Down: Move emitter away from/towards the camera (", Quantity::kDepth},
    {"Left/Right arrows: Increase/Decrease particle velocity (", Quantity::kParticleSpeed},
    {"W/S: Widen/Tighten emission angle (", Quantity::kSpread},
    {"A/D: Decrease/Increase emitter rotational velocity (", Quantity::kRotationSpeed},
    {"Z/X: Decrease/Increase particle size (", Quantity::kParticleSize},
    {"P/L: Increase/Decrease number of particles emitted at a time (",
     Quantity::kParticlesPerEmission},
    {"O/K: Increase/Decrease attractor mass (", Quantity::kAttractorMass},
    {"I/J: Increase/Decrease attractor radius (", Quantity::kAttractorRadius},
    {"SPACE: Toggle emission on and off", Quantity::kNone},
    {"0: Toggle attraction on and off", Quantity::kNone},
    {"=: Toggle repulsion/attraction", Quantity::kNone},
    {"1/2/3/4/5: Change palette", Quantity::kNone},
}};

// Where a quantity is kept: a float field (two, for both attractors, the first
// attractor's first) or an integer field. The palette is kept as a pointer and is
// not among them. Const when the scene is.
template <class Float, class Int>
struct QuantityFields {
  std::array<Float*, 2> reals{};
  Int* whole = nullptr;
};

template <class SceneT, class LoopT>
auto fieldsOf(Quantity quantity, SceneT& scene, LoopT& loop) {
  using Float = std::remove_reference_t<decltype((scene.system.depth))>;
  using Int = std::remove_reference_t<decltype((loop.showHelp))>;
  QuantityFields<Float, Int> fields;
  switch (quantity) {
    case Quantity::kNone:
    case Quantity::kPalette:
      break;
    case Quantity::kShowHelp:
      fields.whole = &loop.showHelp;
      break;
    case Quantity::kDepth:
      fields.reals[0] = &scene.system.depth;
      break;
    case Quantity::kRotationSpeed:
      fields.reals[0] = &scene.emitter.rotationSpeed;
      break;
    case Quantity::kParticleSpeed:
      fields.reals[0] = &scene.settings.particleSpeed;
      break;
    case Quantity::kParticlesPerEmission:
      fields.whole = &scene.settings.particlesPerEmission;
      break;
    case Quantity::kSpread:
      fields.reals[0] = &scene.settings.spread;
      break;
    case Quantity::kParticleSize:
      fields.reals[0] = &scene.system.particleSize;
      break;
    case Quantity::kAttractorMass:
      fields.reals = {&scene.attractor1.mass, &scene.attractor2.mass};
      break;
    case Quantity::kAttractorRadius:
      fields.reals = {&scene.attractor1.radius, &scene.attractor2.radius};
      break;
    case Quantity::kMinVisibleAge:
      fields.whole = &scene.system.minVisibleAge;
      break;
    case Quantity::kEmitting:
      fields.whole = &scene.emitter.emitting;
      break;
    case Quantity::kAttractionEnabled:
      fields.whole = &scene.system.attractionEnabled;
      break;
    case Quantity::kPolarity:
      fields.reals = {&scene.attractor1.polarity, &scene.attractor2.polarity};
      break;
  }
  return fields;
}

// Applies every row of kControls, in order.
void applyControls(Keyboard& keyboard, Scene& scene, LoopState& loop);
