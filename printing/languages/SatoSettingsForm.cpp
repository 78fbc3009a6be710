// The settings the program offers for SATO and FASA printers, written where their
// readers (SatoSettings.cpp) look:
//  - SATO: the system driver's settings block of a dmSpecVersion 0x0401 DEVMODE
//    (bytes 1392-1427; the reader knows the block by dmSpecVersion alone, and 0x0400
//    would put it elsewhere); the private part reaches the block's end.
//  - FASA: values at fixed offsets of any DEVMODE that reaches byte 968; the form's
//    private size makes the block exactly that long.
#include "printing/languages/SATOPrinter.h"
#include "printing/languages/SatoCommandRanges.h"

#include "printing/languages/SettingsForm.h"

namespace glyph {

namespace {

// String-table ids.
enum : int {
    IDS_PRINTER_DEFAULT = 14137,
    IDS_DIRECT_THERMAL = 14138,
    IDS_THERMAL_TRANSFER = 14139,
    IDS_CONTINUOUS = 14140,
    IDS_GAP = 14141,
    IDS_MARK = 14142,
    IDS_OFF = 19350,
    IDS_ON = 19351,
    IDS_INCH_PER_SECOND = 19352, // "2 in/s"; the ids that follow up to "10 in/s"
    IDS_SATO_TITLE = 19362,
    IDS_PRINT_DARKNESS = 19363,
    IDS_PRINT_SPEED = 19364,
    IDS_SATO_CUT = 19365,
    IDS_SATO_GRAPHICS = 19366,
    IDS_PCX = 19367,
    IDS_BINARY = 19368,
    IDS_HEXADECIMAL = 19369,
    IDS_FASA_TITLE = 19370,
    IDS_FASA_SENSOR = 19371,
    IDS_FASA_PRINT_METHOD = 19372,
    IDS_FASA_CUTTER = 19373,
    IDS_FASA_CUT_OFFSET = 19374,
    IDS_FASA_CD_FIRST = 19375,
    IDS_FASA_CD_SECOND = 19376,
};

// The ranges the commands take (SatoCommandRanges.h).
constexpr CommandRange kSatoDarkness = SatoCommandRange(SatoCommand::Darkness, 0);
constexpr CommandRange kFasaDarkness = SatoCommandRange(SatoCommand::FasaDarkness, 0);
constexpr CommandRange kFasaCutOffset = SatoCommandRange(SatoCommand::FasaCutOffset, 0);
constexpr CommandRange kFasaPair = SatoCommandRange(SatoCommand::FasaDarknessPair, 0);

// ---- SATO

constexpr int kSatoSpeedUnit = 25400; // the block keeps speeds in 1/25400 inch per second

constexpr SettingsChoice kSatoSpeeds[] = {
    {0, IDS_PRINTER_DEFAULT}, // no ESC "CS": the printer keeps its speed
    {2 * kSatoSpeedUnit, IDS_INCH_PER_SECOND},     {3 * kSatoSpeedUnit, IDS_INCH_PER_SECOND + 1},
    {4 * kSatoSpeedUnit, IDS_INCH_PER_SECOND + 2}, {5 * kSatoSpeedUnit, IDS_INCH_PER_SECOND + 3},
    {6 * kSatoSpeedUnit, IDS_INCH_PER_SECOND + 4}, {7 * kSatoSpeedUnit, IDS_INCH_PER_SECOND + 5},
    {8 * kSatoSpeedUnit, IDS_INCH_PER_SECOND + 6}, {9 * kSatoSpeedUnit, IDS_INCH_PER_SECOND + 7},
    {10 * kSatoSpeedUnit, IDS_INCH_PER_SECOND + 8},
};
constexpr SettingsChoice kSatoCut[] = {{0, IDS_OFF}, {1, IDS_ON}};
constexpr SettingsChoice kSatoGraphics[] = {{0, IDS_PCX}, {1, IDS_BINARY}, {2, IDS_HEXADECIMAL}};

constexpr std::size_t kSatoBlock = 1392;
constexpr SettingsField kSatoFields[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial
    {IDS_PRINT_DARKNESS, kSatoBlock + 0, 4, 0, {}, kSatoDarkness.minimum, kSatoDarkness.maximum, 1, 3}, // ESC "#E"
    {IDS_PRINT_SPEED, kSatoBlock + 12, 4, 0, kSatoSpeeds, 0, 0, 1, 0},     // ESC "CS"
    {IDS_SATO_CUT, kSatoBlock + 8, 4, 0, kSatoCut, 0, 0, 1, 0},            // ESC "~A1" ending each batch
    {IDS_SATO_GRAPHICS, kSatoBlock + 32, 4, 0, kSatoGraphics, 0, 0, 1, 0}, // ESC "GP", "GB" or "GH"
};
constexpr SettingsForm kSatoForm{IDS_SATO_TITLE, {0x0401, 0, kSatoBlock + 36 - CDevMode::kPublicSize}, {}, kSatoFields};

// ---- FASA

constexpr SettingsChoice kFasaSpeeds[] = {
    {2, IDS_INCH_PER_SECOND},     {3, IDS_INCH_PER_SECOND + 1}, {4, IDS_INCH_PER_SECOND + 2},
    {5, IDS_INCH_PER_SECOND + 3}, {6, IDS_INCH_PER_SECOND + 4}, {7, IDS_INCH_PER_SECOND + 5},
    {8, IDS_INCH_PER_SECOND + 6}, {9, IDS_INCH_PER_SECOND + 7}, {10, IDS_INCH_PER_SECOND + 8},
};
// The stored sensor values the reader turns into ESC "CI" 0 (continuous), 1 (gap)
// and 2 (mark).
constexpr SettingsChoice kFasaSensors[] = {{0, IDS_CONTINUOUS}, {2, IDS_GAP}, {1, IDS_MARK}};
constexpr SettingsChoice kFasaMethods[] = {{0, IDS_DIRECT_THERMAL}, {1, IDS_THERMAL_TRANSFER}};
constexpr SettingsChoice kFasaCutter[] = {{0, IDS_OFF}, {1, IDS_ON}};

constexpr std::size_t kFasaExtent = 968;
// The cut position offset is sent with the cutter only.
constexpr std::size_t kFasaCutterField = 4;
constexpr std::int32_t kCutterOn[] = {1};
constexpr SettingsField kFasaFields[] = {
    {IDS_PRINT_DARKNESS, 852, 4, 0, {}, kFasaDarkness.minimum, kFasaDarkness.maximum, 1, 10}, // ESC "#E"
    {IDS_PRINT_SPEED, 856, 4, 0, kFasaSpeeds, 0, 0, 1, 4},        // ESC "CS"
    {IDS_FASA_SENSOR, 860, 4, 0, kFasaSensors, 0, 0, 1, 2},       // ESC "CI"
    {IDS_FASA_PRINT_METHOD, 964, 4, 0, kFasaMethods, 0, 0, 1, 1}, // ESC "CP"
    {IDS_FASA_CUTTER, 892, 4, 0, kFasaCutter, 0, 0, 1, 0},        // ESC "E"
    {IDS_FASA_CUT_OFFSET, 868, 4, 0, {}, kFasaCutOffset.minimum, kFasaCutOffset.maximum, 10, 0,
     {kFasaCutterField, kCutterOn}}, // ESC "CB", kept in tenths
    {IDS_FASA_CD_FIRST, 872, 4, 0, {}, kFasaPair.minimum, kFasaPair.maximum, 1, 200},   // ESC "CD", first value
    {IDS_FASA_CD_SECOND, 956, 4, 0, {}, kFasaPair.minimum, kFasaPair.maximum, 1, 3300}, // ESC "CD", second value
};
constexpr SettingsForm kFasaForm{IDS_FASA_TITLE, {0x0401, 0, kFasaExtent - CDevMode::kPublicSize}, {}, kFasaFields};

} // namespace

const SettingsForm& SatoSettingsForm() { return kSatoForm; }
const SettingsForm& FasaSettingsForm() { return kFasaForm; }

} // namespace glyph
