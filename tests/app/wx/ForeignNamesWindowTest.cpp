// A print queue whose name holds "&", a right-to-left override and the line and
// paragraph separators, served by a private scheduler, in the program's windows in
// each language: the status bar's printer pane, the Print dialog's "Name:" (opened
// with Ctrl+P) and Print Setup's printer list show the name on one line and in its
// order, each of those characters as U+FFFD and "&" as itself; OK in Print Setup
// keeps the queue itself. Judged by the texts GTK draws, the lines Pango lays them
// out on, and screenshots in the build's test-artefacts folder.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/StartupServices.h"
#include "app/wx/GMDocument.h"
#include "app/wx/MainFrame.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/PrintSetupDlg.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/wx/PrintSetupWnd.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/PrintLanguage.h"
#include "editor/MenuData.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/ViewCanvas.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::App;
using test::Frame;

const std::string kForged = "Z&Q\xE2\x80\xAEgpj.exe\xE2\x80\xA8LINE\xE2\x80\xA9TWO";
const std::string kBad = "\xEF\xBF\xBD";
const std::string kShown = "Z&Q" + kBad + "gpj.exe" + kBad + "LINE" + kBad + "TWO";

// The application reads the scheduler's queues again, as at a start.
void RefreshPrinters()
{
    if (CPrinterEnum* printers = ApplicationPrinters()) {
        *printers = CPrinterEnum();
        CheckPrintersInstalled(*printers);
    }
}

using test::Key;
using test::PointAt;

// The first GTK label in a widget.
GtkLabel* FirstLabel(GtkWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    if (GTK_IS_LABEL(widget))
        return GTK_LABEL(widget);
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkLabel* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = children; item != nullptr && found == nullptr; item = item->next)
        found = FirstLabel(GTK_WIDGET(item->data));
    g_list_free(children);
    return found;
}

// What a label draws: its text and the lines Pango lays it out on.
struct DrawnLabel {
    std::string text;
    int lines = 0;
};

DrawnLabel Drawn(wxWindow* window)
{
    GtkLabel* label = window != nullptr ? FirstLabel(window->GetHandle()) : nullptr;
    if (label == nullptr)
        return {};
    return {gtk_label_get_text(label), pango_layout_get_line_count(gtk_label_get_layout(label))};
}

// The rows of a GTK drop-down list, as its model holds them for drawing.
std::vector<std::string> ListRows(wxWindow* window)
{
    std::vector<std::string> rows;
    if (window == nullptr || !GTK_IS_COMBO_BOX(window->GetHandle()))
        return rows;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(window->GetHandle()));
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        rows.emplace_back(text != nullptr ? text : "");
        g_free(text);
    }
    return rows;
}

class ForeignNamesWindowTest : public test::LanguageWindowTest {
protected:
    ForeignNamesWindowTest() : LanguageWindowTest("foreignnames", "foreign_names") {}

    static void SetUpTestSuite()
    {
        std::signal(SIGPIPE, SIG_IGN);
        s_cups = std::make_unique<test::CupsScheduler>();
        s_cups->AddQueue({.name = "plain", .info = "Zebra ZM400 (203 dpi)"});
        s_cups->AddQueue({.name = kForged, .info = "Zebra ZM400 (203 dpi)"});
        s_cups->SetDefault(kForged);
        s_started = s_cups->Start();
        RefreshPrinters();
    }
    static void TearDownTestSuite()
    {
        s_cups.reset();
        RefreshPrinters();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_cups->ErrorText();
        ASSERT_NE(ApplicationPrinters()->FindPrinter(kForged), nullptr) << "the scheduler lists the queue";
        AppOptions().m_bQuickPrintDialog = false;
        LanguageWindowTest::SetUp();
    }

