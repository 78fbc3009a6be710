// The settings the program offers for TEC printers: the system driver's settings
// block in its layout 1 (dmSpecVersion 0x0401, dmDriverVersion 0x0701, dmDriverExtra
// 1476, the block at byte 1380), the first layout the reader (TecSettings.cpp) tries,
// with the cutter as a flag of its own and a cut interval the issue frame takes as
// it is. The issue characters are stored as the characters the "XS" frame carries.
#include "printing/languages/TECPrinter.h"
#include "printing/languages/TecCommandRanges.h"

#include "printing/languages/SettingsForm.h"

namespace glyph {

namespace {

// String-table ids.
enum : int {
    IDS_PRINTER_DEFAULT = 14137,
    IDS_OFF = 19350,
    IDS_ON = 19351,
    IDS_INCH_PER_SECOND = 19352, // "2 in/s"; the ids that follow up to "10 in/s"
    IDS_SET_HERE = 19361,
    IDS_TEC_TITLE = 19377,
    IDS_RIBBON = 19378,
    IDS_WITHOUT_RIBBON = 19379,
    IDS_WITH_RIBBON = 19380,
    IDS_SENSOR = 19381,
    IDS_NO_SENSOR = 19382,
    IDS_REFLECTIVE = 19383,
    IDS_TRANSMISSIVE = 19384,
    IDS_ISSUE_MODE = 19385,
    IDS_BATCH = 19386,
    IDS_STRIP = 19387,
    IDS_ISSUE_SPEED = 19388,
    IDS_POSITION_ADJUSTMENT = 19389,
    IDS_FEED_ADJUSTMENT = 19390,
    IDS_CUT_ADJUSTMENT = 19391,
    IDS_BACK_FEED_ADJUSTMENT = 19392,
    IDS_DENSITY_ADJUSTMENT = 19393,
    IDS_DENSITY_WITHOUT_RIBBON = 19394,
    IDS_DENSITY_WITH_RIBBON = 19395,
    IDS_FEED = 19396,
    IDS_FEED_LENGTH = 19397,
    IDS_CUT = 19398,
    IDS_CUT_INTERVAL = 19399,
};

constexpr SettingsChoice kRibbons[] = {{'0', IDS_WITHOUT_RIBBON}, {'1', IDS_WITH_RIBBON}};
constexpr SettingsChoice kSensors[] = {{'0', IDS_NO_SENSOR}, {'1', IDS_REFLECTIVE}, {'2', IDS_TRANSMISSIVE}};
constexpr SettingsChoice kIssueModes[] = {{'C', IDS_BATCH}, {'D', IDS_STRIP}};
// The speed digit's value: 2-9 inches per second, 17 ('0' + 17 = 'A') 10.
constexpr SettingsChoice kSpeeds[] = {
    {2, IDS_INCH_PER_SECOND},     {3, IDS_INCH_PER_SECOND + 1}, {4, IDS_INCH_PER_SECOND + 2},
    {5, IDS_INCH_PER_SECOND + 3}, {6, IDS_INCH_PER_SECOND + 4}, {7, IDS_INCH_PER_SECOND + 5},
    {8, IDS_INCH_PER_SECOND + 6}, {9, IDS_INCH_PER_SECOND + 7}, {17, IDS_INCH_PER_SECOND + 8},
};
// Flags byte bit 2: write "AX"; bit 0: leave "AY" out.
constexpr SettingsChoice kWriteAx[] = {{0, IDS_PRINTER_DEFAULT}, {1, IDS_SET_HERE}};
constexpr SettingsChoice kSkipAy[] = {{1, IDS_PRINTER_DEFAULT}, {0, IDS_SET_HERE}};
constexpr SettingsChoice kOffOn[] = {{0, IDS_OFF}, {1, IDS_ON}};

constexpr std::size_t kBlock = 1380;
constexpr std::size_t kFlags = kBlock + 44;
// The "AX" values are kept in hundredths of the 0.1 mm the frame carries.
constexpr std::int32_t kAxScale = 100;

// Positions of the switches, and their values under which the fields after them are
// sent: the "AX" values when written, the "AY" values when not left out, the feed
// length with the feed, the interval with cutting.
constexpr std::size_t kPositionSwitch = 4;
constexpr std::size_t kDensitySwitch = 8;
constexpr std::size_t kFeedSwitch = 11;
constexpr std::size_t kCutSwitch = 13;
constexpr std::int32_t kWritten[] = {1};
constexpr std::int32_t kNotSkipped[] = {0};
constexpr std::int32_t kOn[] = {1};
// "AY" carries the density of the job's ribbon setting.
constexpr std::size_t kRibbonField = 0;
constexpr std::int32_t kWithoutRibbon[] = {'0'};
constexpr std::int32_t kWithRibbon[] = {'1'};

// The ranges the commands take (TecCommandRanges.h). The feed length is signed (its
// sign picks "U1" or "U2"); a cut interval of 0 is sent as 1, so the page starts at 1.
constexpr CommandRange kFeedAdjust = TecCommandRange(TecCommand::FeedAdjust, 0);
constexpr CommandRange kCutAdjust = TecCommandRange(TecCommand::CutAdjust, 0);
constexpr CommandRange kBackfeedAdjust = TecCommandRange(TecCommand::BackfeedAdjust, 0);
constexpr CommandRange kDensityRange = TecCommandRange(TecCommand::Density, 0);
constexpr CommandRange kFeedLength = TecCommandRange(TecCommand::FeedLength, 0);
constexpr CommandRange kCutInterval = TecCommandRange(TecCommand::CutInterval, 0);

constexpr SettingsField kFields[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial, acts under, dots, language ranges,
    // languages, zero text, also under
    {IDS_RIBBON, kBlock + 0, 1, 0, kRibbons, 0, 0, 1, '1'},           // "XS" ribbon
    {IDS_SENSOR, kBlock + 1, 1, 0, kSensors, 0, 0, 1, '2'},           // "XS" sensor
    {IDS_ISSUE_MODE, kBlock + 2, 1, 0, kIssueModes, 0, 0, 1, 'C'},    // "XS" issue mode
    {IDS_ISSUE_SPEED, kBlock + 3, 1, 0, kSpeeds, 0, 0, 1, 4},         // "XS" speed
    {IDS_POSITION_ADJUSTMENT, kFlags, 1, 0x04, kWriteAx, 0, 0, 1, 0}, // "AX" written
    {IDS_FEED_ADJUSTMENT, kBlock + 4, 4, 0, {}, kFeedAdjust.minimum, kFeedAdjust.maximum, kAxScale, 0,
     {kPositionSwitch, kWritten}}, // "AX" feed
    {IDS_CUT_ADJUSTMENT, kBlock + 8, 4, 0, {}, kCutAdjust.minimum, kCutAdjust.maximum, kAxScale, 0,
     {kPositionSwitch, kWritten}}, // "AX" cut position
    {IDS_BACK_FEED_ADJUSTMENT, kBlock + 20, 4, 0, {}, kBackfeedAdjust.minimum, kBackfeedAdjust.maximum, kAxScale, 0,
     {kPositionSwitch, kWritten}},                                  // "AX" back feed
    {IDS_DENSITY_ADJUSTMENT, kFlags, 1, 0x01, kSkipAy, 0, 0, 1, 1}, // "AY" written
    {IDS_DENSITY_WITHOUT_RIBBON, kBlock + 28, 4, 0, {}, kDensityRange.minimum, kDensityRange.maximum, 1, 0,
     {kDensitySwitch, kNotSkipped}, {}, {}, {}, 0, {kRibbonField, kWithoutRibbon}}, // "AY" without a ribbon
    {IDS_DENSITY_WITH_RIBBON, kBlock + 32, 4, 0, {}, kDensityRange.minimum, kDensityRange.maximum, 1, 0,
     {kDensitySwitch, kNotSkipped}, {}, {}, {}, 0, {kRibbonField, kWithRibbon}}, // "AY" with a ribbon
    {IDS_FEED, kBlock + 46, 1, 0, kOffOn, 0, 0, 1, 0},                            // "U1"/"U2" written
    {IDS_FEED_LENGTH, kBlock + 52, 4, 0, {}, -kFeedLength.maximum, kFeedLength.maximum, 1, 0,
     {kFeedSwitch, kOn}},                             // their length, 0.1 mm
    {IDS_CUT, kBlock + 76, 4, 0, kOffOn, 0, 0, 1, 0}, // cutting on
    {IDS_CUT_INTERVAL, kBlock + 84, 4, 0, {}, kCutInterval.minimum + 1, kCutInterval.maximum, 1, 1,
     {kCutSwitch, kOn}}, // "XS" cut interval
};
constexpr SettingsForm kForm{IDS_TEC_TITLE, {0x0401, 0x0701, 1476}, {}, kFields};

} // namespace

const SettingsForm& TecSettingsForm() { return kForm; }

} // namespace glyph
