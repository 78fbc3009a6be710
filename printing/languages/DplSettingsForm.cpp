// The DPL printer settings the program offers where no maker's driver does: the
// maker's 40-byte record of a dmSpecVersion 0x0400 block at byte 1272, which the DPL
// driver reads first. The block is cut to the record's end, so that it reaches the
// record whole and no further.
#include "printing/languages/DPLPrinter.h"
#include "printing/languages/DplCommandRanges.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/SharedFormTexts.h"

#include <array>

namespace glyph {

namespace {

using namespace formtext;

constexpr std::size_t kRecord = 1272; // where a 0x0400 block holds the record
constexpr std::uint16_t kPrivateSize = kRecord + 40 - CDevMode::kPublicSize;
// A driver version of this program's own, so that a DPL block is not taken for
// another language's block of the same size.
constexpr SettingsHeader kHeader{0x0400, 0x0002, kPrivateSize};

// Offsets in the record.
constexpr std::size_t kPrintSpeed = kRecord + 0;
constexpr std::size_t kFeedSpeed = kRecord + 1;
constexpr std::size_t kBackupSpeed = kRecord + 2;
constexpr std::size_t kSlewSpeed = kRecord + 3;
constexpr std::size_t kStartOfPrint = kRecord + 12;
constexpr std::size_t kPresentPeel = kRecord + 16;
constexpr std::size_t kPresentCutter = kRecord + 20;
constexpr std::size_t kCutCount = kRecord + 24;
constexpr std::size_t kHeat = kRecord + 28;
constexpr std::size_t kFlags = kRecord + 32;
constexpr std::size_t kPresentPause = kRecord + 36;

// Bits of the flags word.
constexpr std::uint32_t kBufferBit = 1U << 0;     // STX "d" rather than STX "s"
constexpr std::uint32_t kSensorBits = 3U << 5;    // 1 gap, 2 reflective, 3 continuous
constexpr std::uint32_t kCutPolicyBits = 3U << 7; // 2: one cut after the job
constexpr std::uint32_t kHeatBit = 1U << 10;      // the heat value is sent
constexpr std::uint32_t kPauseBit = 1U << 15;     // STX "J"
constexpr std::uint32_t kMediaBits = 7U << 16;    // media handling

// Texts.
constexpr int kTitle = 19260;
constexpr int kPrintSpeedText = 19261;
constexpr int kFeedSpeedText = 19262;
constexpr int kBackupSpeedText = 19263;
constexpr int kSlewSpeedText = 19264;
constexpr int kStartOfPrintText = 19265;
constexpr int kPresentPeelText = 19266;
constexpr int kPresentCutterText = 19267;
constexpr int kPresentPauseText = 19268;
constexpr int kHeatText = 19270;
constexpr int kHeatSettingText = 19271;
constexpr int kMediaText = 19272;
constexpr int kPauseText = 19274;
constexpr int kBufferText = 19276;
constexpr int kSingleBuffer = 19277;
constexpr int kDoubleBuffer = 19278;
constexpr int kPresentAndPause = 19279;
// "A (1.0 in/s)" to "W (12.0 in/s)": a letter per half inch per second.
constexpr int kFirstSpeedLetterText = 19280;
constexpr char kLastSpeedLetter = 'W';

// A speed letter, or no byte of a letter: the printer's own speed.
constexpr auto kSpeedLetters = [] {
    std::array<SettingsChoice, 1 + kLastSpeedLetter - 'A' + 1> letters{};
    letters[0] = {0, kPrinterSetting};
    for (int i = 1; i < static_cast<int>(letters.size()); ++i)
        letters[static_cast<std::size_t>(i)] = {'A' + i - 1, kFirstSpeedLetterText + i - 1};
    return letters;
}();
constexpr SettingsChoice kHeatSetting[] = {{0, kPrinterSetting}, {1, kValueBelow}};
constexpr SettingsChoice kMedia[] = {{0, kTearOff}, {1, kPeelOff}, {2, kCutter}, {4, kPresentAndPause}};
constexpr SettingsChoice kCutPolicy[] = {{0, kEveryNLabels}, {2, kOnceAtJobEnd}};
constexpr SettingsChoice kOffOn[] = {{0, kOff}, {1, kOn}};
constexpr SettingsChoice kSensor[] = {{0, kPrinterSetting}, {1, kGap}, {2, kMark}, {3, kContinuous}};
constexpr SettingsChoice kBuffer[] = {{0, kSingleBuffer}, {1, kDoubleBuffer}};

// Lengths are stored in micrometres and shown in hundredths of an inch, of the 25.402
// mm inch the reader converts them with.
constexpr SettingsField InHundredths(SettingsField field)
{
    field.scale = 25402;
    field.scaleDivisor = 100;
    return field;
}

// Positions of the fields, for the switches they act under.
enum DplField : std::size_t {
    F_PRINT_SPEED, F_FEED_SPEED, F_BACKUP_SPEED, F_SLEW_SPEED, F_HEAT_SETTING, F_HEAT, F_MEDIA, F_PRESENT_PEEL,
    F_PRESENT_CUTTER, F_PRESENT_PAUSE, F_CUTTING, F_LABELS_PER_CUT, F_PAUSE, F_SENSOR, F_START_OF_PRINT, F_BUFFER
};

// Each present distance belongs to its media mode; the cut policy to the cutter, and
// the count to cutting every n labels; STX "J" is chosen for peeling and cutting (the
// present-and-pause mode always pauses); the heat when sent.
constexpr std::int32_t kSent[] = {1};
constexpr std::int32_t kPeeling[] = {1};
constexpr std::int32_t kCutterMedia[] = {2};
constexpr std::int32_t kPresenting[] = {4};
constexpr std::int32_t kPeelingOrCutting[] = {1, 2};
constexpr std::int32_t kEveryN[] = {0};

// The ranges the commands take (DplCommandRanges.h). DPL 2 sends a present distance
// as STX "Kf" and the start of print as the row offset "R"; DPL 4 and 16 send both
// after adding 110 and 212: the distance as the form stop STX "f" (three digits),
// the start of print as STX "O".
constexpr CommandRange kPresent = DplCommandRange(DplCommand::PresentDistance, 0);
constexpr CommandRange kFormStop = DplCommandRange(DplCommand::FormStop, 0);
constexpr CommandRange kStart = DplCommandRange(DplCommand::StartOfPrint, 0);
constexpr CommandRange kRowOffset = DplCommandRange(DplCommand::RowOffset, 0);
constexpr CommandRange kHeatRange = DplCommandRange(DplCommand::Heat, 0);
constexpr CommandRange kCutCountRange = DplCommandRange(DplCommand::CutCount, 0);
constexpr SettingsLanguageRange kPresentRanges[] = {{PL_DPL4, kFormStop.minimum - 110, kFormStop.maximum - 110},
                                                    {PL_DPL16, kFormStop.minimum - 212, kFormStop.maximum - 212}};
constexpr SettingsLanguageRange kStartRanges[] = {{PL_DPL4, kStart.minimum - 110, kStart.maximum - 110},
                                                  {PL_DPL16, kStart.minimum - 212, kStart.maximum - 212}};
// DPL 2 adds the adjustment to the label's own row offset: a small negative one is
// taken up by it.
constexpr std::int32_t kLeastStart = -99;
// Buffering (STX "d" or "s") is written by DPL 4 and 16 only.
constexpr PRINTLANGUAGE kBufferedLanguages[] = {PL_DPL4, PL_DPL16};

constexpr SettingsField kFields[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial, acts under, dots, language ranges,
    // languages
    {kPrintSpeedText, kPrintSpeed, 1, 0, kSpeedLetters, 0, 0, 1, 0},
    {kFeedSpeedText, kFeedSpeed, 1, 0, kSpeedLetters, 0, 0, 1, 0},
    {kBackupSpeedText, kBackupSpeed, 1, 0, kSpeedLetters, 0, 0, 1, 0},
    {kSlewSpeedText, kSlewSpeed, 1, 0, kSpeedLetters, 0, 0, 1, 0},
    {kHeatSettingText, kFlags, 4, kHeatBit, kHeatSetting, 0, 0, 1, 0},
    {kHeatText, kHeat, 4, 0, {}, kHeatRange.minimum, kHeatRange.maximum, 1, 10, {F_HEAT_SETTING, kSent}},
    {kMediaText, kFlags, 4, kMediaBits, kMedia, 0, 0, 1, 0},
    InHundredths({kPresentPeelText, kPresentPeel, 4, 0, {}, kPresent.minimum, kPresent.maximum, 1, 0,
                  {F_MEDIA, kPeeling}, {}, kPresentRanges}),
    InHundredths({kPresentCutterText, kPresentCutter, 4, 0, {}, kPresent.minimum, kPresent.maximum, 1, 0,
                  {F_MEDIA, kCutterMedia}, {}, kPresentRanges}),
    InHundredths({kPresentPauseText, kPresentPause, 4, 0, {}, kPresent.minimum, kPresent.maximum, 1, 0,
                  {F_MEDIA, kPresenting}, {}, kPresentRanges}),
    {kCutting, kFlags, 4, kCutPolicyBits, kCutPolicy, 0, 0, 1, 0, {F_MEDIA, kCutterMedia}},
    {kLabelsPerCut, kCutCount, 4, 0, {}, kCutCountRange.minimum, kCutCountRange.maximum, 1, 1, {F_CUTTING, kEveryN}},
    {kPauseText, kFlags, 4, kPauseBit, kOffOn, 0, 0, 1, 0, {F_MEDIA, kPeelingOrCutting}},
    {kMediaSensor, kFlags, 4, kSensorBits, kSensor, 0, 0, 1, 0},
    InHundredths({kStartOfPrintText, kStartOfPrint, 4, 0, {}, kLeastStart, kRowOffset.maximum, 1, 0, {}, {},
                  kStartRanges}),
    {kBufferText, kFlags, 4, kBufferBit, kBuffer, 0, 0, 1, 0, {}, {}, {}, kBufferedLanguages},
};

constexpr SettingsForm kForm{kTitle, kHeader, {}, kFields};

} // namespace

const SettingsForm& DplSettingsForm() { return kForm; }

} // namespace glyph
