// The settings the program offers for EZPL printers, written where the header
// (EZPLPrinter.cpp) reads the system driver's settings: 16-bit words and a flags byte
// at fixed offsets of a dmSpecVersion 0x0401 DEVMODE (the header knows them by
// dmSpecVersion alone), whose private part reaches past the last of them (byte 1464).
#include "printing/languages/EZPLPrinter.h"

#include "printing/languages/SettingsForm.h"

namespace glyph {

namespace {

constexpr int kTextOff = 19350;
constexpr int kTextOn = 19351;
constexpr int kTextInchesPerSecond = 19352; // 2 inch/s; ids up to 19360 for 10 inch/s

constexpr SettingsChoice kOffOn[] = {{0, kTextOff}, {1, kTextOn}};
constexpr SettingsChoice kSpeeds[] = {
    {2, kTextInchesPerSecond},     {3, kTextInchesPerSecond + 1}, {4, kTextInchesPerSecond + 2},
    {5, kTextInchesPerSecond + 3}, {6, kTextInchesPerSecond + 4}, {7, kTextInchesPerSecond + 5},
    {8, kTextInchesPerSecond + 6}, {9, kTextInchesPerSecond + 7}, {10, kTextInchesPerSecond + 8},
};

constexpr std::size_t kFlags = 442; // bit 2 dispenser ("^O1"), bit 0 cutter ("^D")

constexpr SettingsField kFields[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial
    {19401, 512, 2, 0, kOffOn, 0, 0, 1, 0},       // continuous media: "^Q" with gap 0
    {19402, 516, 2, 0, kOffOn, 0, 0, 1, 0},       // black mark: "^Q" with "-"
    {19403, 458, 2, 0, {}, 1, 20, 1, 10},          // print darkness, written as "^H" 00-19
    {19404, 460, 2, 0, kSpeeds, 0, 0, 1, 4},       // print speed, "^S"
    {19405, kFlags, 1, 0x04, kOffOn, 0, 0, 1, 0},  // dispenser, "^O1"
    {19406, 626, 2, 0, {}, 0, 40, 1, 0},           // stop position, "^E" (mm)
    {19407, 1460, 2, 0, {}, 0, 999, 1, 0},         // forward length, "^M" (0: left out)
    {19408, 1462, 2, 0, {}, 0, 999, 1, 0},         // backward length, "^B" (0: left out)
    {19409, kFlags, 1, 0x01, kOffOn, 0, 0, 1, 0},  // cutter
    {19410, 464, 2, 0, {}, 1, 999, 1, 1},          // labels per cut, "^D"
};
constexpr SettingsForm kForm{19400, {0x0401, 0, 1464 - CDevMode::kPublicSize}, {}, kFields};

} // namespace

void RegisterEzplSettingsForm() { RegisterSettingsForm(PL_EZPL, kForm); }

} // namespace glyph
