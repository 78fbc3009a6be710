// The application's options that the model reads, kept in the "Settings" section of
// the settings store (ints, 0 when never written), and the few language-dependent
// defaults. One process-wide instance, filled at start-up.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

class CSettingsStore;

// Value names in the settings section.
inline constexpr std::string_view OPT_LANGUAGE_ID = "LanguageID";
inline constexpr std::string_view OPT_SHOW_TEMPLATE_ON_NEW = "ShowTemplateOnNewDocument";
inline constexpr std::string_view OPT_DONT_SELECT_NOPRINT = "DontSelectNoprintObject";
inline constexpr std::string_view OPT_ENABLE_SCRIPT = "EnableScript";
inline constexpr std::string_view OPT_UNIT = "Unit";
inline constexpr std::string_view OPT_PRINT_ONLY = "PrintOnly";
inline constexpr std::string_view OPT_QUICK_PRINT_DIALOG = "SPrintDlg";
inline constexpr std::string_view OPT_SET_OUTFILE_ON_PRINT = "SetOutFileOnPrint";
inline constexpr std::string_view OPT_2D_BARCODE_CODE = "2DBarcodeCode";
inline constexpr std::string_view OPT_OUTFILE_NAME = "OutFileName";
inline constexpr std::string_view OPT_EXPORT_DRIVER_DPI = "ExportDriverDpi";

struct CAppOptions {
    int m_nLanguage = 0;              // language row in use
    int m_nSystemLanguage = 0;        // row of the system's language
    int m_nUnit = 0;                  // 0 millimetres, 1 inches
    bool m_bShowTemplateOnNew = false;
    bool m_bOutputNoPrintObjects = false; // print objects flagged not to print too; never stored
    bool m_bDontSelectNoPrintObjects = false;
    bool m_bEnableScript = false;
    bool m_bPrintOnly = false;
    bool m_bQuickPrintDialog = false;
    bool m_bSetOutFileOnPrint = false;
    int m_n2DBarcodeCode = 0;         // 0 code page, 1 UTF-8 for 2D barcode data
    std::string m_strOutFileName;     // output file chosen last in the save dialog
    bool m_bPrintOnlyLifted = false;  // the active document lifts print-only mode (set by the view)

    // Print-only mode is on and the active document does not lift it.
    bool IsPrintOnlyMode() const { return m_bPrintOnly && !m_bPrintOnlyLifted; }

    // Reads the eight integer options of the settings section.
    void Load(const CSettingsStore& store);
};

// The options of this process.
CAppOptions& AppOptions();

// The language default of that id for the system's language (flag set) or the
// user-interface language, falling back to English.
std::string GetDefaultString(int id, bool useSystemLanguage);
int GetDefaultInt(int id, bool useSystemLanguage);

// A text value of the settings store, cut at its first NUL; empty when absent.
std::string ReadRegistryString(const CSettingsStore& store, std::string_view section, std::string_view name);
// The same from the store the program shares.
std::string ReadRegistryString(std::string_view section, std::string_view name);

} // namespace glyph
