// Dialogs keep their size and their fields' places, in Chinese and in English: Export
// Barcode after Browse..., Print after Advanced..., Picture Output Settings after
// Choose...; the object sheet through the kinds of its data page; the Rectangle page
// when its corner radius row appears.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "dialogs/ExportBarcodeDlg.h"
#include "dialogs/Language.h"
#include "dialogs/PictureOutputDlg.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/wx/ExportBarcodeWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/RectPage.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "document/Variable.h"
#include "dialogs/DataSourcePage.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/wx/DataSourceControls.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawBarcode.h"

#include <gtest/gtest.h>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <filesystem>
#include <ostream>
#include <string>

namespace glyph {
namespace {

using test::App;
using test::Frame;

using test::LanguageCase;

std::string SizeText(wxSize size) { return std::to_string(size.x) + "x" + std::to_string(size.y); }

// A dialog's size as the window manager shows it, once it has settled.
wxSize SettledSize(wxWindow& dialog)
{
    test::WaitUntilMapped(&dialog);
    test::Settle(5);
    return dialog.GetSize();
}

// Presses a button of `dialog` that opens a child dialog, which `close` ends; the
// dialog's size before and after.
template <class Child>
std::pair<wxSize, wxSize> SizesAround(wxWindow& dialog, int button, std::function<void(Child&)> close,
                                      const std::string& shot)
{
    const wxSize before = SettledSize(dialog);
    test::OnModal<Child> child([&](Child& shown) {
        test::WaitUntilMapped(&shown);
        test::Settle(3);
        close(shown);
    });
    test::Press(dialog, button);
    test::WaitFor([&] { return child.Done(); });
    EXPECT_TRUE(child.Done()) << shot << ": the child dialog opened";
    test::Settle(10);
    const wxSize after = SettledSize(dialog);
    test::SaveArtefact(test::GrabWhole(&dialog), shot);
    return {before, after};
}

void CancelChooser(wxDialog& chooser) { test::RespondToChooser(chooser, GTK_RESPONSE_CANCEL); }

// Where a top-level window stands with the window manager's frame, title bar
// included, as the X server tells it.
wxRect FrameRect(wxWindow& window)
{
    const GdkRectangle frame = test::x11::PlacementOf(test::gtk::GdkWindowOf(&window)).frame;
    return wxRect(frame.x, frame.y, frame.width, frame.height);
}

// Watches the modal dialog that comes up while its own loop runs (its idle time
// included, as a person's dialog has it): once the window manager has placed it and
// the program's centring has come to rest (WaitUntilPlaced), keeps where it stands and
// ends it.
class SettledModal {
public:
    SettledModal()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            wxDialog* dialog = nullptr;
            for (wxDialog* running : test::RunningModals::Get().Dialogs())
                if (running->IsShown())
                    dialog = running;
            if (dialog == nullptr)
                return;
            m_timer.Stop();
            const wxWeakRef<wxDialog> alive(dialog);
            if (const std::string stood = test::WaitUntilPlaced(dialog); !stood.empty())
                ADD_FAILURE() << stood;
            if (!alive)
                return;
            frame = FrameRect(*dialog);
            owner = FrameRect(Frame());
            done = true;
            dialog->EndModal(wxID_CANCEL);
        });
        m_timer.Start(30);
    }
    bool done = false;
    wxRect frame;
    wxRect owner;

private:
    wxTimer m_timer;
};

class DialogSizesWindowTest : public test::LanguageWindowTest {
protected:
    DialogSizesWindowTest() : LanguageWindowTest("dialogsizes", "dialog_sizes") {}

    CGMDocument* OpenLabel(const std::string& name)
    {
        std::string path;
        {
            CGMDoc doc;
            auto* barcode = static_cast<CDrawBarcode*>(
                doc.AddObject(std::make_unique<CDrawBarcode>(CRect(500, 500, 4000, 2500))));
            barcode->m_nSymbology = SYM_CODE128;
            path = Saved(doc, name);
        }
        return test::OpenInWindow(path);
    }
};

