// The export-barcode dialog without its window: one barcode written as a picture
// file (or an old-style metafile) at a chosen printer resolution and module width.
// The resolution is kept in the settings store; the file's extension chooses the
// picture type. The window (dialogs/wx/ExportBarcodeWnd) shows the controls, hands
// Enter to OnOK with the focused control and runs the save-file chooser given here.
#pragma once

#include "dialogs/ControlPage.h"
#include "services/FileFilters.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDrawBarcode;
class CMonoBitmap;
class CSettingsStore;

inline constexpr int IDD_EXPORT_BARCODE = 234;
inline constexpr int IDC_EXPORT_PATH = 2750;
inline constexpr int IDC_EXPORT_BROWSE = 2751;
inline constexpr int IDC_EXPORT_DPI = 2752;
inline constexpr int IDC_EXPORT_WIDTH = 2753;
inline constexpr int IDC_EXPORT_HEIGHT = 2754;
inline constexpr int IDC_EXPORT_REDUCTION = 2755;
inline constexpr int IDC_EXPORT_MODULE = 2757;
inline constexpr int IDC_EXPORT_EXPORT = 2758;
inline constexpr int IDC_EXPORT_REDUCTION_LABEL = 2759;
inline constexpr int IDC_EXPORT_WIDTH_UNIT = 2760;
inline constexpr int IDC_EXPORT_HEIGHT_UNIT = 2761;

inline constexpr int IDS_EXPORT_CHOOSER_TITLE = 10030; // "导出条码位图"
inline constexpr int MSG_EXPORT_EMPTY_PATH = 11024;    // "导出文件名不能为空，请输入文件名！"
inline constexpr int MSG_EXPORT_DONE = 13022;          // path
inline constexpr int MSG_EXPORT_FAILED = 13023;        // path
inline constexpr int MSG_EXPORT_DPI_RANGE = 13024;     // lowest and highest resolution
inline constexpr int IDS_PICTURE_FILTERS = 14018;

inline constexpr int kExportMinDpi = 72;
inline constexpr int kExportMaxDpi = 600;
inline constexpr int kExportDefaultDpi = 600;
// Longest proposed file name before its extension, in code-page bytes.
inline constexpr std::size_t kExportNameBytes = 20;

// What the save-file chooser is asked, and what it answers on OK: the path and the
// index of the filter chosen (both from 0).
struct ExportFileRequest {
    std::string title;
    std::string path;
    std::vector<FileFilter> filters;
    int selectedFilter = 0;
};
struct ExportFileAnswer {
    std::string path;
    int filter = 0;
};
using ExportFileChooser = std::function<std::optional<ExportFileAnswer>(const ExportFileRequest&)>;

class CExportBarcodeDlg : public CControlPage {
public:
    // The resolution is read from and written to `store`.
    explicit CExportBarcodeDlg(CSettingsStore& store);
    CExportBarcodeDlg();

    // Set before the dialog opens; not owned.
    void SetBarcode(CDrawBarcode* barcode) { m_pBarcode = barcode; }
    CDrawBarcode* GetBarcode() const { return m_pBarcode; }
    // The save-file dialog of Browse; without one Browse does nothing.
    void SetFileChooser(ExportFileChooser chooser) { m_chooseFile = std::move(chooser); }

    std::vector<PageRow> Layout() const override;
    int GetDpi() const { return m_nDpi; }

    // Enter: with the focus in the resolution field a changed resolution is taken
    // (brought into 72-600 with a message), the module widths are listed again for
    // it and it is stored. Elsewhere Enter does nothing; it never closes the dialog.
    void OnOK(int focusedId);
    // The chooser on the current path; on OK the path gets the chosen filter's
    // extension, goes into the path field and is exported at once.
    void OnBrowse();
    // Writes the file and says how it went; true when written. The dialog stays open.
    bool OnExport();
    // The width field from the module width chosen and the height field.
    void RecalcSize();

    // The display text's first 20 code-page bytes (never half a character), with '/'
    // and control characters as '_', and ".bmp".
    static std::string ProposedFileName(std::string_view displayText);
    // The picture types of the chooser: the picture filter list less "all pictures".
    static std::vector<FileFilter> ExportFilters();
    // The filter one of whose patterns is "*." and the path's extension; 0 when none.
    static int FilterForPath(const std::vector<FileFilter>& filters, std::string_view path);
    // The path with the filter's extension: kept when it is one of the filter's,
    // else replaced, or appended to a name without one.
    static std::string WithFilterExtension(std::string_view path, const FileFilter& filter);
    // The extension of the path's file name (a '.' in a folder name is no
    // extension); empty when it has none.
    static std::string FileNameExtension(std::string_view path);
    // Writes the bitmap at the resolution in the type of the path's extension (any
    // case); the picture library's complaint is shown when it gives one. True when
    // the file was written.
    static bool SaveBarcodeImage(const std::string& path, const CMonoBitmap& bitmap, int dpi);

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    // One entry per whole number of dots up to 100 mil at the resolution, the
    // barcode's own module width selected when it is listed.
    void FillModuleWidths();
    // The module width chosen, in 0.00001 inch; 0 when none is.
    int ChosenModuleWidth() const;

    CSettingsStore& m_store;
    CDrawBarcode* m_pBarcode = nullptr;
    ExportFileChooser m_chooseFile;
    int m_nDpi = kExportDefaultDpi;
};

// Runs the export dialog for the barcode, modally, through the runner that the
// window layer installs; nothing happens without one.
using ExportBarcodeRunner = void (*)(CExportBarcodeDlg& dialog);
void SetExportBarcodeRunner(ExportBarcodeRunner runner);
void RunExportBarcodeDialog(CDrawBarcode& barcode);

} // namespace glyph
