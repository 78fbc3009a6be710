// The data-source setup's two choosers under Xvfb, opened by its Browse button as the
// program opens them (modal, inside the setup window's own modal loop). The ODBC
// chooser lists the driver manager's data sources (a test odbc.ini over the SQLite
// ODBC driver) and takes a user name and a masked password; the setup window then
// shows the chosen source's tables and records and the password nowhere. The file
// chooser (the desktop's own) opens at the current file with the kind's filter; Cancel
// changes nothing, and the file chosen in it fills the preview. Screenshots go to the
// build's test-artefacts folder.
#include "dialogs/wx/ModalDriver.h"
#include "support/SqliteOdbc.h"

#include "dialogs/DataSourceDlg.h"
#include "dialogs/wx/DataSourceWnd.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "s3cret!pw";

void Press(wxWindow& root, int id)
{
    test::Press(root, id);
    test::Settle(3);
}

template <class T>
std::vector<T*> Children(wxWindow& root)
{
    std::vector<T*> found;
    for (wxWindow* child : root.GetChildren())
        if (auto* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
    return found;
}

// Every text the window and its children show: labels, edits, list and choice
// entries, report cells.
std::string ShownTexts(wxWindow& root)
{
    std::string all = root.GetLabel().utf8_string() + "\n";
    for (wxWindow* child : root.GetChildren()) {
        all += ShownTexts(*child);
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child))
            all += edit->GetValue().utf8_string() + "\n";
        if (auto* items = dynamic_cast<wxItemContainerImmutable*>(child))
            for (unsigned i = 0; i < items->GetCount(); ++i)
                all += items->GetString(i).utf8_string() + "\n";
        if (auto* report = dynamic_cast<wxListCtrl*>(child))
            for (long row = 0; row < report->GetItemCount(); ++row)
                for (int column = 0; column < report->GetColumnCount(); ++column)
                    all += report->GetItemText(row, column).utf8_string() + "\n";
    }
    return all;
}

void ExpectDrawn(const wxImage& image, const std::string& name)
{
    test::SaveArtefact(image, name);
    long differing = 0;
    const unsigned char* p = image.GetData();
    for (long i = 1; i < static_cast<long>(image.GetWidth()) * image.GetHeight(); ++i)
        differing += p[3 * i] != p[0] || p[3 * i + 1] != p[1] || p[3 * i + 2] != p[2];
    EXPECT_GT(differing, 1000) << name << " looks blank";
}

// GrabWhole waits for the window to have drawn itself, and names what lies over it
// when its pixels are not its own.
void Shot(wxWindow& window, const std::string& name)
{
    ExpectDrawn(test::GrabWhole(&window), name);
}

// The desktop's file chooser is a GTK window wx does not place: its place and size
// come from GDK.
void ShotOfChooser(wxFileDialog& files, const std::string& name)
{
    test::Settle(20);
    GdkWindow* shown = test::gtk::GdkWindowOf(&files);
    ASSERT_NE(shown, nullptr);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(shown, &x, &y);
    ExpectDrawn(test::GrabScreen({x, y}, {gdk_window_get_width(shown), gdk_window_get_height(shown)}), name);
}

// Selects the file in the chooser and waits until the chooser has it.
bool Select(wxFileDialog& files, const fs::path& path)
{
    return test::ChoosePath(files, path.string());
}

std::string TextOf(wxWindow& root, int id)
{
    auto* label = dynamic_cast<wxStaticText*>(root.FindWindow(id));
    return label == nullptr ? std::string() : label->GetLabel().utf8_string();
}

class DataSourceChoosers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = fs::temp_directory_path() / ("glyph-choosers-" + std::to_string(::getpid()));
        fs::remove_all(s_folder);
        fs::create_directories(s_folder);
        const struct {
            const char* file;
            const char* sql;
        } databases[] = {
            {"labels.db", "CREATE TABLE parts(code TEXT, name TEXT);"
                          "INSERT INTO parts VALUES('A-1', '螺栓'), ('A-2', '螺母'), ('B-7', '垫圈');"},
            {"stock.db", "CREATE TABLE shelves(shelf INTEGER);INSERT INTO shelves VALUES(1);"},
        };
        for (const auto& database : databases) {
            std::ofstream(s_folder / "make.sql") << database.sql << "\n";
            const std::string command = "sqlite3 '" + (s_folder / database.file).string() + "' < '" +
                                        (s_folder / "make.sql").string() + "'";
            s_made = std::system(command.c_str()) == 0 && s_made;
        }
        test::RegisterSqliteOdbc(s_folder, {{"Labels", (s_folder / "labels.db").string()},
                                            {"Stock", (s_folder / "stock.db").string()}});
    }
    static void TearDownTestSuite() { fs::remove_all(s_folder); }

    static fs::path s_folder;
    static bool s_made;
};

