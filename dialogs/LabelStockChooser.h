// The label-stock chooser and the template chooser of New, without their windows.
// The stock chooser offers the printers of the catalogue and the presets of the
// application's label-stock groups that suit the chosen printer; the template chooser
// lists the blank label and the template names.
#pragma once

#include "dialogs/ControlPage.h"
#include "dialogs/LabelPreview.h"
#include "document/LabelFormat.h"
#include "document/LabelPreset.h"

#include <string>
#include <vector>

namespace glyph {

class CPrinterEnum;

inline constexpr int IDD_SELECT_LABEL = 219;
inline constexpr int IDC_CHOOSER_PRINTERS = 2120;
inline constexpr int IDC_CHOOSER_GROUPS = 2121;
inline constexpr int IDC_CHOOSER_LABELS = 2122;
inline constexpr int IDC_CHOOSER_PAPER = 2123;
inline constexpr int IDC_CHOOSER_LABEL = 2124;

class CSelectLabel : public CControlPage {
public:
    // The catalogue and the application's groups, both outliving the chooser.
    CSelectLabel(CPrinterEnum& printers, const std::vector<LABELGROUP>& groups);

    std::vector<PageRow> Layout() const override;

    // Preset by the caller (a printer name fixes the printer); read after OK or New.
    CLabelFormat m_labelFormat;
    // The caller wants sheet stock for printing through the system driver.
    bool m_bDriverMode = false;
    // The preview of m_labelFormat (no picking, no start position), laid out again
    // after each label choice.
    CLabelPreviewWnd m_wndPreview;

    // The printer-language id of the chosen printer.
    int GetLanguage() const { return m_nLanguage; }
    // The preset the label list shows at that entry; nothing outside the list.
    const PREDEFINELABEL* GetPreset(int index) const;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void ChoosePrinter();
    void ChooseGroup();
    void ChooseLabel();

    CPrinterEnum& m_printers;
    const std::vector<LABELGROUP>& m_groups;
    int m_nLanguage = 0;
    // The lists behind the entries of the group and label lists.
    std::vector<const std::vector<PREDEFINELABEL>*> m_groupLists;
    const std::vector<PREDEFINELABEL>* m_pLabels = nullptr;
};

// The entries of the template chooser: the blank label, then each name of the
// "\n"-ended list up to the first empty piece.
std::vector<std::string> TemplateEntries(const std::string& names);
// The name OK gives for the selected entry: empty for the blank label (entry 0) and
// for no selection.
std::string ChosenTemplate(const std::vector<std::string>& entries, int selection);

} // namespace glyph
