// The windows of the options sheet, the remark dialog and the template chooser of New.
#pragma once

#include "dialogs/SystemOptions.h"

#include <wx/dialog.h>

#include <optional>
#include <string>
#include <vector>

class wxListCtrl;
class wxListEvent;

namespace glyph {

// Runs the options sheet (caption 14008) on the options; true on OK, with the
// options taken back from the pages.
bool RunOptionsSheet(wxWindow* parent, SystemOptions& options);

// Runs the remark dialog on a stored remark; the new stored form on OK.
std::optional<std::string> RunRemarkDialog(wxWindow* parent, const std::string& remark);

// The template chooser: the blank label and the names of a "\n"-ended list as large
// icons, one selectable.
class CSelTemplateDlg : public wxDialog {
public:
    CSelTemplateDlg(wxWindow* parent, const std::string& names);
    wxListCtrl& List() const { return *m_list; }
    // On OK: the chosen template's name, empty for the blank label or no selection.
    std::string m_strTemplate;

private:
    void OnOK();

    std::vector<std::string> m_entries;
    wxListCtrl* m_list = nullptr;
};

} // namespace glyph
