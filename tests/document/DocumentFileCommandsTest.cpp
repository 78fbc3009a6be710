/*
 * Exercises the document commands end to end on real files in temporary folders: opening and the
 * printer it applies, the lock, remark and display rotation after a reopen, template path
 * detection, the names that Save, Save as and Save as template propose, and a new document built
 * from a chosen stock. Most open checks go through SaveAndOpen, which writes a changed fresh
 * document and opens the file into another, so only what came back through the file is checked. A
 * ScriptedFileShell records each file dialog request and answers from its queue in order, and a
 * MessageRecorder collects message ids with their arguments.
 */
#include "DocumentFileTestSupport.h"

#include "services/Resources.h"
#include "document/Variable.h"
#include "objects/DrawRfid.h"
#include "platform/ControlCharacters.h"
#include "printing/CatalogPrinter.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using test::DocumentFileEnvironment;
using test::MessageRecorder;
using test::ScriptedFileShell;
using test::TempFolder;

// Saves a document for that printer name and language after `change`, then opens it.
struct Opened {
    CGMDoc doc;
    // Stays false when the save fails, because the ASSERT_TRUE in SaveAndOpen returns from the
    // helper before the open runs; the caller's check on ok then fails.
    bool ok = false;
};

// Every call writes the same doc.gmd in the folder, so each case overwrites the previous case's
// file.
void SaveAndOpen(Opened& opened, const TempFolder& folder, const std::function<void(CLabelFormat&)>& change)
{
    CGMDoc source;
    change(source.GetLabelFormat());
    // A failed ASSERT here leaves only this helper, not the test.
    ASSERT_TRUE(OnSaveDocument(source, folder / "doc.gmd"));
    opened.ok = OnOpenDocument(opened.doc, folder / "doc.gmd");
}

// Opening applies the document's printer, or the default printer (with message
// 11002 for a label of a printer language), and takes its resolution and language.
TEST(DocumentFileOpen, AppliesThePrinter)
{
    // The expectations assume the environment offers zm400 as a ZPL printer at 203 dpi used as the
    // fallback, and office, described as Office laser, as a driver printer at 300 dpi.
    DocumentFileEnvironment environment;
    TempFolder folder("open-printer");
    // The printer name and language go into the file; the applied fields are what the reopened
    // format holds. A ZPL label for a gone printer gives MSG_PRINTER_NOT_FOUND and falls back to
    // zm400, ZPL, 203; a driver label for a gone printer falls back silently.
    struct Case {
        const char* why;
        std::string printer;
        int language;
        std::vector<int> messages;
        std::string appliedName;
        int appliedLanguage;
        int dpi;
    } cases[] = {
        {"a ZPL label whose printer is gone", "gone", PL_ZPL, {MSG_PRINTER_NOT_FOUND}, "zm400", PL_ZPL, 203},
        {"a gone printer's name with a line of its own", "gone\nReady", PL_ZPL, {MSG_PRINTER_NOT_FOUND}, "zm400",
         PL_ZPL, 203},
        {"a driver label whose printer is gone", "gone", PL_WINDOWS, {}, "zm400", PL_ZPL, 203},
        {"named by its description", "Office laser", PL_WINDOWS, {}, "office", PL_WINDOWS, 300},
        {"the printer now speaks another language", "zm400", PL_EPL, {}, "zm400", PL_ZPL, 203},
    };
    for (const Case& c : cases) {
        // A recorder per case, so only the messages of this case's open are compared.
        MessageRecorder messages;
        Opened opened;
        SaveAndOpen(opened, folder, [&](CLabelFormat& f) {
            f.m_strPrinterName = c.printer;
            f.m_nPrinterLanguage = c.language;
        });
        ASSERT_TRUE(opened.ok) << c.why;
        // The ids must match exactly and in order, so an extra message fails the case.
        EXPECT_EQ(c.messages, messages.Ids()) << c.why;
        if (!c.messages.empty()) {
            // The name's line break is marked: the message box shows it, not a new line.
            EXPECT_EQ(MessageArg(MarkedName(c.printer)), messages.messages[0].args.at(0)) << c.why;
        }
        const CLabelFormat& f = opened.doc.GetLabelFormat();
        EXPECT_EQ(c.appliedName, f.m_strPrinterName) << c.why;
        EXPECT_EQ(c.appliedLanguage, f.m_nPrinterLanguage) << c.why;
        // Only the horizontal resolution is compared.
        EXPECT_EQ(c.dpi, f.m_nDpiX) << c.why;
        // The stored settings block named another printer: the printer's own replaces it.
        ASSERT_NE(nullptr, f.GetDevMode()) << c.why;
        EXPECT_EQ(c.appliedName, f.GetDevMode()->DeviceName()) << c.why;
        // Replacing the printer on open does not count as a change to the document.
        EXPECT_FALSE(opened.doc.IsModified()) << c.why;
    }
}

