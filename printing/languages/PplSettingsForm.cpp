// The PPL printer settings the program offers where no maker's driver does: the
// maker's layout of a 0x0401 block with driver version 0x0701 and 1320 private
// bytes, the one layout whose speed and darkness each may be left to the printer
// (a flag bit says whether the value is sent).
#include "printing/languages/PPLPrinter.h"
#include "printing/languages/PplCommandRanges.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/SharedFormTexts.h"

namespace glyph {

namespace {

using namespace formtext;

constexpr SettingsHeader kHeader{0x0401, 0x0701, 1320};

constexpr std::size_t kFlags = 1380; // a byte
constexpr std::size_t kMedia = 1390; // 16 bits
constexpr std::size_t kSpeed = 1440; // inches per second
constexpr std::size_t kDarkness = 1444;

constexpr std::uint32_t kSpeedBit = 1U << 4;    // the speed is sent
constexpr std::uint32_t kDarknessBit = 1U << 5; // the darkness is sent

constexpr int kTitle = 19316;
constexpr int kDarknessH = 19318;
constexpr int kDarknessValue = 19319;

constexpr SettingsChoice kSent[] = {{0, kPrinterSetting}, {1, kValueBelow}};
constexpr SettingsChoice kMediaChoices[] = {{0, kContinuous}, {1, kGap}};

// Each value acts when its switch sends it.
constexpr std::int32_t kValueSent[] = {1};
constexpr std::size_t kSpeedSwitch = 0;
constexpr std::size_t kDarknessSwitch = 2;

// The ranges the commands take (PplCommandRanges.h): "S" in tenths of in/s.
constexpr CommandRange kSpeedRange = PplCommandRange(PplCommand::Speed, 0);
constexpr CommandRange kDarknessRange = PplCommandRange(PplCommand::Darkness, 0);

constexpr SettingsField kFields[] = {
    // caption, offset, width, mask, choices, minimum, maximum, scale, initial
    {kSpeedS, kFlags, 1, kSpeedBit, kSent, 0, 0, 1, 0},
    {kSpeedInches, kSpeed, 4, 0, {}, kSpeedRange.minimum / 10, kSpeedRange.maximum / 10, 1, 4,
     {kSpeedSwitch, kValueSent}},
    {kDarknessH, kFlags, 1, kDarknessBit, kSent, 0, 0, 1, 0},
    {kDarknessValue, kDarkness, 4, 0, {}, kDarknessRange.minimum, kDarknessRange.maximum, 1, 10,
     {kDarknessSwitch, kValueSent}},
    {kMediaSensor, kMedia, 2, 0, kMediaChoices, 0, 0, 1, 1},
};

constexpr SettingsForm kForm{kTitle, kHeader, {}, kFields};

} // namespace

const SettingsForm& PplSettingsForm() { return kForm; }

} // namespace glyph
