// The four pages of the advanced print options sheet without their windows: page
// numbers, alignment marks, copies taken from a data field, and the quick-print and
// printer-setting options. Each page edits its own copy of its record: the sheet
// fills it before the page is shown and takes it back on OK. A page that was never
// shown keeps the record it was given.
#pragma once

#include "dialogs/OptionPages.h"
#include "document/LabelSubRecords.h"

#include <optional>
#include <string>

namespace glyph {

inline constexpr int IDD_PRN_PAGENUM = 229;
inline constexpr int IDD_PRN_DATABASE = 230;
inline constexpr int IDD_PRN_MARKS = 232;
inline constexpr int IDD_PRN_SPRINT = 239;

// Page numbers.
inline constexpr int IDC_PN_PRINT = 2620;
inline constexpr int IDC_PN_X = 2624;
inline constexpr int IDC_PN_Y = 2625;
inline constexpr int IDC_PN_ROTATE0 = 2626; // 2626-2629: 0, 90, 180 and 270 degrees
inline constexpr int IDC_PN_FONT = 2630;
inline constexpr int IDC_PN_TEMPLATE = 2631;
inline constexpr int IDC_PN_START = 2632;
inline constexpr int IDC_PN_START_SPIN = 2633;
inline constexpr int IDC_PN_AUTO = 2634;
inline constexpr int IDC_PN_FONT_FACE = 2635;
inline constexpr int IDC_PN_FONT_SIZE = 2636;
inline constexpr int IDC_PN_FONT_STYLE = 2637;
inline constexpr int IDC_PN_UNIT_X = 2638;
inline constexpr int IDC_PN_UNIT_Y = 2639;

// Alignment marks.
inline constexpr int IDC_PM_PRINT = 2720;
inline constexpr int IDC_PM_KIND = 2721;
inline constexpr int IDC_PM_GROUP = 2722;
inline constexpr int IDC_PM_KIND_LABEL = 2723;
inline constexpr int IDC_PM_FRAME = 2724;
inline constexpr int IDC_PM_BLOCK = 2725;
inline constexpr int IDC_PM_LABEL_HCENTRE = 2726;
inline constexpr int IDC_PM_LABEL_HCENTRE_DIST = 2727;
inline constexpr int IDC_PM_LABEL_VCENTRE = 2728;
inline constexpr int IDC_PM_LABEL_VCENTRE_DIST = 2729;
inline constexpr int IDC_PM_BLOCK_HCENTRE = 2730;
inline constexpr int IDC_PM_BLOCK_HCENTRE_DIST = 2731;
inline constexpr int IDC_PM_BLOCK_VCENTRE = 2732;
inline constexpr int IDC_PM_BLOCK_VCENTRE_DIST = 2733;
inline constexpr int IDC_PM_FRAME_DIST = 2734;
inline constexpr int IDC_PM_UNIT = 2735;    // 2735-2739: units of the five distances
inline constexpr int IDC_PM_NOTE = 2740;
inline constexpr int kMarksKindCustom = 3;

// Copies from a data field.
inline constexpr int IDC_PD_FROM_FIELD = 2650;
inline constexpr int IDC_PD_FIELD = 2651;
inline constexpr int IDC_PD_AUTO_QUANTITY = 2652;
inline constexpr int IDC_PD_ASK_FIRST = 2653;
inline constexpr int IDC_PD_FIELD_LABEL = 2654;

// Print parameters.
inline constexpr int IDC_PS_QUERY = 3000;   // 3000-3005: the six output options in text order
inline constexpr int IDC_PS_QUICK_GROUP = 3006;
inline constexpr int IDC_PS_PRINTER_GROUP = 3007;

// A font of the standard font dialog: face, size in tenths of a point, weight, italic.
struct PrnFontChoice {
    std::string face;
    int tenthsOfPoint = 90;
    int weight = 400;
    bool italic = false;
};

// What the pages ask of the program around them; the window answers with the
// platform's font dialog, tests with fixed answers.
class IPrnAdvancedServices {
public:
    virtual ~IPrnAdvancedServices() = default;
    // The standard font dialog opened on a font; nothing on Cancel.
    virtual std::optional<PrnFontChoice> ChooseFont(const PrnFontChoice& initial) = 0;
};

// A page of the sheet. The window makes every page's controls when the sheet opens,
// to size it for the largest; a page reads its record back from its controls only
// when it was shown, so a page never opened keeps its record exactly.
class CPrnAdvancedPage : public COptionPage {
public:
    using COptionPage::COptionPage;
    void OnSetActive() override { m_bShown = true; }
    bool WasShown() const { return m_bShown && IsCreated(); }

private:
    bool m_bShown = false;
};

class CPrnPageNumPage : public CPrnAdvancedPage {
public:
    // `defaultFace`: the face of the interface's default font, shown for an empty face.
    CPrnPageNumPage(IPrnAdvancedServices& services, std::string defaultFace);
    std::vector<PageRow> Layout() const override;
    void OnApply() override;

    CPageNumberInfo m_info;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void OnPrintPageNumber();
    void OnFont();
    void ShowFont();

    IPrnAdvancedServices& m_services;
    std::string m_strDefaultFace;
};

class CPrnPageMarks : public CPrnAdvancedPage {
public:
    CPrnPageMarks();
    std::vector<PageRow> Layout() const override;
    void OnApply() override;

    CPageMarksInfo m_info;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void OnPrintMarks();
    void OnSelchangeKind();

    std::vector<int> m_ids; // every control of the page but the note, in creation order
};

class CPrnPageDatabase : public CPrnAdvancedPage {
public:
    CPrnPageDatabase();
    std::vector<PageRow> Layout() const override;
    void OnApply() override;

    CDataCopiesInfo m_info;
    // The data source's fields: lines of the column index and the name separated by "\r".
    std::string m_strFieldList;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void OnCopiesFromField();

    std::vector<std::string> m_fieldNames; // the fields of the list's entries, by place
};

class CPrnPageSprint : public CPrnAdvancedPage {
public:
    CPrnPageSprint();
    std::vector<PageRow> Layout() const override;
    void OnApply() override;

    COutputOptionInfo m_info;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int, PageEvent) override {}
};

} // namespace glyph
