// String-table ids that the settings forms of several printer languages share: the
// choice texts of sensors, print methods and post-print actions, and the captions
// whose command names the languages have in common.
#pragma once

namespace glyph::formtext {

// Texts of the string tables that other windows already use.
inline constexpr int kDirectThermal = 14138;
inline constexpr int kThermalTransfer = 14139;
inline constexpr int kContinuous = 14140;
inline constexpr int kGap = 14141;
inline constexpr int kMark = 14142;
inline constexpr int kTearOff = 14143;
inline constexpr int kPeelOff = 14144;
inline constexpr int kNone = 14160;
inline constexpr int kPrinterSetting = 14137; // "Printer default": the printer keeps its own setting

// Texts of the settings forms.
inline constexpr int kOff = 19251;
inline constexpr int kOn = 19252;
inline constexpr int kCutter = 19253;
inline constexpr int kValueBelow = 19254;     // the number field that follows is sent
inline constexpr int kEveryNLabels = 19255;
inline constexpr int kOnceAtJobEnd = 19256;
inline constexpr int kMediaSensor = 19257;
inline constexpr int kCutting = 19258;
inline constexpr int kLabelsPerCut = 19259;
inline constexpr int kSpeedS = 19304;         // "S" speed command
inline constexpr int kDensityD = 19305;       // "D" density command
inline constexpr int kPrintMethod = 19310;
inline constexpr int kTopOfFormBackup = 19312;
inline constexpr int kSpeedInches = 19317;    // inches per second
inline constexpr int kDensity = 19323;

} // namespace glyph::formtext
