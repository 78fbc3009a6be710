// The ZPL II settings the program offers where no maker's driver does: the fields of
// the short record (the record that can leave the print rate and darkness to the
// printer), written where ZplSettings.cpp reads it: dmSpecVersion 0x0401, dmDriverVersion
// 0x0701, 1288 private bytes, the record at byte 1380 of the block.
#include "printing/languages/SettingsForm.h"
#include "printing/languages/ZPLPrinter.h"
#include "printing/languages/ZplCommandRanges.h"

#include <algorithm>
#include <array>

namespace glyph {

namespace {

// Texts: the page title, the captions (named as the ZPL II manual names the
// settings) and the entries the fields offer.
enum ZplFormText : int {
    IDS_PRINTER_SETTING = 14137, // "Printer default": the printer keeps its own setting
    IDS_ZPL_DIRECT_THERMAL = 14138,
    IDS_ZPL_THERMAL_TRANSFER = 14139,
    IDS_ZPL_CONTINUOUS = 14140,
    IDS_ZPL_TEAR_OFF = 14143,
    IDS_ZPL_PEEL_OFF = 14144,
    IDS_ZPL_REWIND = 14216,
    IDS_ZPL_TITLE = 19200,
    IDS_ZPL_MEDIA_TYPE,
    IDS_ZPL_MEDIA_TRACKING,
    IDS_ZPL_WEB_SENSING,
    IDS_ZPL_MARK_SENSING,
    IDS_ZPL_PRINT_MODE,
    IDS_ZPL_CUTTER,
    IDS_ZPL_CUT,
    IDS_ZPL_EVERY_LABEL,
    IDS_ZPL_EVERY_N_LABELS,
    IDS_ZPL_EACH_COPY_GROUP,
    IDS_ZPL_END_OF_JOB,
    IDS_ZPL_PAUSE,
    IDS_ZPL_NO_PAUSE,
    IDS_ZPL_COUNT,
    IDS_ZPL_OVERRIDE_PAUSE,
    IDS_ZPL_YES,
    IDS_ZPL_NO,
    IDS_ZPL_BACKFEED,
    IDS_ZPL_BACKFEED_NORMAL,
    IDS_ZPL_BACKFEED_BEFORE,
    IDS_ZPL_BACKFEED_AFTER,
    IDS_ZPL_BACKFEED_OFF,
    IDS_ZPL_BACKFEED_PERCENT_ENTRY,
    IDS_ZPL_BACKFEED_PERCENT,
    IDS_ZPL_PRINT_RATE,
    IDS_ZPL_SET_HERE,
    IDS_ZPL_PRINT_SPEED,
    IDS_ZPL_SLEW_SPEED,
    IDS_ZPL_BACKFEED_SPEED,
    IDS_ZPL_DARKNESS,
    IDS_ZPL_MEDIA_DARKNESS_ENTRY,
    IDS_ZPL_SET_DARKNESS_ENTRY,
    IDS_ZPL_MEDIA_DARKNESS,
    IDS_ZPL_SET_DARKNESS,
    IDS_ZPL_LABEL_TOP,
    IDS_ZPL_LABEL_TOP_VALUE,
    IDS_ZPL_TEAR_OFF_ADJUST,
    IDS_ZPL_TEAR_OFF_VALUE,
};

// Byte offsets from the start of the block: the record and its fields.
constexpr std::size_t kRecord = 1380;
constexpr std::size_t kMediaType = kRecord + 0;     // 16-bit
constexpr std::size_t kTracking = kRecord + 2;      // 16-bit
constexpr std::size_t kBackfeed = kRecord + 4;
constexpr std::size_t kBackfeedPercent = kRecord + 8;
constexpr std::size_t kPrintSpeed = kRecord + 12;   // 1/25400 inch per second
constexpr std::size_t kSlewSpeed = kRecord + 16;
constexpr std::size_t kBackfeedSpeed = kRecord + 20;
constexpr std::size_t kLabelTop = kRecord + 24;     // 1/1000 mm
constexpr std::size_t kTearOff = kRecord + 28;      // 1/1000 mm
constexpr std::size_t kMediaDarkness = kRecord + 32;
constexpr std::size_t kSetDarkness = kRecord + 36;
constexpr std::size_t kPrintMode = kRecord + 40;    // 16-bit
constexpr std::size_t kCutMode = kRecord + 44;      // 16-bit
constexpr std::size_t kPauseMode = kRecord + 46;    // 16-bit
constexpr std::size_t kCount = kRecord + 48;        // 16-bit
constexpr std::size_t kFlags = kRecord + 52;        // 8-bit
// Bits of the flag byte.
constexpr std::uint32_t kNoPauseOverride = 0x01;
constexpr std::uint32_t kLabelTopSet = 0x02;
constexpr std::uint32_t kTearOffSet = 0x04;
constexpr std::uint32_t kSpeedsSet = 0x08;
constexpr std::uint32_t kDarknessBits = 0x30; // 0x10 darkness set, 0x20 absolute

constexpr std::int32_t kSpeedUnit = 25400;   // stored per inch per second
constexpr std::int32_t kTenthMm = 100;       // shown in 0.1 mm, stored in 1/1000 mm

constexpr SettingsChoice kMediaTypes[] = {
    {-1, IDS_PRINTER_SETTING}, {0, IDS_ZPL_DIRECT_THERMAL}, {1, IDS_ZPL_THERMAL_TRANSFER}};
constexpr SettingsChoice kTrackings[] = {
    {-1, IDS_PRINTER_SETTING}, {0, IDS_ZPL_CONTINUOUS}, {2, IDS_ZPL_WEB_SENSING}, {3, IDS_ZPL_MARK_SENSING}};
constexpr SettingsChoice kPrintModes[] = {{-1, IDS_PRINTER_SETTING}, {0, IDS_ZPL_TEAR_OFF}, {1, IDS_ZPL_PEEL_OFF},
                                          {2, IDS_ZPL_REWIND},       {3, IDS_ZPL_CUTTER}};
constexpr SettingsChoice kCutModes[] = {
    {1, IDS_ZPL_EVERY_LABEL}, {2, IDS_ZPL_EVERY_N_LABELS}, {3, IDS_ZPL_EACH_COPY_GROUP}, {4, IDS_ZPL_END_OF_JOB}};
constexpr SettingsChoice kPauseModes[] = {
    {0, IDS_ZPL_NO_PAUSE}, {1, IDS_ZPL_EVERY_LABEL}, {2, IDS_ZPL_EVERY_N_LABELS}, {3, IDS_ZPL_EACH_COPY_GROUP}};
constexpr SettingsChoice kOverride[] = {{0, IDS_ZPL_YES}, {1, IDS_ZPL_NO}};
constexpr SettingsChoice kBackfeeds[] = {{0, IDS_ZPL_BACKFEED_NORMAL}, {1, IDS_ZPL_BACKFEED_BEFORE},
                                         {2, IDS_ZPL_BACKFEED_AFTER},  {3, IDS_ZPL_BACKFEED_OFF},
                                         {4, IDS_ZPL_BACKFEED_PERCENT_ENTRY}};
constexpr SettingsChoice kSetOrPrinter[] = {{0, IDS_PRINTER_SETTING}, {1, IDS_ZPL_SET_HERE}};
constexpr SettingsChoice kDarknessKinds[] = {
    {0, IDS_PRINTER_SETTING}, {1, IDS_ZPL_MEDIA_DARKNESS_ENTRY}, {3, IDS_ZPL_SET_DARKNESS_ENTRY}};

// Positions of the fields in the form, for the switches they act under.
enum ZplField : std::size_t {
    F_MEDIA_TYPE, F_TRACKING, F_PRINT_MODE, F_CUT, F_PAUSE, F_COUNT, F_OVERRIDE, F_BACKFEED, F_BACKFEED_PERCENT,
    F_PRINT_RATE, F_PRINT_SPEED, F_SLEW_SPEED, F_BACKFEED_SPEED, F_DARKNESS, F_MEDIA_DARKNESS, F_SET_DARKNESS,
    F_LABEL_TOP, F_LABEL_TOP_VALUE, F_TEAR_OFF, F_TEAR_OFF_VALUE
};

// The values of a switch under which the fields after it reach the printer: the cut
// mode and the pause count override with the cutter, the pause mode without it, the
// count with either's every n labels; the
// percentage with its backfeed entry; the speeds, darknesses and the two offsets
// when set here (the flag bits stored shifted down).
constexpr std::int32_t kCutterMode[] = {3};
constexpr std::int32_t kNotCutterMode[] = {-1, 0, 1, 2};
constexpr std::int32_t kPercentEntry[] = {4};
// The count goes with cutting or pausing every n labels.
constexpr std::int32_t kEveryNCuts[] = {2};
constexpr std::int32_t kEveryNPauses[] = {2};
constexpr std::int32_t kSetHere[] = {1};
constexpr std::int32_t kRelative[] = {1};
constexpr std::int32_t kAbsolute[] = {3};

// The ranges the commands take (ZplCommandRanges.h).
constexpr CommandRange kPrintSpeedRange = ZplCommandRange(ZplCommand::PrintSpeed, 0);
constexpr CommandRange kSlewSpeedRange = ZplCommandRange(ZplCommand::SlewSpeed, 0);
constexpr CommandRange kBackfeedSpeedRange = ZplCommandRange(ZplCommand::BackfeedSpeed, 0);
constexpr CommandRange kMediaDarknessRange = ZplCommandRange(ZplCommand::MediaDarkness, 0);
constexpr CommandRange kSetDarknessRange = ZplCommandRange(ZplCommand::SetDarkness, 0);
constexpr CommandRange kLabelTopRange = ZplCommandRange(ZplCommand::LabelTop, 0);
constexpr CommandRange kTearOffRange = ZplCommandRange(ZplCommand::TearOff, 0);
constexpr CommandRange kPercentRange = ZplCommandRange(ZplCommand::BackfeedPercent, 0);
// ^PQ takes more labels between pauses than the record's 16-bit count holds.
constexpr std::int32_t kCountMaximum = std::min(ZplCommandRange(ZplCommand::PauseCount, 0).maximum, 32767);
// ^LT counts dot rows, ~TA steps of one dot row (two at 600 dpi); the record keeps
// 1/1000 mm (25402 an inch). The page offers what the commands reach at the label's
// resolution, within 100 mm.
constexpr std::int32_t kLongestOffset = 1000;
constexpr SettingsDots kLabelTopDots{kLabelTopRange.minimum, kLabelTopRange.maximum, 25402};
constexpr SettingsDots kTearOffDots{kTearOffRange.minimum, kTearOffRange.maximum, 25402, 1, ZplTearOffStep};
// ~JS takes the percentage in tens.
constexpr auto kPercents = [] {
    std::array<SettingsChoice, (kPercentRange.maximum - kPercentRange.minimum) / kPercentRange.step + 1> percents{};
    for (std::size_t i = 0; i < percents.size(); ++i)
        percents[i] = {kPercentRange.minimum + static_cast<std::int32_t>(i) * kPercentRange.step, 0};
    return percents;
}();

// {caption, offset, width, mask, choices, minimum, maximum, scale, initial, acts under, dots}
constexpr SettingsField kZplFields[] = {
    {IDS_ZPL_MEDIA_TYPE, kMediaType, 2, 0, kMediaTypes, 0, 0, 1, -1},
    {IDS_ZPL_MEDIA_TRACKING, kTracking, 2, 0, kTrackings, 0, 0, 1, -1},
    {IDS_ZPL_PRINT_MODE, kPrintMode, 2, 0, kPrintModes, 0, 0, 1, -1},
    {IDS_ZPL_CUT, kCutMode, 2, 0, kCutModes, 0, 0, 1, 1, {F_PRINT_MODE, kCutterMode}},
    {IDS_ZPL_PAUSE, kPauseMode, 2, 0, kPauseModes, 0, 0, 1, 0, {F_PRINT_MODE, kNotCutterMode}},
    {IDS_ZPL_COUNT, kCount, 2, 0, {}, 1, kCountMaximum, 1, 1, {F_CUT, kEveryNCuts}, {}, {}, {}, 0, {}, 1,
     {F_PAUSE, kEveryNPauses}},
    {IDS_ZPL_OVERRIDE_PAUSE, kFlags, 1, kNoPauseOverride, kOverride, 0, 0, 1, 0, {F_PRINT_MODE, kCutterMode}},
    {IDS_ZPL_BACKFEED, kBackfeed, 4, 0, kBackfeeds, 0, 0, 1, 0},
    {IDS_ZPL_BACKFEED_PERCENT, kBackfeedPercent, 4, 0, kPercents, 0, 0, 1, 90, {F_BACKFEED, kPercentEntry}},
    {IDS_ZPL_PRINT_RATE, kFlags, 1, kSpeedsSet, kSetOrPrinter, 0, 0, 1, 0},
    {IDS_ZPL_PRINT_SPEED, kPrintSpeed, 4, 0, {}, kPrintSpeedRange.minimum, kPrintSpeedRange.maximum, kSpeedUnit,
     4 * kSpeedUnit, {F_PRINT_RATE, kSetHere}},
    {IDS_ZPL_SLEW_SPEED, kSlewSpeed, 4, 0, {}, kSlewSpeedRange.minimum, kSlewSpeedRange.maximum, kSpeedUnit,
     4 * kSpeedUnit, {F_PRINT_RATE, kSetHere}},
    {IDS_ZPL_BACKFEED_SPEED, kBackfeedSpeed, 4, 0, {}, kBackfeedSpeedRange.minimum, kBackfeedSpeedRange.maximum,
     kSpeedUnit, 2 * kSpeedUnit, {F_PRINT_RATE, kSetHere}},
    {IDS_ZPL_DARKNESS, kFlags, 1, kDarknessBits, kDarknessKinds, 0, 0, 1, 0},
    {IDS_ZPL_MEDIA_DARKNESS, kMediaDarkness, 4, 0, {}, kMediaDarknessRange.minimum, kMediaDarknessRange.maximum, 1, 0,
     {F_DARKNESS, kRelative}},
    {IDS_ZPL_SET_DARKNESS, kSetDarkness, 4, 0, {}, kSetDarknessRange.minimum, kSetDarknessRange.maximum, 1, 15,
     {F_DARKNESS, kAbsolute}},
    {IDS_ZPL_LABEL_TOP, kFlags, 1, kLabelTopSet, kSetOrPrinter, 0, 0, 1, 0},
    {IDS_ZPL_LABEL_TOP_VALUE, kLabelTop, 4, 0, {}, -kLongestOffset, kLongestOffset, kTenthMm, 0, {F_LABEL_TOP, kSetHere},
     kLabelTopDots},
    {IDS_ZPL_TEAR_OFF_ADJUST, kFlags, 1, kTearOffSet, kSetOrPrinter, 0, 0, 1, 0},
    {IDS_ZPL_TEAR_OFF_VALUE, kTearOff, 4, 0, {}, -kLongestOffset, kLongestOffset, kTenthMm, 0, {F_TEAR_OFF, kSetHere},
     kTearOffDots},
};

constexpr SettingsForm kZplForm{IDS_ZPL_TITLE, {0x0401, 0x0701, 1288}, {}, kZplFields};

} // namespace

const SettingsForm& ZplSettingsForm() { return kZplForm; }

} // namespace glyph