fs::path DataSourceChoosers::s_folder;
bool DataSourceChoosers::s_made = true;

TEST_F(DataSourceChoosers, OdbcChooserListsTheSourcesAndThePasswordStaysOutOfSight)
{
    if (!test::HasSqliteOdbcDriver())
        FAIL() << "the SQLite ODBC driver (package libsqliteodbc) is not installed";
    ASSERT_TRUE(s_made) << "sqlite3 made the databases";
    DATASOURCESETTINGS settings;
    settings.m_nKind = DATASOURCE_ODBC;
    CDataTable dialog(settings);
    CDataSourceWnd window(nullptr, dialog);

    std::vector<std::string> listed;
    bool masked = false;
    std::string shownAfter;
    test::OnModal<CDataSourceWnd> drive([&](CDataSourceWnd& setup) {
        test::OnModal<COdbcSourceChooser> choose([&](COdbcSourceChooser& chooser) {
            std::vector<wxListBox*> lists = Children<wxListBox>(chooser);
            std::vector<wxTextCtrl*> edits = Children<wxTextCtrl>(chooser);
            ASSERT_EQ(lists.size(), 1u);
            ASSERT_EQ(edits.size(), 2u) << "user and password";
            for (unsigned i = 0; i < lists[0]->GetCount(); ++i)
                listed.push_back(lists[0]->GetString(i).utf8_string());
            masked = !edits[0]->HasFlag(wxTE_PASSWORD) && edits[1]->HasFlag(wxTE_PASSWORD);
            lists[0]->SetStringSelection("Labels");
            edits[0]->SetValue("clerk");
            edits[1]->SetValue(kPassword);
            Shot(chooser, "odbc_chooser");
            Press(chooser, wxID_OK);
        });
        Press(setup, IDC_DS_BROWSE);
        EXPECT_TRUE(choose.Done()) << "Browse opens the ODBC chooser";
        EXPECT_EQ(TextOf(setup, IDC_DS_SOURCE), "DSN： Labels");
        auto* tables = dynamic_cast<wxChoice*>(setup.FindWindow(IDC_DS_TABLES));
        ASSERT_NE(tables, nullptr);
        EXPECT_EQ(tables->GetStringSelection().utf8_string(), "parts");
        EXPECT_EQ(setup.Preview()->GetItemCount(), 3);
        EXPECT_EQ(setup.Preview()->GetItemText(2, 1).utf8_string(), "垫圈");
        shownAfter = ShownTexts(setup);
        Shot(setup, "odbc_setup");
        Press(setup, wxID_OK);
    });
    EXPECT_EQ(window.ShowModal(), wxID_OK);
    EXPECT_TRUE(drive.Done());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Labels", "Stock"})) << "the registered sources";
    EXPECT_TRUE(masked) << "the password field is masked, the user field is not";
    EXPECT_EQ(shownAfter.find(kPassword), std::string::npos) << "no shown text holds the password";
    const DATASOURCESETTINGS& stored = dialog.GetSettings();
    EXPECT_EQ(stored.m_strConnection, "DSN=Labels;UID=clerk;");
    EXPECT_EQ(stored.m_strTable, "parts");
    for (const std::string* text : {&stored.m_strConnection, &stored.m_strFieldList, &stored.m_strTable,
                                    &stored.m_strDataFile, &stored.m_strDataText1, &stored.m_strDataText2})
        EXPECT_EQ(text->find(kPassword), std::string::npos) << "the settings never keep the password";
}