    // A ZPL label of the forged queue, opened in a window.
    CGMDocument* OpenForForgedQueue()
    {
        CGMDoc label;
        CLabelFormat& f = label.GetLabelFormat();
        f.m_strPrinterName = kForged;
        f.m_nPrinterLanguage = PL_ZPL;
        f.m_nDpiX = f.m_nDpiY = 203;
        f.m_sizePage = f.m_sizeLabel = {6000, 4000};
        f.m_rectMargins = CRect(0, 0, 0, 0);
        f.m_nRows = f.m_nColumns = 1;
        f.m_nQuantity = 1;
        return test::OpenInWindow(Saved(label, "forged"));
    }

    // A command of the document window's menu, as the menu sends it.
    static void Choose(CGMDocument& doc, int command)
    {
        wxWindow* child = test::ViewOf(&doc).GetFrame();
        wxCommandEvent menu(wxEVT_MENU, WxCommandId(command));
        menu.SetEventObject(child);
        child->GetEventHandler()->ProcessEvent(menu);
        test::Settle(10);
    }

    static std::unique_ptr<test::CupsScheduler> s_cups;
    static bool s_started;
};

std::unique_ptr<test::CupsScheduler> ForeignNamesWindowTest::s_cups;
bool ForeignNamesWindowTest::s_started = false;

TEST_P(ForeignNamesWindowTest, AQueuesNameShowsOnOneLineInItsOrderWhereverItIsShown)
{
    CGMDocument* doc = OpenForForgedQueue();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Doc().GetLabelFormat().m_strPrinterName, kForged);

    // The status bar's printer pane.
    wxStatusBar* bar = Frame().GetStatusBar();
    ASSERT_TRUE(test::WaitFor([&] { return bar->GetStatusText(1).utf8_string().starts_with(kShown); }))
        << bar->GetStatusText(1).utf8_string();
    test::SaveArtefact(test::GrabWhole(bar), Name("status_bar"));

    // The Print dialog's "Name:", opened with Ctrl+P and left with Escape.
    DrawnLabel name;
    test::OnModal<CPrintDlgWnd> print([&](CPrintDlgWnd& window) {
        PointAt(&window);
        name = Drawn(window.FindWindow(IDC_PRINT_PRINTER));
        test::SaveArtefact(test::GrabWhole(&window), Name("print_dialog"));
        Key(WXK_ESCAPE);
    });
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    PointAt(canvas);
    canvas->SetFocus();
    test::Settle(3);
    Key('P', wxMOD_CONTROL);
    test::Settle(10);
    ASSERT_TRUE(print.Done()) << "Ctrl+P opens the Print dialog";
    EXPECT_EQ(name.text, kShown);
    EXPECT_EQ(name.lines, 1) << "the name keeps to one line";

    // Print Setup's printer list: the entry shows the name, OK keeps the queue itself.
    std::vector<std::string> rows;
    int selection = -1;
    test::OnModal<CPrintSetupWnd> setup([&](CPrintSetupWnd& window) {
        PointAt(&window);
        auto* printers = static_cast<wxChoice*>(window.FindWindow(IDC_PRINTSETUP_PRINTER));
        rows = ListRows(printers);
        selection = printers->GetSelection();
        test::SaveArtefact(test::GrabWhole(&window), Name("print_setup"));
        test::Press(window, wxID_OK);
    });
    Choose(*doc, ID_FILE_PRINT_SETUP);
    ASSERT_TRUE(setup.Done()) << "File > Print Setup opens the printer set-up";
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "plain"), rows.end());
    ASSERT_GE(selection, 0);
    EXPECT_EQ(rows[static_cast<std::size_t>(selection)], kShown) << "it opens on the default queue";
    EXPECT_EQ(App().GetPrintSetup().printer, kForged) << "the queue itself is chosen";
}

INSTANTIATE_TEST_SUITE_P(Languages, ForeignNamesWindowTest,
                         ::testing::Values(test::LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "zh"},
                                           test::LanguageCase{LANGUAGE_ENGLISH, "en"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
