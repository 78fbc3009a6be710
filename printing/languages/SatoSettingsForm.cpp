// The settings the program offers for SATO and FASA printers, written where their
// readers (SatoSettings.cpp) look:
//  - SATO: the system driver's settings block of a dmSpecVersion 0x0401 DEVMODE
//    (bytes 1392-1427; the reader knows the block by dmSpecVersion alone, and 0x0400
//    would put it elsewhere); the private part reaches the block's end.
//  - FASA: values at fixed offsets of any DEVMODE that reaches byte 968; the form's
//    private size makes the block exactly that long.
#include "printing/languages/SATOPrinter.h"

#include "printing/languages/SettingsForm.h"

namespace glyph {

namespace {

// Shared texts.
constexpr int kTextPrinterDefault = 14137;
constexpr int kTextDirectThermal = 14138;
constexpr int kTextThermalTransfer = 14139;
constexpr int kTextContinuous = 14140;
constexpr int kTextGap = 14141;
constexpr int kTextMark = 14142;
constexpr int kTextOff = 19350;
constexpr int kTextOn = 19351;
constexpr int kTextInchesPerSecond = 19352; // 2 inch/s; ids up to 19360 for 10 inch/s

// ---- SATO

constexpr int kSatoSpeedUnit = 25400; // the block keeps speeds in 1/25400 inch per second

constexpr SettingsChoice kSatoSpeeds[] = {
    {0, kTextPrinterDefault}, // no ESC "CS": the printer keeps its speed
    {2 * kSatoSpeedUnit, kTextInchesPerSecond},     {3 * kSatoSpeedUnit, kTextInchesPerSecond + 1},
    {4 * kSatoSpeedUnit, kTextInchesPerSecond + 2}, {5 * kSatoSpeedUnit, kTextInchesPerSecond + 3},
    {6 * kSatoSpeedUnit, kTextInchesPerSecond + 4}, {7 * kSatoSpeedUnit, kTextInchesPerSecond + 5},
    {8 * kSatoSpeedUnit, kTextInchesPerSecond + 6}, {9 * kSatoSpeedUnit, kTextInchesPerSecond + 7},
    {10 * kSatoSpeedUnit, kTextInchesPerSecond + 8},
};
constexpr SettingsChoice kSatoCut[] = {{0, kTextOff}, {1, kTextOn}};
constexpr SettingsChoice kSatoGraphics[] = {{0, 19367}, {1, 19368}, {2, 19369}}; // PCX, binary, hexadecimal

constexpr std::size_t kSatoBlock = 1392;
constexpr SettingsField kSatoFields[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial
    {19363, kSatoBlock + 0, 4, 0, {}, 1, 5, 1, 3},            // print darkness, ESC "#E"
    {19364, kSatoBlock + 12, 4, 0, kSatoSpeeds, 0, 0, 1, 0},  // print speed, ESC "CS"
    {19365, kSatoBlock + 8, 4, 0, kSatoCut, 0, 0, 1, 0},      // ESC "~A1" after each batch
    {19366, kSatoBlock + 32, 4, 0, kSatoGraphics, 0, 0, 1, 0}, // ESC "GP", "GB" or "GH"
};
constexpr SettingsForm kSatoForm{19362, {0x0401, 0, kSatoBlock + 36 - CDevMode::kPublicSize}, {}, kSatoFields};

// ---- FASA

constexpr SettingsChoice kFasaSpeeds[] = {
    {2, kTextInchesPerSecond},     {3, kTextInchesPerSecond + 1}, {4, kTextInchesPerSecond + 2},
    {5, kTextInchesPerSecond + 3}, {6, kTextInchesPerSecond + 4}, {7, kTextInchesPerSecond + 5},
    {8, kTextInchesPerSecond + 6}, {9, kTextInchesPerSecond + 7}, {10, kTextInchesPerSecond + 8},
};
// The stored sensor value the reader turns into ESC "CI" 0 (continuous), 2 (mark)
// and 1 (gap).
constexpr SettingsChoice kFasaSensors[] = {{0, kTextContinuous}, {2, kTextGap}, {1, kTextMark}};
constexpr SettingsChoice kFasaMethods[] = {{0, kTextDirectThermal}, {1, kTextThermalTransfer}};
constexpr SettingsChoice kFasaCutter[] = {{0, kTextOff}, {1, kTextOn}};

constexpr std::size_t kFasaExtent = 968;
constexpr SettingsField kFasaFields[] = {
    {19363, 852, 4, 0, {}, 0, 30, 1, 10},            // print darkness, ESC "#E"
    {19364, 856, 4, 0, kFasaSpeeds, 0, 0, 1, 4},     // print speed, ESC "CS"
    {19371, 860, 4, 0, kFasaSensors, 0, 0, 1, 2},    // sensor, ESC "CI"
    {19372, 964, 4, 0, kFasaMethods, 0, 0, 1, 1},    // print method, ESC "CP"
    {19373, 892, 4, 0, kFasaCutter, 0, 0, 1, 0},     // cutter, ESC "E"
    {19374, 868, 4, 0, {}, -99, 99, 10, 0},          // cut offset, ESC "CB" (kept in tenths)
    {19375, 872, 4, 0, {}, 0, 9999, 1, 200},         // ESC "CD", first value
    {19376, 956, 4, 0, {}, 0, 9999, 1, 3300},        // ESC "CD", second value
};
constexpr SettingsForm kFasaForm{19370, {0x0401, 0, kFasaExtent - CDevMode::kPublicSize}, {}, kFasaFields};

} // namespace

void RegisterSatoSettingsForms()
{
    RegisterSettingsForm(PL_SATO, kSatoForm);
    RegisterSettingsForm(PL_FASA, kFasaForm);
}

} // namespace glyph