TEST(DocumentFileOpen, LockRemarkAndRotation)
{
    DocumentFileEnvironment environment;
    TempFolder folder("open-state");
    Opened opened;
    SaveAndOpen(opened, folder, [](CLabelFormat& f) {
        f.m_strPrinterName = "zm400";
        // With a password property stored, the reopened document reports itself locked.
        f.SetProperty(LFPROP_PASSWORD, "0123456789ABCDEF0123456789ABCDEF");
        // The remark keeps a leading letter before its words; with Y, IsRemarkToShow is expected
        // to report true.
        f.m_strRemark = "YRead me first";
    });
    ASSERT_TRUE(opened.ok);
    EXPECT_TRUE(opened.doc.IsLocked());
    EXPECT_TRUE(IsRemarkToShow(opened.doc));
    // Applying the same text leaves the document unmodified; other text marks it modified and is
    // stored whole, leading letter included.
    ApplyEditedRemark(opened.doc, "YRead me first");
    EXPECT_FALSE(opened.doc.IsModified()) << "an unchanged remark changes nothing";
    ApplyEditedRemark(opened.doc, "NDone");
    EXPECT_TRUE(opened.doc.IsModified());
    EXPECT_EQ("NDone", opened.doc.GetLabelFormat().m_strRemark);

    // An object stored at rotation 0 shows turned by the display rotation.
    CGMDoc source;
    source.GetLabelFormat().m_sizeLabel = {6000, 4000};
    // Display rotation 1 on a 6000 by 4000 label; AddObject turns the new object at once, so rect
    // and rotation read right after it are the shown ones.
    source.GetLabelFormat().SetRotation(1);
    source.AddObject(std::make_unique<CDrawRfid>(CRect(100, 200, 600, 500)));
    const CRect shown = source.GetObjectList()[0]->m_rect;
    const int turns = source.GetObjectList()[0]->m_nRotation;
    // The write stores the object unturned, then turns it back, which the next line checks.
    ASSERT_TRUE(OnSaveDocument(source, folder / "turned.gmd"));
    EXPECT_EQ(shown, source.GetObjectList()[0]->m_rect) << "turned back after the write";
    CGMDoc reopened;
    ASSERT_TRUE(OnOpenDocument(reopened, folder / "turned.gmd"));
    // The reopened object shows the same rotation as before the save, so opening applies the
    // display rotation again.
    EXPECT_EQ(turns, reopened.GetObjectList()[0]->m_nRotation);
    EXPECT_EQ(folder / "turned.gmd", reopened.GetPathName());
}

// Only the file name counts, not a folder named .ldt; case and backslash paths don't matter, and
// as the cases show, a.ldt.gmd counts while a.b.ldt does not.
TEST(DocumentFileSave, IsTemplatePath)
{
    CGMDoc doc;
    struct Case {
        std::string path;
        bool isTemplate;
    } cases[] = {
        {"a.ldt", true},        {"/x/a.LDT", true}, {"/x.ldt/a.gmd", false}, {"a.b.ldt", false},
        {"a", false},           {"", false},        {"a.ldt.gmd", true},     {"c:\\x\\a.Ldt", true},
    };
    // Passing a path checks that text; without one the document's own path name is checked.
    for (const Case& c : cases)
        EXPECT_EQ(c.isTemplate, IsTemplatePath(doc, &c.path)) << c.path;
    doc.SetPathName("/labels/t.ldt");
    EXPECT_TRUE(IsTemplatePath(doc));
}

