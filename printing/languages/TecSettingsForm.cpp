// The settings the program offers for TEC printers: the system driver's settings
// block in its layout 1 (dmSpecVersion 0x0401, dmDriverVersion 0x0701, dmDriverExtra
// 1476, the block at byte 1380), the first layout the reader (TecSettings.cpp) tries,
// with the cutter as a flag of its own and a cut interval the issue frame takes as
// it is. The issue characters are stored as the characters the "XS" frame carries.
#include "printing/languages/TECPrinter.h"

#include "printing/languages/SettingsForm.h"

namespace glyph {

namespace {

constexpr int kTextPrinterDefault = 14137;
constexpr int kTextOff = 19350;
constexpr int kTextOn = 19351;
constexpr int kTextInchesPerSecond = 19352; // 2 inch/s; ids up to 19360 for 10 inch/s
constexpr int kTextValuesBelow = 19361;

constexpr SettingsChoice kRibbons[] = {{'0', 19379}, {'1', 19380}}; // without, with a ribbon
constexpr SettingsChoice kSensors[] = {{'0', 19382}, {'1', 19383}, {'2', 19384}}; // none, reflective, transmissive
constexpr SettingsChoice kIssueModes[] = {{'C', 19386}, {'D', 19387}};            // batch, strip
// The speed digit's value: 2-9 inches per second, 17 ('0' + 17 = 'A') 10.
constexpr SettingsChoice kSpeeds[] = {
    {2, kTextInchesPerSecond},     {3, kTextInchesPerSecond + 1}, {4, kTextInchesPerSecond + 2},
    {5, kTextInchesPerSecond + 3}, {6, kTextInchesPerSecond + 4}, {7, kTextInchesPerSecond + 5},
    {8, kTextInchesPerSecond + 6}, {9, kTextInchesPerSecond + 7}, {17, kTextInchesPerSecond + 8},
};
// Flags byte bit 2: write "AX"; bit 0: leave "AY" out.
constexpr SettingsChoice kWriteAx[] = {{0, kTextPrinterDefault}, {1, kTextValuesBelow}};
constexpr SettingsChoice kSkipAy[] = {{1, kTextPrinterDefault}, {0, kTextValuesBelow}};
constexpr SettingsChoice kOffOn[] = {{0, kTextOff}, {1, kTextOn}};

constexpr std::size_t kBlock = 1380;
constexpr std::size_t kFlags = kBlock + 44;
// The "AX" values are kept in hundredths of the 0.1 mm the frame carries.
constexpr std::int32_t kAxScale = 100;

constexpr SettingsField kFields[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial
    {19378, kBlock + 0, 1, 0, kRibbons, 0, 0, 1, '1'},             // "XS" ribbon
    {19381, kBlock + 1, 1, 0, kSensors, 0, 0, 1, '2'},             // "XS" sensor
    {19385, kBlock + 2, 1, 0, kIssueModes, 0, 0, 1, 'C'},          // "XS" issue mode
    {19388, kBlock + 3, 1, 0, kSpeeds, 0, 0, 1, 4},                // "XS" issue speed
    {19389, kFlags, 1, 0x04, kWriteAx, 0, 0, 1, 0},                // "AX" written
    {19390, kBlock + 4, 4, 0, {}, -500, 500, kAxScale, 0},         // "AX" feed
    {19391, kBlock + 8, 4, 0, {}, -500, 500, kAxScale, 0},         // "AX" cut position
    {19392, kBlock + 20, 4, 0, {}, -99, 99, kAxScale, 0},          // "AX" back feed
    {19393, kFlags, 1, 0x01, kSkipAy, 0, 0, 1, 1},                 // "AY" written
    {19394, kBlock + 28, 4, 0, {}, -10, 10, 1, 0},                 // "AY" without a ribbon
    {19395, kBlock + 32, 4, 0, {}, -10, 10, 1, 0},                 // "AY" with a ribbon
    {19396, kBlock + 46, 1, 0, kOffOn, 0, 0, 1, 0},                // "U1"/"U2" written
    {19397, kBlock + 52, 4, 0, {}, -2000, 2000, 1, 0},             // their length, 0.1 mm
    {19398, kBlock + 76, 4, 0, kOffOn, 0, 0, 1, 0},                // cutting on
    {19399, kBlock + 84, 4, 0, {}, 1, 100, 1, 1},                  // "XS" cut interval
};
constexpr SettingsForm kForm{19377, {0x0401, 0x0701, 1476}, {}, kFields};

} // namespace

void RegisterTecSettingsForm() { RegisterSettingsForm(PL_TEC, kForm); }

} // namespace glyph
