// Label-stock presets: named, ready-made stocks (sheets or rolls) with a one-line
// text form, grouped under a name. Lengths inside a preset are millimetres.
#pragma once

#include "document/LabelSubRecords.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CLabelFormat;

struct PREDEFINELABEL {
    std::string m_strName;
    int m_nRoll = 0;          // 0 sheet stock, otherwise roll stock
    int m_nPaperId = 9;
    float m_fPageWidth = 210.0f;
    float m_fPageHeight = 297.0f;
    float m_fLeftMargin = 0.0f;
    float m_fTopMargin = 0.0f;
    int m_nRows = 1;
    int m_nColumns = 1;
    float m_fRowGap = 2.0f;
    float m_fColumnGap = 2.0f;
    float m_fLabelWidth = 30.0f;
    float m_fLabelHeight = 30.0f;
    int m_nShape = 0;
    int m_nHoleKind = 0;
    float m_fHoleSize = 0.0f;
    int m_nOrientation = 1;   // 1 portrait, 2 landscape
    std::string m_strShapes;  // the label format's property 285 text
    CLabelBlockInfo m_blockInfo;
    CPageMarksInfo m_marksInfo;
    int m_nRotation = 0;

    void Assign(const PREDEFINELABEL& other) { *this = other; }

    // "name=flag" and the values of the stock's kind; a non-empty background-shape
    // text follows after a line feed.
    std::string ToText() const;
    // False only for an empty text (the preset is then left as it was).
    bool FromText(std::string_view text);

    void ToLabelFormat(CLabelFormat& format) const;
    void FromLabelFormat(const CLabelFormat& format);

    // "%.2f" without trailing zeros and then without a trailing '.'.
    static std::string FormatFloat(float value);
    // Keeps the digits and ',', '.', '|' only.
    static void FilterNumberText(std::string& text);

    friend bool operator==(const PREDEFINELABEL&, const PREDEFINELABEL&) = default;
};

struct LABELGROUP {
    std::string m_strName;
    std::vector<PREDEFINELABEL> m_sheets; // roll flag 0
    std::vector<PREDEFINELABEL> m_rolls;  // roll flag not 0

    void Assign(const LABELGROUP& other) { *this = other; }
    // Appends to the sheets or the rolls by the preset's roll flag.
    void Add(const PREDEFINELABEL& preset);
};

// String ids of the program's own label-stock group and of the user's group.
inline constexpr int IDS_LABELGROUP_USER = 20399;
inline constexpr int IDS_LABELGROUP_BUILTIN = 20400;

struct BuiltInPresetLine {
    int id;
    std::string_view line;
};
// The preset lines of the program's own group (ids 20401 upward), as stored.
std::span<const BuiltInPresetLine> BuiltInPresetLines();
std::string_view BuiltInLabelGroupName();

// The built-in group parsed from its lines: blanks trimmed, lines starting with ';'
// and lines without a name before '=' skipped.
LABELGROUP MakeBuiltInLabelGroup();

} // namespace glyph