// Save on a template asks for a name and proposes the document form; Save as
// template proposes the template form and leaves the document's own name and state.
TEST(DocumentFileSave, ProposalsAndTemplates)
{
    DocumentFileEnvironment environment;
    TempFolder folder("save-names");
    ScriptedFileShell shell;
    CGMDoc doc;
    // Saving and reopening as x.ldt gives the document a template path.
    ASSERT_TRUE(OnSaveDocument(doc, folder / "x.ldt"));
    ASSERT_TRUE(OnOpenDocument(doc, folder / "x.ldt"));

    // No answer is queued, so the dialog is expected to cancel and Save fails.
    EXPECT_FALSE(OnFileSave(doc)) << "cancelled";
    ASSERT_EQ(1u, shell.requests.size());
    // The proposal keeps the folder and name and swaps the template extension for .gmd.
    EXPECT_EQ(folder / "x.gmd", shell.requests[0].proposal);
    EXPECT_EQ(IDS_SAVE_AS, shell.requests[0].titleId);
    ASSERT_EQ(2u, shell.requests[0].filters.size());
    EXPECT_EQ("*.gmd", shell.requests[0].filters[0].pattern);

    // An answer pairs the chosen path with the filter index; index 1 keeps the name as typed.
    shell.answers.push_back({folder / "x.gmd", 0});
    doc.SetModifiedFlag();
    EXPECT_TRUE(OnFileSave(doc));
    EXPECT_EQ(folder / "x.gmd", doc.GetPathName());
    EXPECT_EQ("x.gmd", doc.GetTitle());
    EXPECT_FALSE(doc.IsModified());
    // A document with a name of its own is saved without asking.
    EXPECT_TRUE(OnFileSave(doc));
    // Still the two earlier requests: this save asked nothing.
    EXPECT_EQ(2u, shell.requests.size());

    struct Case {
        std::string typed;
        int filter;
        std::string written;
    } cases[] = {
        {"t1.ldt", 0, "t1.ldt"},
        {"t2", 0, "t2.ldt"},
        {"t3.txt", 0, "t3.ldt"},
        {"t4.txt", 1, "t4.txt"}, // all files: kept as typed
    };
    // Set before the template saves to show they leave the document's own modified state alone.
    doc.SetModifiedFlag();
    for (const Case& c : cases) {
        shell.answers.push_back({folder / c.typed, c.filter});
        EXPECT_TRUE(OnSaveAsTemplate(doc)) << c.typed;
        EXPECT_TRUE(std::filesystem::exists(folder / c.written)) << c.typed;
        // Only the start of the proposal, the document's path with .ldt, is compared.
        EXPECT_EQ(folder / "x.ldt", shell.requests.back().proposal.substr(0, (folder / "x.ldt").size()));
        EXPECT_EQ(IDS_SAVE_AS_TEMPLATE, shell.requests.back().titleId);
        EXPECT_EQ("*.ldt", shell.requests.back().filters.at(0).pattern);
    }
    EXPECT_EQ(folder / "x.gmd", doc.GetPathName());
    EXPECT_TRUE(doc.IsModified()) << "the document itself is still unsaved";

    // A first save proposes the title cut at the first of " #%;/\".
    CGMDoc untitled;
    // The title is cut at its first space, so the proposal is Label.gmd; with no answer queued the
    // dialog cancels.
    untitled.SetTitle("Label #1");
    EXPECT_FALSE(OnFileSaveAs(untitled));
    EXPECT_EQ("Label.gmd", shell.requests.back().proposal);

    // A document without a folder proposes its template in the user's template folder,
    // made for the purpose, where File > New finds it.
    TempFolder dataHome("save-names-data");
    // Points the user data folder at a temporary one; the template proposal keeps the full title
    // Label #1.
    test::ScopedEnv xdg("XDG_DATA_HOME", dataHome.Path());
    shell.answers.push_back({dataHome / "Glyphmill/Template/Label #1.ldt", 0});
    EXPECT_TRUE(OnSaveAsTemplate(untitled));
    EXPECT_EQ(dataHome / "Glyphmill/Template/Label #1.ldt", shell.requests.back().proposal);
    EXPECT_TRUE(std::filesystem::exists(dataHome / "Glyphmill/Template/Label #1.ldt"));
    EXPECT_EQ("", untitled.GetPathName()) << "the document keeps its own name";
    EXPECT_EQ("Label #1", untitled.GetTitle());
}

TEST(DocumentFileNew, TakesTheChosenStockAndPrinter)
{
    DocumentFileEnvironment environment;
    ScriptedFileShell shell;
    CLabelFormat stock;
    stock.m_strPrinterName = "Office laser";
    stock.m_strName = "A4 3x8";
    stock.m_sizeLabel = {7000, 3700};
    stock.m_nRows = 8;
    stock.m_nColumns = 3;
    stock.SetProperty(LFPROP_STOCKSHAPES, "4,0,100,7000,110");
    stock.SetRotation(1);
    // The stock the scripted stock dialog offers; newStock gives a fresh one named
    // IDS_NEW_LABEL_NAME with 9 rows and no shapes.
    shell.stock = &stock;

    struct Case {
        StockChoice choice;
        bool created;
        std::string name;
        int rows;
        bool shapes;
    } cases[] = {
        {StockChoice::cancel, false, "", 0, false},
        {StockChoice::ok, true, "A4 3x8", 8, true},
        {StockChoice::newStock, true, LoadResourceString(IDS_NEW_LABEL_NAME), 9, false},
    };
    for (const Case& c : cases) {
        shell.choice = c.choice;
        CGMDoc doc;
        ASSERT_EQ(c.created, OnNewDocument(doc));
        if (!c.created)
            continue;
        const CLabelFormat& f = doc.GetLabelFormat();
        // The stock names its printer by description; the document holds office at 300 dpi.
        EXPECT_EQ("office", f.m_strPrinterName);
        EXPECT_EQ(300, f.m_nDpiX);
        EXPECT_EQ(c.name, f.m_strName);
        EXPECT_EQ((CSize{7000, 3700}), f.GetLabelSize());
        EXPECT_EQ(c.rows, f.m_nRows);
        EXPECT_EQ(1, f.GetRotation());
        EXPECT_EQ(c.shapes, !f.GetProperty(LFPROP_STOCKSHAPES).empty());
        // The stamp joins machine, user and time with commas.
        EXPECT_EQ("LABELPC,clerk,2024-01-06 14:05:09", f.m_strCreated);
        ASSERT_NE(nullptr, f.GetDevMode());
        // Only a new stock leaves the document modified.
        EXPECT_EQ(c.choice == StockChoice::newStock, doc.IsModified());
    }
    // Across the three cases the shell's setup ran exactly once.
    EXPECT_EQ(1, shell.setupRuns);
}

} // namespace
} // namespace glyph
