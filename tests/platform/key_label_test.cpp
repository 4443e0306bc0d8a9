#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/keyboard.h"
#include "platform/sdl/sdl_keyboard.h"

namespace {

// A key of some layout: what it types without modifiers and with Shift (0 for
// nothing the program knows), and the virtual-key code it must have.
struct LabelCase {
  const char* name;
  int unshifted;
  int shifted;
  int code;
};

void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.name; }

class KeyLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(KeyLabelTest, GivesTheVirtualKeyCodeOfTheLabel) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(virtualKeyForSymbols(c.unshifted, c.shifted), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyLabelTest,
    testing::Values(
        // Letters are the upper-case letter, whichever level they are found on.
        LabelCase{"LetterA", 'a', 'A', 'A'}, LabelCase{"LetterZ", 'z', 'Z', 'Z'},
        LabelCase{"LetterM", 'm', 'M', 'M'}, LabelCase{"UpperCaseOnly", 'H', 0, 'H'},
        // Digits on the unshifted level, and under Shift as on French AZERTY, whose
        // unshifted number row types & é " ' ( - è _ ç à.
        LabelCase{"Digit1", '1', '!', '1'}, LabelCase{"Digit9", '9', '(', '9'},
        LabelCase{"Digit0", '0', ')', '0'}, LabelCase{"ShiftedDigit1", '&', '1', '1'},
        LabelCase{"ShiftedDigit2", 0xe9, '2', '2'}, LabelCase{"ShiftedDigit3", '"', '3', '3'},
        LabelCase{"ShiftedDigit6", '-', '6', '6'}, LabelCase{"ShiftedDigit0", 0xe0, '0', '0'},
        // '=' and '+' are the = key; a digit key whose Shift gives '=' (German 0) is
        // the digit.
        LabelCase{"Equals", '=', '+', key::kEquals}, LabelCase{"Plus", '+', '*', key::kEquals},
        LabelCase{"ShiftedEquals", '0', '=', '0'}, LabelCase{"ShiftedPlus", ';', '+', key::kEquals},
        LabelCase{"Escape", SDLK_ESCAPE, 0, key::kEscape},
        LabelCase{"Space", SDLK_SPACE, SDLK_SPACE, key::kSpace},
        LabelCase{"Left", SDLK_LEFT, 0, key::kLeft}, LabelCase{"Up", SDLK_UP, 0, key::kUp},
        LabelCase{"Right", SDLK_RIGHT, 0, key::kRight}, LabelCase{"Down", SDLK_DOWN, 0, key::kDown},
        // Keys the program has no code for.
        LabelCase{"Nothing", 0, 0, 0}, LabelCase{"Minus", '-', '_', 0},
        LabelCase{"Return", SDLK_RETURN, 0, 0}, LabelCase{"KeypadPlus", SDLK_KP_PLUS, 0, 0},
        LabelCase{"Keypad0", SDLK_KP_0, 0, 0}, LabelCase{"LeftShift", SDLK_LSHIFT, 0, 0},
        LabelCase{"EAcute", 0xe9, 0xc9, 0}, LabelCase{"Cyrillic", 0x444, 0x424, 0},
        LabelCase{"Negative", -1, -1, 0}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

}  // namespace
