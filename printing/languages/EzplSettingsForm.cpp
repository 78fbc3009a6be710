// The settings the program offers for EZPL printers, written where the header
// (EZPLPrinter.cpp) reads the system driver's settings: 16-bit words and a flags byte
// at fixed offsets of a dmSpecVersion 0x0401 DEVMODE (the header knows them by
// dmSpecVersion alone), whose private part reaches past the last of them (byte 1464).
#include "printing/languages/EZPLPrinter.h"
#include "printing/languages/EzplCommandRanges.h"

#include "printing/languages/SettingsForm.h"

namespace glyph {

namespace {

// String-table ids.
enum : int {
    IDS_OFF = 19350,
    IDS_ON = 19351,
    IDS_INCH_PER_SECOND = 19352, // "2 in/s"; the ids that follow up to "10 in/s"
    IDS_EZPL_TITLE = 19400,
    IDS_CONTINUOUS_MEDIA = 19401,
    IDS_BLACK_MARK_MEDIA = 19402,
    IDS_PRINT_DARKNESS = 19403,
    IDS_PRINT_SPEED = 19404,
    IDS_DISPENSER = 19405,
    IDS_STOP_POSITION = 19406,
    IDS_FORWARD_LENGTH = 19407,
    IDS_BACKWARD_LENGTH = 19408,
    IDS_CUTTER = 19409,
    IDS_LABELS_PER_CUT = 19410,
};

constexpr SettingsChoice kOffOn[] = {{0, IDS_OFF}, {1, IDS_ON}};
constexpr SettingsChoice kSpeeds[] = {
    {2, IDS_INCH_PER_SECOND},     {3, IDS_INCH_PER_SECOND + 1}, {4, IDS_INCH_PER_SECOND + 2},
    {5, IDS_INCH_PER_SECOND + 3}, {6, IDS_INCH_PER_SECOND + 4}, {7, IDS_INCH_PER_SECOND + 5},
    {8, IDS_INCH_PER_SECOND + 6}, {9, IDS_INCH_PER_SECOND + 7}, {10, IDS_INCH_PER_SECOND + 8},
};

constexpr std::size_t kFlags = 442; // bit 2 dispenser ("^O1"), bit 0 cutter ("^D")
// The count of labels per cut is sent with the cutter on.
constexpr std::size_t kCutterField = 8;
constexpr std::int32_t kOn[] = {1};
// Lengths of 0 are not sent: the printer keeps its own.
constexpr int IDS_PRINTER_DEFAULT = 14137;

// The ranges the commands take (EzplCommandRanges.h); the darkness is kept one above
// the "^H" value.
constexpr CommandRange kDarkness = EzplCommandRange(EzplCommand::Darkness, 0);
constexpr CommandRange kStop = EzplCommandRange(EzplCommand::StopPosition, 0);
constexpr CommandRange kForward = EzplCommandRange(EzplCommand::ForwardLength, 0);
constexpr CommandRange kBackward = EzplCommandRange(EzplCommand::BackwardLength, 0);
constexpr CommandRange kCutCount = EzplCommandRange(EzplCommand::CutCount, 0);

constexpr SettingsField kFields[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial
    {IDS_CONTINUOUS_MEDIA, 512, 2, 0, kOffOn, 0, 0, 1, 0},     // "^Q" with gap 0
    {IDS_BLACK_MARK_MEDIA, 516, 2, 0, kOffOn, 0, 0, 1, 0},     // "^Q" with "-"
    {IDS_PRINT_DARKNESS, 458, 2, 0, {}, kDarkness.minimum + 1, kDarkness.maximum + 1, 1, 10}, // "^H" one less
    {IDS_PRINT_SPEED, 460, 2, 0, kSpeeds, 0, 0, 1, 4},         // "^S"
    {IDS_DISPENSER, kFlags, 1, 0x04, kOffOn, 0, 0, 1, 0},      // "^O1"
    {IDS_STOP_POSITION, 626, 2, 0, {}, kStop.minimum, kStop.maximum, 1, 0}, // "^E", mm
    {IDS_FORWARD_LENGTH, 1460, 2, 0, {}, kForward.minimum, kForward.maximum, 1, 0, {}, {}, {}, {},
     IDS_PRINTER_DEFAULT}, // "^M"
    {IDS_BACKWARD_LENGTH, 1462, 2, 0, {}, kBackward.minimum, kBackward.maximum, 1, 0, {}, {}, {}, {},
     IDS_PRINTER_DEFAULT}, // "^B"
    {IDS_CUTTER, kFlags, 1, 0x01, kOffOn, 0, 0, 1, 0},         // "^D" with the count, else "^D0"
    {IDS_LABELS_PER_CUT, 464, 2, 0, {}, 1, kCutCount.maximum, 1, 1, {kCutterField, kOn}}, // "^D"
};
constexpr SettingsForm kForm{IDS_EZPL_TITLE, {0x0401, 0, 1464 - CDevMode::kPublicSize}, {}, kFields};

} // namespace

const SettingsForm& EzplSettingsForm() { return kForm; }

} // namespace glyph
