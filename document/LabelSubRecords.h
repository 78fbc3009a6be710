// The small records of a label format whose values travel as one-line texts in its
// property bag: label blocks, excluded positions, alignment marks, page numbering,
// print-dialog output options and copies taken from a data field. Each parser splits
// its text at one separator; a missing field reads as 0 (or an empty text), and
// numbers are read like atoi (text that is no number reads as 0).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Labels grouped into blocks on the page. Text: "%d|%d|%d|%d|%d|%d".
struct CLabelBlockInfo {
    int m_bBlocks = 0;        // 1: the page is divided into blocks and the block gaps apply
    int m_bBlockOrder = 1;    // 1: labels are used block by block
    int m_nBlockRows = 1;     // rows per block
    int m_nBlockColumns = 1;  // columns per block
    int m_nBlockRowGap = 500;
    int m_nBlockColumnGap = 500;

    std::string ToText() const;
    void FromText(std::string_view text);
    void Assign(const CLabelBlockInfo& other) { *this = other; }
    friend bool operator==(const CLabelBlockInfo&, const CLabelBlockInfo&) = default;
};

// Label positions (0-based) left out. Text: "%d|" and the positions joined by ','.
struct CLabelExcludeInfo {
    int m_bExclude = 0;
    std::vector<int> m_positions;

    std::string ToText() const;
    void FromText(std::string_view text);
    // Removes positions from the end of the list while the last one is at or beyond
    // labelsPerPage; only the end of the list is examined.
    void DropOutOfRange(int labelsPerPage);
    friend bool operator==(const CLabelExcludeInfo&, const CLabelExcludeInfo&) = default;
};

// Alignment marks of the driver-mode print path. Text: the thirteen values joined by '|'.
struct CPageMarksInfo {
    int m_bPrintMarks = 0;
    int m_nMarkKind = 0;          // 0 label outlines, 1 block divisions, 2 both, 3 custom
    int m_bLabelOutline = 0;      // custom kind from here on
    int m_bBlockDivision = 0;
    int m_bLabelHCenter = 0;
    int m_nLabelHCenterDistance = 600;
    int m_bLabelVCenter = 0;
    int m_nLabelVCenterDistance = 600;
    int m_bBlockHCenter = 0;
    int m_nBlockHCenterDistance = 600;
    int m_bBlockVCenter = 0;
    int m_nBlockVCenterDistance = 600;
    int m_nOutlineDistance = 0;

    std::string ToText() const;
    void FromText(std::string_view text);
    friend bool operator==(const CPageMarksInfo&, const CPageMarksInfo&) = default;
};

// Page numbers of the driver-mode print path. Text:
// "%d,%d,%d,%d,%d,%d,%d,%d,%s,%s" = print, auto-advance, x, y, rotation, font size,
// font style, start page, font face, template; the template is last and may hold commas.
struct CPageNumberInfo {
    int m_bPrint = 0;
    int m_bAutoAdvance = 0;
    int m_nStartPage = 1;
    int m_nX = 0;
    int m_nY = 0;
    int m_nRotation = 0;        // quarter turns
    std::string m_strFontFace;
    int m_nFontSize = 900;      // hundredths of a point
    int m_nFontStyle = 0;       // 0 regular, 1 bold, 2 italic, 3 bold italic
    std::string m_strTemplate = "&D &T &F - &P";
    std::string m_strStyleName; // carried; not part of the text form

    std::string ToText() const;
    // Sets every field of the text form; the style name is left as it is.
    void FromText(std::string_view text);
    void Assign(const CPageNumberInfo& other) { *this = other; }
    bool IsEqual(const CPageNumberInfo& other) const { return *this == other; }
    friend bool operator==(const CPageNumberInfo&, const CPageNumberInfo&) = default;
};

// Print-dialog options, each 0 or 1. Text: "%d,%d,%d,%d,%d,%d".
struct COutputOptionInfo {
    int m_bShowQueryFields = 0;
    int m_bHideQuantity = 0;
    int m_bHideCopies = 0;
    int m_bEditInPrintOnlyMode = 0;
    int m_bUseDriverDefaults = 0;  // a job takes the printer's current settings
    int m_bUseDeviceDefaults = 0;

    std::string ToText() const;
    void FromText(std::string_view text);
    friend bool operator==(const COutputOptionInfo&, const COutputOptionInfo&) = default;
};

// Copies or quantity taken from the data source. Text: "%d,%s,%d,%d,%d" = flag,
// field name, field index, auto-quantity flag, ask-first-copies flag (the last two
// crossed against the field order, both ways).
struct CDataCopiesInfo {
    int m_bCopiesFromField = 0;
    std::string m_strFieldName;
    int m_nFieldIndex = -1;
    int m_bAskFirstCopies = 0;
    int m_bAutoQuantity = 0;

    std::string ToText() const;
    void FromText(std::string_view text);
    friend bool operator==(const CDataCopiesInfo&, const CDataCopiesInfo&) = default;
};

} // namespace glyph
