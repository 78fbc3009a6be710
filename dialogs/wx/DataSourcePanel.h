// The window of the data-source page: the sub-string list with its tool bar, the
// kind box, the rows of each kind's settings, the value edit, the share-name box,
// the advanced button and the sample. It shows the page's state and forwards events.
#pragma once

#include "dialogs/wx/PagePanel.h"

#include <string>
#include <vector>

class wxChoice;
class wxComboBox;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class wxToolBar;

namespace glyph {

class CDataAdvancedSheet;
class CDataEdit;
class CDataSourcePage;
class CDataTypeBox;
class CSubVarListBox;

class CDataSourcePanel : public CPagePanel {
public:
    CDataSourcePanel(wxWindow* parent, CDataSourcePage& page, std::function<void()> changed);

    void Build() override;
    void ShowState() override;

    CSubVarListBox* List() const { return m_list; }
    CDataEdit* ValueEdit() const { return m_value; }
    wxToolBar* ToolBar() const { return m_tools; }

private:
    CDataSourcePage& Page() const;
    wxStaticText* Label(int id);
    void ShowList();
    void ShowNames();
    void ShowEdit(wxTextCtrl* edit, int id);
    void OnListSelect(wxCommandEvent& event);
    void OnKind(wxCommandEvent& event);
    void OnField(wxCommandEvent& event);
    void OnEditText(wxCommandEvent& event);
    void OnNameSelected(wxCommandEvent& event);
    void OnNameTyped(wxCommandEvent& event);
    void OnNameFocusLost(wxFocusEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnSubCommand(wxCommandEvent& event);
    void OnAdvanced(wxCommandEvent& event);

    CSubVarListBox* m_list = nullptr;
    wxToolBar* m_tools = nullptr;
    CDataTypeBox* m_kind = nullptr;
    wxChoice* m_field = nullptr;
    wxTextCtrl* m_prompt = nullptr;
    wxTextCtrl* m_firstOffset = nullptr;
    wxTextCtrl* m_minutes = nullptr;
    CDataEdit* m_value = nullptr;
    wxComboBox* m_names = nullptr;
    wxTextCtrl* m_sample = nullptr;
    std::vector<std::string> m_shownNames;
    std::vector<std::string> m_shownFields;
    std::string m_shownFace;
    int m_nListVersion = -1;
};

} // namespace glyph