// Export Barcode after Browse..., Print after Advanced..., and Picture Output
// Settings (the Print dialog's Settings... of the picture printer) after Choose...:
// each stands as it stood before.
TEST_P(DialogSizesWindowTest, DialogsKeepTheirSizeAfterTheirChildDialogs)
{
    CGMDocument* doc = OpenLabel("sizes");
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    view.Select(doc->Doc().GetObjectList().front(), false, true);
    test::Settle(2);

    std::pair<wxSize, wxSize> exported;
    test::OnModal<CExportBarcodeWnd> exportDialog([&](CExportBarcodeWnd& shown) {
        exported = SizesAround<wxFileDialog>(shown, IDC_EXPORT_BROWSE, CancelChooser, Name("export_after_browse"));
    });
    test::RunCommand(doc, ID_EXPORT_BARCODE);
    test::WaitFor([&] { return exportDialog.Done(); });
    ASSERT_TRUE(exportDialog.Done());
    EXPECT_EQ(SizeText(exported.second), SizeText(exported.first)) << "Export Barcode after Browse...";

    std::pair<wxSize, wxSize> printed;
    std::pair<wxSize, wxSize> pictures;
    test::OnModal<CPrintDlgWnd> print([&](CPrintDlgWnd& shown) {
        printed = SizesAround<CPageSheetWnd>(
            shown, IDC_PRINT_ADVANCED, [](CPageSheetWnd& sheet) { sheet.EndModal(wxID_CANCEL); }, Name("print_after_advanced"));
        test::OnModal<CPageDialogWnd> settings([&](CPageDialogWnd& dialog) {
            pictures = SizesAround<wxDirDialog>(dialog, IDC_PIC_FOLDER_BROWSE, CancelChooser,
                                                Name("picture_settings_after_choose"));
        });
        test::Press(shown, IDC_PRINT_SETTINGS);
        test::WaitFor([&] { return settings.Done(); });
        EXPECT_TRUE(settings.Done()) << "Settings... opened Picture Output Settings";
        shown.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_FILE_PRINT);
    test::WaitFor([&] { return print.Done(); });
    ASSERT_TRUE(print.Done());
    EXPECT_EQ(SizeText(printed.second), SizeText(printed.first)) << "Print after Advanced...";
    EXPECT_EQ(SizeText(pictures.second), SizeText(pictures.first)) << "Picture Output Settings after Choose...";
}

// The Rectangle page's fields keep their place when the corner radius row appears
// (a rounded shape chosen): the captions' column was as wide as that row's caption.
TEST_P(DialogSizesWindowTest, RectanglePageFieldsStayWhereTheyAreWhenTheCornerRowAppears)
{
    const std::string path = (m_folder / "box.gmd").string();
    {
        CGMDoc label;
        label.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
        ASSERT_TRUE(OnSaveDocument(label, path));
    }
    ASSERT_TRUE(App().OpenDocumentFile(path));
    test::Settle();
    auto* doc = dynamic_cast<CGMDocument*>(App().GetDocManager()->GetDocumentsVector().back());
    ASSERT_NE(doc, nullptr);
    test::ViewOf(doc).Select(doc->Doc().GetObjectList().front(), false, true);
    test::Settle(2);
    test::OnModal<CObjectSheetWnd> sheet([&](CObjectSheetWnd& window) {
        test::WaitUntilMapped(&window);
        wxWindow* width = window.FindWindow(IDC_SHAPE_WIDTH);
        ASSERT_NE(width, nullptr);
        window.GetBookCtrl()->SetSelection(
            static_cast<std::size_t>(window.GetBookCtrl()->FindPage(width->GetParent())));
        test::Settle(5);
        const wxPoint before = width->GetPosition();
        const wxSize size = window.GetSize();
        test::Choose(*width->GetParent(), IDC_SHAPE_SHAPE, RECTSHAPE_ROUNDED);
        test::Settle(5);
        ASSERT_TRUE(window.FindWindow(IDC_SHAPE_CORNER)->IsShown()) << "the corner radius row appeared";
        EXPECT_EQ(width->GetPosition().x, before.x) << "the width field stays";
        EXPECT_EQ(SizeText(window.GetSize()), SizeText(size)) << "the sheet keeps its size";
        test::SaveArtefact(test::GrabWhole(&window), Name("rectangle_rounded"));
        window.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_EDIT_PROPERTIES);
    test::WaitFor([&] { return sheet.Done(); });
    EXPECT_TRUE(sheet.Done());
}

// The object sheet of a text keeps its size and place through every kind of data
// its data page offers (the Date kind's rows the widest).
TEST_P(DialogSizesWindowTest, ObjectSheetKeepsItsSizeAndPlaceThroughTheDataKinds)
{
    const std::string path = (m_folder / "text.gmd").string();
    {
        CGMDoc label;
        CVariable* constant = label.AddVariable(std::make_unique<CVariable>(std::string_view("ABC")));
        static_cast<CDrawText*>(label.AddObject(std::make_unique<CDrawText>(CRect(500, 500, 3000, 1500))))
            ->AddVariable(constant);
        ASSERT_TRUE(OnSaveDocument(label, path));
    }
    ASSERT_TRUE(App().OpenDocumentFile(path));
    test::Settle();
    auto* doc = dynamic_cast<CGMDocument*>(App().GetDocManager()->GetDocumentsVector().back());
    ASSERT_NE(doc, nullptr);
    test::ViewOf(doc).Select(doc->Doc().GetObjectList().front(), false, true);
    test::Settle(2);
    test::OnModal<CObjectSheetWnd> sheet([&](CObjectSheetWnd& window) {
        test::WaitUntilMapped(&window);
        window.GetBookCtrl()->SetSelection(static_cast<std::size_t>(window.Sheet().IndexOf(window.Sheet().DataSource())));
        test::Settle(5);
        const wxRect start = window.GetScreenRect();
        auto* kinds = dynamic_cast<CDataTypeBox*>(window.FindWindow(IDC_DATA_KIND));
        ASSERT_NE(kinds, nullptr);
        for (unsigned kind = 0; kind < kinds->GetCount(); ++kind) {
            kinds->SetSelection(static_cast<int>(kind));
            wxCommandEvent chosen(wxEVT_COMBOBOX, IDC_DATA_KIND);
            chosen.SetEventObject(kinds);
            chosen.SetInt(static_cast<int>(kind));
            kinds->GetEventHandler()->ProcessEvent(chosen);
            test::Settle(5);
            if (static_cast<int>(kind) == VARKIND_DATE)
                test::SaveArtefact(test::GrabWhole(&window), Name("object_sheet_date"));
            const wxRect now = window.GetScreenRect();
            EXPECT_EQ(SizeText(now.GetSize()), SizeText(start.GetSize())) << "kind " << kind;
            EXPECT_EQ(now.GetPosition(), start.GetPosition()) << "kind " << kind;
        }
        window.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_EDIT_PROPERTIES);
    test::WaitFor([&] { return sheet.Done(); });
    EXPECT_TRUE(sheet.Done());
}

// Every opening of a dialog over the maximised main window, the first as the later
// ones, stands with its whole frame (title bar included) centred on the main
// window's frame.
TEST_P(DialogSizesWindowTest, EveryOpeningStandsCentredWithItsTitleBar)
{
    ASSERT_TRUE(Frame().IsMaximized());
    CGMDocument* doc = OpenLabel("centred");
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    for (const int command : {ID_EXPORT_BARCODE, ID_LABEL_SETUP, ID_DOC_REMARK, ID_SYSTEM_OPTIONS, ID_DATABASE_SETUP,
                              ID_EDIT_PROPERTIES, ID_FILE_PRINT}) {
        for (int opening = 1; opening <= 2; ++opening) {
            view.Select(doc->Doc().GetObjectList().front(), false, true);
            test::Settle(2);
            SettledModal dialog;
            test::RunCommand(doc, command);
            test::WaitFor([&] { return dialog.done; });
            ASSERT_TRUE(dialog.done) << command;
            const int dx = dialog.frame.x + dialog.frame.width / 2 - (dialog.owner.x + dialog.owner.width / 2);
            const int dy = dialog.frame.y + dialog.frame.height / 2 - (dialog.owner.y + dialog.owner.height / 2);
            const std::string what = "command " + std::to_string(command) + ", opening " + std::to_string(opening) +
                                     ": frame at " + std::to_string(dialog.frame.x) + "," +
                                     std::to_string(dialog.frame.y) + " " + SizeText(dialog.frame.GetSize());
            EXPECT_LE(std::abs(dx), 2) << what;
            EXPECT_LE(std::abs(dy), 2) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogSizesWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
