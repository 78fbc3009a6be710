// Choosing the editor of a printer's settings, and the pages that edit the settings a
// label format keeps for a command-language printer: speed, darkness, print method,
// media sensor, after-print action and two offsets. The pages hold list contents,
// selections and edit texts; a window shows them and reports the user's changes.
#pragma once

#include "document/PrintLanguage.h"

#include <string>
#include <vector>

namespace glyph {

class CGMPrn;
class CLabelFormat;

// Caption of the settings sheets and the title of a language page.
inline constexpr int IDS_PRINTER_SETTINGS_SHEET = 14004;
inline constexpr int IDS_PRINTER_SETTINGS_TITLE = 13013; // "%s" = the printer name
inline constexpr int IDS_SPEED_ENTRY = 13002;            // "%.1f": inches per second

// Texts of the print-method, sensor and after-print lists the settings pages show.
inline constexpr int IDS_PRINTER_DEFAULT = 14137;
inline constexpr int IDS_DIRECT_THERMAL = 14138;
inline constexpr int IDS_THERMAL_TRANSFER = 14139;
inline constexpr int IDS_CONTINUOUS = 14140;
inline constexpr int IDS_GAP = 14141;
inline constexpr int IDS_BLACK_MARK = 14142;
inline constexpr int IDS_TEAR_OFF = 14143;
inline constexpr int IDS_PEEL_OFF = 14144;

// Which editor the Settings buttons open for a printer.
enum class PrinterSettingsEditor {
    QueueSettings,  // the queue's own settings (papers, orientation, resolution...)
    Dmx,            // CPrnSetPageDmx in a sheet
    Intermec,       // CPrnSetPageIntermec in a sheet
    PortPrinter,    // CLabelPrnSetupPage and CLabelPrnProtSetPage in a sheet
    PictureFiles,   // CBWPrnSerupDlg
};

// By output mode (PRNOUTPUT_*) and then by the printer's command language.
PrinterSettingsEditor ChoosePrinterSettingsEditor(int outputMode, PRINTLANGUAGE language);
PrinterSettingsEditor ChoosePrinterSettingsEditor(const CGMPrn& printer);

// The title of a language page: string 13013 with the label format's printer name.
std::string PrinterSettingsTitle(const CLabelFormat& format);

// One entry of a speed list: string 13002 with the speed in inches per second.
std::string SpeedEntryText(int tenths);

// What a language page needs from the printer's catalogue entry.
struct PrinterRanges {
    int speedLow = 0;        // 0.1 inch per second; 0 and 0 = no range
    int speedHigh = 0;
    int printMethodKind = 0; // 2: direct thermal only
};
PrinterRanges RangesOf(const CGMPrn& printer);

// A list control's contents.
struct PageList {
    std::vector<std::string> items;
    int selection = -1;      // -1: nothing selected
    bool enabled = true;
};

// Scroll bar events, as the window reports them.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbTrack, ThumbPosition, Top, Bottom };

// The page of a command-language printer. The Dmx and Intermec pages differ in their
// lists and ranges only (tables in PrinterSettingsPages.cpp).
class CPrnSetPageLanguage {
public:
    virtual ~CPrnSetPageLanguage() = default;

    // Fills the lists and edits from the label format; `unit` is the length unit of
    // the offsets (UNIT_MM, UNIT_INCH).
    void OnInitDialog();
    // Darkness scroll bar: moves by 1 for a line or a page within the range.
    void OnScroll(ScrollCode code, int thumb = 0);
    // Writes the page's values into the label format.
    void OnApply();

    int DarknessMin() const;
    int DarknessMax() const;
    int Darkness() const { return m_darkness; }
    // The number shown beside the scroll bar.
    std::string DarknessText() const { return std::to_string(m_darkness); }

    PageList m_speed;
    PageList m_method;
    PageList m_afterPrint;
    PageList m_sensor;
    std::string m_topOffset;
    std::string m_feedOffset;

    // The lists and ranges of one page kind.
    struct Kind;

protected:
    CPrnSetPageLanguage(const Kind& kind, CLabelFormat& format, const PrinterRanges& ranges, int unit);

private:
    const Kind& m_kind;
    CLabelFormat* m_pLabelFormat;
    PrinterRanges m_ranges;
    int m_unit;
    int m_darkness = 0;
    std::vector<int> m_speedValues; // the speed of each list entry
    int m_shownTop = 0;
    int m_shownFeed = 0;
};

// Dmx page: the lists begin with the printer-default entry; speeds in steps of 0.5
// inch per second over the printer's range; darkness 0-30.
class CPrnSetPageDmx : public CPrnSetPageLanguage {
public:
    CPrnSetPageDmx(CLabelFormat& format, const PrinterRanges& ranges, int unit);
};

// Intermec page: no printer-default entries; speeds 2 to 8 inches per second;
// darkness -10 to 10. Opening the page brings darkness and speed into range in the
// label format.
class CPrnSetPageIntermec : public CPrnSetPageLanguage {
public:
    CPrnSetPageIntermec(CLabelFormat& format, const PrinterRanges& ranges, int unit);
};

} // namespace glyph
