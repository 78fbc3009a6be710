// The TSPL printer settings the program offers where no maker's driver does. The
// first form (language 3) writes the maker's block A, which its driver reads before
// anything else; the second form (language 14) reads only block C, written here in
// the place a dmSpecVersion 0x0400 block has it (byte 588), with the private part cut
// to the block's end.
#include "printing/languages/TSPLPrinter.h"
#include "printing/languages/TsplCommandRanges.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/SharedFormTexts.h"

#include <array>

namespace glyph {

namespace {

using namespace formtext;

// Texts.
constexpr int kTitle = 19320;
constexpr int kRibbon = 19324;
constexpr int kPostPrintAction = 19325;
constexpr int kPrintOffset = 19327;
constexpr int kGapOffset = 19328;
constexpr int kMarkHeight = 19329;
constexpr int kMarkOffset = 19330;
constexpr int kGapOrMarkOffset = 19332;
constexpr int kReferenceX = 19333;
constexpr int kReferenceY = 19334;
constexpr int kLabelsPerCutOrJobEnd = 19335;

// ---- block A: fixed offsets of a 0x0401 block, driver version 0x0701, 1292 private bytes

constexpr SettingsHeader kHeaderA{0x0401, 0x0701, 1292};

constexpr SettingsChoice kRibbonChoices[] = {{2, kPrinterSetting}, {0, kOff}, {1, kOn}};
constexpr SettingsChoice kSensorA[] = {{0, kGap}, {1, kMark}, {2, kContinuous}};
constexpr SettingsChoice kActionA[] = {{0, kNone}, {1, kTearOff}, {2, kPeelOff}, {4, kCutter}};
constexpr SettingsChoice kCutterMode[] = {{0, kOnceAtJobEnd}, {3, kEveryNLabels}};

// Speeds are stored in 1/25400 inch per second, lengths in micrometres shown in
// tenths of a millimetre.
constexpr std::int32_t kInchPerSecond = 25400;
constexpr std::int32_t kTenthMm = 100;

// The ranges the commands take (TsplCommandRanges.h): lengths in hundredths of a
// millimetre, shown here in tenths.
constexpr CommandRange kSpeedRange = TsplCommandRange(TsplCommand::Speed, 0); // tenths of in/s
constexpr CommandRange kDensityRange = TsplCommandRange(TsplCommand::Density, 0);
constexpr CommandRange kCutterRange = TsplCommandRange(TsplCommand::CutterCount, 0);
constexpr CommandRange kGapLengthRange = TsplCommandRange(TsplCommand::GapLength, 0);
constexpr CommandRange kGapOffsetRange = TsplCommandRange(TsplCommand::GapOffset, 0);
constexpr CommandRange kOffsetRange = TsplCommandRange(TsplCommand::Offset, 0);
constexpr std::int32_t kHundredthsPerTenth = 10;

// Positions of block A's fields, for the switches they act under.
enum FieldA : std::size_t { A_SPEED, A_DENSITY, A_RIBBON, A_ACTION, A_CUTTING, A_LABELS_PER_CUT, A_SENSOR };
// The cutting mode with the cutter, its count when cutting every n labels; the gap
// offset with gap sensing, the mark's height and offset with black marks.
constexpr std::int32_t kCutterA[] = {4};
constexpr std::int32_t kEveryN[] = {3};
constexpr std::int32_t kGapA[] = {0};
constexpr std::int32_t kMarkA[] = {1};

constexpr SettingsField kFieldsA[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial
    {kSpeedInches, 1436, 4, 0, {}, kSpeedRange.minimum / 10, kSpeedRange.maximum / 10, kInchPerSecond,
     4 * kInchPerSecond},
    {kDensity, 1384, 4, 0, {}, kDensityRange.minimum, kDensityRange.maximum, 1, 8},
    {kRibbon, 1380, 4, 0, kRibbonChoices, 0, 0, 1, 2},
    {kPostPrintAction, 1428, 2, 0, kActionA, 0, 0, 1, 1},
    {kCutting, 1430, 2, 0, kCutterMode, 0, 0, 1, 0, {A_ACTION, kCutterA}},
    {kLabelsPerCut, 1396, 4, 0, {}, kCutterRange.minimum, kCutterRange.maximum, 1, 1, {A_CUTTING, kEveryN}},
    {kMediaSensor, 1392, 4, 0, kSensorA, 0, 0, 1, 0},
    {kGapOffset, 1412, 4, 0, {}, 0, kGapOffsetRange.maximum / kHundredthsPerTenth, kTenthMm, 0, {A_SENSOR, kGapA}},
    {kMarkHeight, 1416, 4, 0, {}, 0, kGapLengthRange.maximum / kHundredthsPerTenth, kTenthMm, 30 * kTenthMm,
     {A_SENSOR, kMarkA}},
    {kMarkOffset, 1420, 4, 0, {}, 0, kGapOffsetRange.maximum / kHundredthsPerTenth, kTenthMm, 0, {A_SENSOR, kMarkA}},
    {kPrintOffset, 1404, 4, 0, {}, kOffsetRange.minimum / kHundredthsPerTenth, kOffsetRange.maximum / kHundredthsPerTenth,
     kTenthMm, 0},
};

constexpr SettingsForm kFormA{kTitle, kHeaderA, {}, kFieldsA};

// ---- block C: ints at 588 of a 0x0400 block

constexpr std::size_t kBlockC = 588;
constexpr SettingsHeader kHeaderC{0x0400, 0x000E, kBlockC + 120 - CDevMode::kPublicSize};
constexpr std::size_t C(std::size_t index) { return kBlockC + 4 * index; }

constexpr SettingsChoice kSensorC[] = {{-1, kPrinterSetting}, {0, kGap}, {1, kMark}};
constexpr SettingsChoice kActionC[] = {{-1, kPrinterSetting}, {0, kNone}, {1, kPeelOff}, {2, kCutter}};

// The speed is kept in millimetres per second and sent in half inches per second (the
// stored value x 20 / 254, rounded): the page offers the speeds SPEED takes in those
// steps, each stored as the millimetres per second nearest to it, which send that step.
constexpr std::int32_t kFirstHalfInches = kSpeedRange.minimum / 5;
constexpr std::int32_t kLastHalfInches = kSpeedRange.maximum / 5;
constexpr auto kSpeedsC = [] {
    std::array<SettingsChoice, kLastHalfInches - kFirstHalfInches + 1> speeds{};
    for (std::int32_t half = kFirstHalfInches; half <= kLastHalfInches; ++half)
        speeds[static_cast<std::size_t>(half - kFirstHalfInches)] = {(half * 127 + 5) / 10, 0, half * 5};
    return speeds;
}();

// REFERENCE takes dots; the block keeps tenths of a millimetre (254.02 an inch). The
// page offers what the dots reach at the label's resolution, within 10 m.
constexpr CommandRange kReferenceRange = TsplCommandRange(TsplCommand::Reference, 0);
constexpr SettingsDots kReferenceDots{kReferenceRange.minimum, kReferenceRange.maximum, 25402, 100};
constexpr std::int32_t kLongestReference = 100000;

// Positions of block C's fields, for the switches they act under.
enum FieldC : std::size_t { C_SPEED, C_DENSITY, C_ACTION, C_LABELS_PER_CUT, C_SENSOR };
constexpr std::int32_t kCutterC[] = {2};
constexpr std::int32_t kSensingC[] = {0, 1};

constexpr SettingsField kFieldsC[] = {
    {kSpeedInches, C(3), 4, 0, kSpeedsC, 0, 0, 1, 102},
    {kDensity, C(2), 4, 0, {}, kDensityRange.minimum, kDensityRange.maximum, 1, 8},
    {kPostPrintAction, C(29), 4, 0, kActionC, 0, 0, 1, -1},
    {kLabelsPerCutOrJobEnd, C(0), 4, 0, {}, 0, kCutterRange.maximum, 1, 0, {C_ACTION, kCutterC}},
    {kMediaSensor, C(4), 4, 0, kSensorC, 0, 0, 1, -1},
    {kGapOrMarkOffset, C(6), 4, 0, {}, 0, kGapOffsetRange.maximum / kHundredthsPerTenth, 1, 0, {C_SENSOR, kSensingC}},
    {kPrintOffset, C(10), 4, 0, {}, kOffsetRange.minimum / kHundredthsPerTenth, kOffsetRange.maximum / kHundredthsPerTenth, 1,
     0},
    {kReferenceX, C(16), 4, 0, {}, 0, kLongestReference, 1, 0, {}, kReferenceDots},
    {kReferenceY, C(17), 4, 0, {}, 0, kLongestReference, 1, 0, {}, kReferenceDots},
};

constexpr SettingsForm kFormC{kTitle, kHeaderC, {}, kFieldsC};

} // namespace

const SettingsForm& TsplSettingsForm() { return kFormA; }
const SettingsForm& TscSettingsForm() { return kFormC; }

} // namespace glyph
