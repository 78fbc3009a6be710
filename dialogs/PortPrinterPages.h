// The two settings pages of a built-in printer that writes to a port: the driver
// settings (speed, darkness, print method, label type, after-print action and
// backfeed, offered by the printer's table row) and the output port with its serial
// parameters or the installed printer that receives the output.
#pragma once

#include "dialogs/PrinterSettingsPages.h"
#include "printing/DriverSettings.h"
#include "printing/PortSettings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CGMPrn;
class CLabelFormat;
struct BUILTINPRINTER;

// A list whose entries each keep a value.
struct ValueList {
    PageList list;
    std::vector<int> values;

    void Add(std::string text, int value);
    // Selects the entry of that value; nothing when none has it.
    void Select(int value);
    // The selected entry's value; `none` without selection.
    int Selected(int none = -1) const;
};

class CLabelPrnSetupPage {
public:
    // The printer must be a built-in printer with a table row.
    CLabelPrnSetupPage(CLabelFormat& format, const CGMPrn& printer);

    void OnInitDialog();
    void OnScroll(ScrollCode code, int thumb = 0);
    void OnApply();

    int Darkness() const { return m_darkness; }
    int DarknessMin() const { return m_darknessMin; }
    int DarknessMax() const { return m_darknessMax; }
    std::string DarknessText() const { return std::to_string(m_darkness); }
    // The after-print list and its label show only when the row offers after-print
    // actions; the backfeed controls only while backfeed is offered and tear-off is chosen.
    bool AfterPrintShown() const { return !m_afterPrint.values.empty(); }
    bool BackfeedShown() const;
    int BackfeedLow() const { return m_backfeedLow; }
    int BackfeedHigh() const { return m_backfeedHigh; }
    const DRIVERSETTINGS& Settings() const { return m_settings; }

    ValueList m_speed;
    ValueList m_method;
    ValueList m_labelType;
    ValueList m_afterPrint;
    std::string m_backfeed;

private:
    CLabelFormat* m_pLabelFormat;
    const BUILTINPRINTER* m_row;
    int m_darknessMin;
    int m_darknessMax;
    DRIVERSETTINGS m_settings;
    int m_darkness = 0;
    bool m_backfeedAvailable = false;
    int m_backfeedLow = 0;
    int m_backfeedHigh = 0;
};

class CLabelPrnProtSetPage {
public:
    using PortOf = std::function<std::string(std::string_view printerName)>;

    // `printers`: the installed printer names; `portOf` gives a printer's port text.
    CLabelPrnProtSetPage(CLabelFormat& format, std::vector<std::string> printers, PortOf portOf);

    void OnInitDialog();
    // The port list's selection changed.
    void OnSelchangePort();
    // The first parameter list's selection changed (the printer for kind 4).
    void OnSelchangeParam1();
    void OnApply();

    const PORTSETTINGS& Settings() const { return m_settings; }
    // Visibility of the parameter group, its first two lists and labels, and of the
    // serial-only lists (parity, stop bits, flow control) with their labels.
    bool GroupShown() const { return m_groupShown; }
    bool SerialShown() const { return m_serialShown; }

    ValueList m_port;
    // Baud rate or printer; data bits or the printer's port (disabled); parity; stop
    // bits; flow control.
    ValueList m_params[5];
    std::string m_label1;
    std::string m_label2;

private:
    int SelectedKind() const;

    CLabelFormat* m_pLabelFormat;
    std::vector<std::string> m_printers;
    PortOf m_portOf;
    PORTSETTINGS m_settings;
    bool m_groupShown = false;
    bool m_serialShown = false;
};

} // namespace glyph
