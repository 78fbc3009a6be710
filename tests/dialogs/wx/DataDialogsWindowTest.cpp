// The data dialogs' real windows under Xvfb, each on its main path inside its modal
// loop: the keyboard-input pages, the change-data list and edit, the prompt order's
// moves, the data-source setup on a text file and the record search. Screenshots go
// to the build's test-artefacts folder.
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/wx/DataChangeWnd.h"
#include "dialogs/wx/DataNameVarWnd.h"
#include "dialogs/wx/DataSourceControls.h"
#include "dialogs/wx/DataSourceWnd.h"
#include "dialogs/wx/PromptInputWnd.h"
#include "dialogs/wx/RecordSearchWnd.h"
#include "document/Document.h"
#include "document/TextFileRecords.h"
#include "document/Variable.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace glyph {
namespace {

// Runs the dialog modally; `drive` runs inside its loop and must end it.
int RunDriven(wxDialog& dialog, const std::function<void()>& drive)
{
    dialog.CallAfter([&dialog, drive] {
        test::Settle(5);
        drive();
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
}

void Click(wxWindow& window, int id)
{
    wxWindow* button = window.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    test::Settle(2);
}

void Choose(wxWindow& window, int id, int index)
{
    auto* choice = dynamic_cast<wxChoice*>(window.FindWindow(id));
    ASSERT_NE(choice, nullptr) << id;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
    test::Settle(2);
}

template <class List> void SelectInList(List& list, int index)
{
    list.SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(index);
    list.GetEventHandler()->ProcessEvent(event);
    test::Settle(2);
}

TEST(DataDialogsWindow, PromptInputPagesThroughTwentyFivePrompts)
{
    std::vector<CPromptInputDlg::PromptNote> notes;
    for (int i = 0; i < 25; ++i)
        notes.push_back({i, "提示 " + std::to_string(i + 1) + "：", "值" + std::to_string(i + 1)});
    CPromptInputDlg dialog(std::move(notes));
    CPromptInputWnd window(nullptr, dialog);
    const int result = RunDriven(window, [&] {
        EXPECT_FALSE(window.FindWindow(IDC_PROMPT_PREV)->IsEnabled());
        window.Field(0)->SetValue(wxString::FromUTF8("第一"));
        test::SaveArtefact(test::Grab(&window), "prompt_input_page1");
        window.OnReturn(window.Field(9)); // last row of page 1: page 2, first field
        test::Settle(3);
        EXPECT_EQ(dialog.GetPage(), 1);
        EXPECT_EQ(window.Field(0)->GetValue().utf8_string(), "值11");
        Click(window, IDC_PROMPT_NEXT);
        EXPECT_FALSE(window.Field(5)->IsShown());
        EXPECT_FALSE(window.FindWindow(IDC_PROMPT_NEXT)->IsEnabled());
        window.Field(4)->SetValue("last");
        test::SaveArtefact(test::Grab(&window), "prompt_input_page3");
        window.OnReturn(window.Field(4)); // the last field of all: OK gets the focus
        test::Settle(3);
        EXPECT_EQ(wxWindow::FindFocus(), window.FindWindow(wxID_OK));
        Click(window, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.Notes()[0].m_strValue, "第一");
    EXPECT_EQ(dialog.Notes()[24].m_strValue, "last");
}

TEST(DataDialogsWindow, ChangeDataEditsTheSelectedConstantOnly)
{
    CDataChangeDlg::ResetRememberedIndex();
    CDataChangeDlg dialog;
    dialog.m_rows = {{0, VARKIND_CONSTANT, "品名", "苹果", nullptr},
                     {1, VARKIND_DATE, "", "2026/12/14", nullptr},
                     {2, VARKIND_SERIAL, "编号", "0001", nullptr}};
    CDataChangeWnd window(nullptr, dialog);
    const int result = RunDriven(window, [&] {
        EXPECT_EQ(window.List()->GetSelection(), 2); // nothing remembered: the last
        SelectInList(*window.List(), 1);
        EXPECT_FALSE(window.ValueEdit()->IsEnabled());
        SelectInList(*window.List(), 0);
        EXPECT_TRUE(window.ValueEdit()->IsEnabled());
        window.ValueEdit()->SetValue(wxString::FromUTF8("香蕉"));
        test::Settle(3);
        EXPECT_EQ(window.Sample()->GetValue().utf8_string(), "香蕉2026/12/140001");
        EXPECT_EQ(window.List()->EntryAt(0).text, "香蕉");
        test::SaveArtefact(test::Grab(&window), "change_data");
        Click(window, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_rows[0].m_strValue, "香蕉");
    EXPECT_EQ(dialog.GetSelection(), 0);
}

TEST(DataDialogsWindow, PromptOrderMovesTheSelectedVariable)
{
    CVariable a(VARKIND_KEYBOARD), b(VARKIND_KEYBOARD), c(VARKIND_KEYBOARD);
    a.m_strValue = "A值";
    b.m_strValue = "B值";
    c.m_strValue = "C值";
    c.m_strName = "三号";
    c.m_strPrompt = "请输入：";
    CDataNameVarDlg dialog;
    for (CVariable* v : {&a, &b, &c})
        dialog.m_rows.push_back({static_cast<int>(dialog.m_rows.size()), v->m_nKind, v->m_strName, v->m_strValue, v});
    CDataNameVarWnd window(nullptr, dialog);
    const int result = RunDriven(window, [&] {
        SelectInList(*window.List(), 2);
        Click(window, IDC_ORDER_FIRST);
        EXPECT_EQ(window.List()->EntryAt(0).text, "C值");
        EXPECT_EQ(window.List()->GetSelection(), 0);
        EXPECT_EQ(dynamic_cast<wxStaticText*>(window.FindWindow(IDC_ORDER_PROMPT))->GetLabel().utf8_string(), "请输入：");
        test::SaveArtefact(test::Grab(&window), "prompt_order");
        Click(window, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(dialog.m_rows.size(), 3u);
    EXPECT_EQ(dialog.m_rows[0].m_pVariable, &c);
    EXPECT_EQ(dialog.m_rows[1].m_pVariable, &a);
}

TEST(DataDialogsWindow, DataSourceSetupOnATextFile)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("glyph-ds-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << "品名,价格,数量\n苹果,2.5,10\n香蕉,3,20\n";
    DATASOURCESETTINGS settings;
    settings.m_nKind = DATASOURCE_TEXT;
    settings.m_strDataFile = file.string();
    CDataTable dialog(settings);
    CDataSourceWnd window(nullptr, dialog);
    const int result = RunDriven(window, [&] {
        EXPECT_EQ(window.Preview()->GetColumnCount(), 3);
        EXPECT_EQ(window.Preview()->GetItemCount(), 2);
        test::SaveArtefact(test::Grab(&window), "data_source_text");
        Choose(window, IDC_DS_KIND, DATASOURCE_SHEET);
        EXPECT_FALSE(window.FindWindow(IDC_DS_VIEWFILE)->IsShown());
        test::SaveArtefact(test::Grab(&window), "data_source_sheet");
        Choose(window, IDC_DS_KIND, DATASOURCE_TEXT);
        EXPECT_EQ(window.Preview()->GetItemCount(), 2);
        auto* firstRow = dynamic_cast<wxCheckBox*>(window.FindWindow(IDC_DS_FIRSTROW));
        firstRow->SetValue(false);
        wxCommandEvent toggle(wxEVT_CHECKBOX, IDC_DS_FIRSTROW);
        toggle.SetEventObject(firstRow);
        firstRow->GetEventHandler()->ProcessEvent(toggle);
        test::Settle(3);
        EXPECT_EQ(window.Preview()->GetItemCount(), 3);
        Choose(window, IDC_DS_DELIMITER, DELIMITER_OWN);
        EXPECT_TRUE(window.FindWindow(IDC_DS_OWNDELIMITER)->IsShown());
        test::SaveArtefact(test::Grab(&window), "data_source_options");
        Click(window, wxID_OK);
    });
    std::filesystem::remove(file);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetSettings().m_strTextFormat, "0\n1\n3\n,\n");
    EXPECT_EQ(dialog.GetSettings().m_strFieldList, "0\r字段 1\n1\r字段 2\n2\r字段 3\n");
}

TEST(DataDialogsWindow, RecordSearchFindsAMatchingRecord)
{
    CGMDoc doc;
    doc.SetDataSource(std::make_unique<CTextRecordSource>(CTextLines("1,甲\n2,乙\n3,丙"), TextFileFormat{}));
    doc.GetLabelFormat().m_strFieldList = "0\r编号\n1\r名称\n";
    doc.GetLabelFormat().m_strStartRecordSearch = "1\r0\r名称";
    CSearchRecord dialog(doc);
    CRecordSearchWnd window(nullptr, dialog);
    const int result = RunDriven(window, [&] {
        auto* text = dynamic_cast<wxTextCtrl*>(window.FindWindow(IDC_SEARCH_TEXT));
        EXPECT_EQ(text->GetValue().utf8_string(), "甲");
        EXPECT_FALSE(window.FindWindow(IDC_SEARCH_NUMBER)->IsEnabled());
        text->SetValue(wxString::FromUTF8("丙"));
        test::SaveArtefact(test::Grab(&window), "record_search");
        Click(window, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(doc.GetLabelFormat().m_nStartRecord, 3);
}

} // namespace
} // namespace glyph
