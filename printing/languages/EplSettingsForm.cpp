// The EPL2 and PPLB printer settings the program offers where no maker's driver
// does. EPL2 writes the maker's 40-byte record R of a dmSpecVersion 0x0400 block at
// byte 1272: the layouts the EPL2 driver tries before it all need a 0x0401 block, or
// a device name beginning "zmin ", which a queue name (it holds no space) never
// has. PPLB writes its layout P0, which the PPLB driver reads from any block that is
// not one of its three makers' headers; the private part is sized to P0's extent.
#include "printing/languages/EPLPrinter.h"
#include "printing/languages/EplCommandRanges.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/SharedFormTexts.h"

namespace glyph {

namespace {

using namespace formtext;

// ---- EPL2: record R

constexpr std::size_t kRecord = 1272;
constexpr SettingsHeader kEplHeader{0x0400, 0x000B, kRecord + 40 - CDevMode::kPublicSize};

constexpr std::size_t kEplSpeed = kRecord + 0;
constexpr std::size_t kEplCutPosition = kRecord + 4;
constexpr std::size_t kEplDensity = kRecord + 8;
constexpr std::size_t kEplSensing = kRecord + 12;
constexpr std::size_t kEplGapOffset = kRecord + 20;
constexpr std::size_t kEplMarkOffset = kRecord + 28;
constexpr std::size_t kEplFlags = kRecord + 36;

// Bits of the flags word: the print mode is the first of bits 0, 3 and 4 set.
constexpr std::uint32_t kEplModeBits = (1U << 0) | (1U << 3) | (1U << 4);
constexpr std::uint32_t kEplDirectBit = 1U << 1; // option letter "D"
constexpr std::uint32_t kEplOptionSBit = 1U << 2; // option letter "S"

constexpr int kEplTitle = 19303;
constexpr int kCutPositionText = 19306;
constexpr int kGapOffsetDots = 19307;
constexpr int kMarkOffsetDots = 19308;
constexpr int kOptionS = 19309;
constexpr int kPrintMode = 19311;

// Record R carries no form length, so continuous media (0) would be sent a form one
// dot long; the page offers gap and black-mark sensing, or the printer's own media.
constexpr SettingsChoice kEplSensorChoices[] = {{-1, kPrinterSetting}, {1, kGap}, {2, kMark}};
// Tear off ("JB"), peel off (option "N", "JF"), top of form backup ("JF"), cutter
// (options "N,C" and the cut position "f").
constexpr SettingsChoice kEplModes[] = {{0, kTearOff}, {1 << 4, kPeelOff}, {1 << 3, kTopOfFormBackup}, {1, kCutter}};
constexpr SettingsChoice kPrintMethods[] = {{0, kThermalTransfer}, {1, kDirectThermal}};
constexpr SettingsChoice kOffOn[] = {{0, kOff}, {1, kOn}};

// Positions of the fields, for the switches they act under.
enum EplField : std::size_t { F_SPEED, F_DENSITY, F_METHOD, F_SENSOR, F_GAP_OFFSET, F_MARK_OFFSET, F_MODE };
// Each offset goes with its sensing, the cut position with the cutter.
constexpr std::int32_t kGapSensing[] = {1};
constexpr std::int32_t kMarkSensing[] = {2};
constexpr std::int32_t kCutterMode[] = {1};

// The ranges the commands take (EplCommandRanges.h).
constexpr CommandRange kEplSpeedRange = EplCommandRange(EplCommand::Speed, 0);
constexpr CommandRange kEplDensityRange = EplCommandRange(EplCommand::Density, 0);
constexpr CommandRange kGapOffsetRange = EplCommandRange(EplCommand::GapOffset, 0);
constexpr CommandRange kMarkOffsetRange = EplCommandRange(EplCommand::MarkOffset, 0);
constexpr CommandRange kCutRange = EplCommandRange(EplCommand::CutPosition, 0);

constexpr SettingsField kEplFields[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial
    {kSpeedS, kEplSpeed, 4, 0, {}, kEplSpeedRange.minimum, kEplSpeedRange.maximum, 1, 2},
    {kDensityD, kEplDensity, 4, 0, {}, kEplDensityRange.minimum, kEplDensityRange.maximum, 1, 10},
    {kPrintMethod, kEplFlags, 4, kEplDirectBit, kPrintMethods, 0, 0, 1, 0},
    {kMediaSensor, kEplSensing, 4, 0, kEplSensorChoices, 0, 0, 1, -1},
    {kGapOffsetDots, kEplGapOffset, 4, 0, {}, kGapOffsetRange.minimum, kGapOffsetRange.maximum, 1, 0,
     {F_SENSOR, kGapSensing}},
    {kMarkOffsetDots, kEplMarkOffset, 4, 0, {}, kMarkOffsetRange.minimum, kMarkOffsetRange.maximum, 1, 0,
     {F_SENSOR, kMarkSensing}},
    {kPrintMode, kEplFlags, 4, kEplModeBits, kEplModes, 0, 0, 1, 0},
    {kCutPositionText, kEplCutPosition, 4, 0, {}, kCutRange.minimum, kCutRange.maximum, 1, 100, {F_MODE, kCutterMode}},
    {kOptionS, kEplFlags, 4, kEplOptionSBit, kOffOn, 0, 0, 1, 0},
};

constexpr SettingsForm kEplForm{kEplTitle, kEplHeader, {}, kEplFields};

// ---- PPLB: layout P0

constexpr std::size_t kP0Extent = 1417;
constexpr SettingsHeader kPplbHeader{0x0401, 0x0013, kP0Extent - CDevMode::kPublicSize};

constexpr std::size_t kPplbSpeed = 1380;
constexpr std::size_t kPplbDensity = 1388;
constexpr std::size_t kPplbSensing = 1392;
constexpr std::size_t kPplbFlags = 1416; // a byte

constexpr std::uint32_t kPplbCutterBit = 1U << 0;  // option letter "C"
constexpr std::uint32_t kPplbDirectBit = 1U << 1;  // option letter "D"
constexpr std::uint32_t kPplbOptionNBit = 1U << 3; // option letter "N"
constexpr std::uint32_t kPplbBackupBit = 1U << 4;  // "JF" rather than "JB"

constexpr int kPplbTitle = 19313;
constexpr int kCutterOptionC = 19314;
constexpr int kOptionN = 19315;

constexpr SettingsChoice kPplbSensorChoices[] = {{0, kContinuous}, {1, kGap}, {2, kMark}};

constexpr CommandRange kPplbSpeedRange = PplbCommandRange(EplCommand::Speed, 0);
constexpr CommandRange kPplbDensityRange = PplbCommandRange(EplCommand::Density, 0);

constexpr SettingsField kPplbFields[] = {
    {kSpeedS, kPplbSpeed, 4, 0, {}, kPplbSpeedRange.minimum, kPplbSpeedRange.maximum, 1, 3},
    {kDensityD, kPplbDensity, 4, 0, {}, kPplbDensityRange.minimum, kPplbDensityRange.maximum, 1, 8},
    {kPrintMethod, kPplbFlags, 1, kPplbDirectBit, kPrintMethods, 0, 0, 1, 0},
    {kMediaSensor, kPplbSensing, 4, 0, kPplbSensorChoices, 0, 0, 1, 1},
    {kCutterOptionC, kPplbFlags, 1, kPplbCutterBit, kOffOn, 0, 0, 1, 0},
    {kOptionN, kPplbFlags, 1, kPplbOptionNBit, kOffOn, 0, 0, 1, 0},
    {kTopOfFormBackup, kPplbFlags, 1, kPplbBackupBit, kOffOn, 0, 0, 1, 0},
};

constexpr SettingsForm kPplbForm{kPplbTitle, kPplbHeader, {}, kPplbFields};

} // namespace

const SettingsForm& EplSettingsForm() { return kEplForm; }
const SettingsForm& PplbSettingsForm() { return kPplbForm; }

} // namespace glyph