// A password holding a semicolon would end the connection text's item and start
// another; the choice is refused, the person is told why, and the source stays.
TEST_F(DataSourceChoosers, OdbcChoiceThatCannotBeUsedIsRefusedWithAMessage)
{
    if (!test::HasSqliteOdbcDriver())
        FAIL() << "the SQLite ODBC driver (package libsqliteodbc) is not installed";
    DATASOURCESETTINGS settings;
    settings.m_nKind = DATASOURCE_ODBC;
    settings.m_strConnection = "DSN=Stock;";
    CDataTable dialog(settings);
    CDataSourceWnd window(nullptr, dialog);

    wxString message;
    test::OnModal<CDataSourceWnd> drive([&](CDataSourceWnd& setup) {
        test::OnModal<COdbcSourceChooser> choose([&](COdbcSourceChooser& chooser) {
            Children<wxListBox>(chooser).at(0)->SetStringSelection("Labels");
            Children<wxTextCtrl>(chooser).at(1)->SetValue("pa;ss");
            Press(chooser, wxID_OK);
        });
        // The message box is GTK's own, never "shown" as wx counts it: it is found
        // among the running modals, photographed and answered with OK.
        bool told = false;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const auto& running = test::RunningModals::Get().Dialogs();
            auto* box = running.empty() ? nullptr : dynamic_cast<wxMessageDialog*>(running.back());
            if (box == nullptr || told)
                return;
            told = true;
            message = box->GetMessage();
            test::Settle(10);
            test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), "odbc_value_refused");
            test::RespondToChooser(*box, GTK_RESPONSE_OK);
        });
        watch.Start(50);
        Press(setup, IDC_DS_BROWSE);
        watch.Stop();
        EXPECT_TRUE(choose.Done());
        EXPECT_TRUE(told) << "a message says why nothing changed";
        EXPECT_EQ(TextOf(setup, IDC_DS_SOURCE), "DSN： Stock") << "the source stays";
        Press(setup, wxID_OK);
    });
    EXPECT_EQ(window.ShowModal(), wxID_OK);
    EXPECT_TRUE(drive.Done());
    EXPECT_EQ(message.utf8_string(), LoadResourceString(21699004));
    EXPECT_NE(message.Find(";"), wxNOT_FOUND) << message;
    EXPECT_EQ(dialog.GetSettings().m_strConnection, "DSN=Stock;");
}

TEST_F(DataSourceChoosers, FileChooserOpensAtTheCurrentFileAndItsChoiceFillsThePreview)
{
    const fs::path first = s_folder / "first.txt";
    const fs::path second = s_folder / "second.txt";
    std::ofstream(first) << "a,b\n1,2\n";
    std::ofstream(second) << "名称,数量\n甲,1\n乙,2\n丙,3\n";
    DATASOURCESETTINGS settings;
    settings.m_nKind = DATASOURCE_TEXT;
    settings.m_strDataFile = first.string();
    CDataTable dialog(settings);
    CDataSourceWnd window(nullptr, dialog);

    test::OnModal<CDataSourceWnd> drive([&](CDataSourceWnd& setup) {
        EXPECT_EQ(setup.Preview()->GetItemCount(), 1);
        test::OnModal<wxFileDialog> cancel([&](wxFileDialog& files) {
            test::WaitFor([&] { return files.GetDirectory().utf8_string() == s_folder.string(); });
            EXPECT_EQ(files.GetDirectory().utf8_string(), s_folder.string()) << "the current file's folder";
            EXPECT_EQ(files.GetFilename().utf8_string(), "first.txt");
            EXPECT_NE(files.GetWildcard().Find("*.txt"), wxNOT_FOUND) << files.GetWildcard();
            EXPECT_TRUE(files.HasFlag(wxFD_OPEN) && files.HasFlag(wxFD_FILE_MUST_EXIST));
            ShotOfChooser(files, "data_source_file_chooser");
            test::RespondToChooser(files, GTK_RESPONSE_CANCEL);
        });
        Press(setup, IDC_DS_BROWSE);
        EXPECT_TRUE(cancel.Done()) << "Browse opens the file chooser";
        EXPECT_EQ(TextOf(setup, IDC_DS_SOURCE), first.string()) << "Cancel keeps the file";
        EXPECT_EQ(setup.Preview()->GetItemCount(), 1);

        test::OnModal<wxFileDialog> choose([&](wxFileDialog& files) {
            EXPECT_TRUE(Select(files, second));
            test::RespondToChooser(files, GTK_RESPONSE_ACCEPT);
        });
        Press(setup, IDC_DS_BROWSE);
        EXPECT_TRUE(choose.Done());
        EXPECT_EQ(TextOf(setup, IDC_DS_SOURCE), second.string());
        EXPECT_EQ(setup.Preview()->GetItemCount(), 3);
        EXPECT_EQ(setup.Preview()->GetItemText(1, 0).utf8_string(), "乙");
        Shot(setup, "data_source_file_chosen");
        Press(setup, wxID_OK);
    });
    EXPECT_EQ(window.ShowModal(), wxID_OK);
    EXPECT_TRUE(drive.Done());
    EXPECT_EQ(dialog.GetSettings().m_strDataFile, second.string());
}

} // namespace
} // namespace glyph
