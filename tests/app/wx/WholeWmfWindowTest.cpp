// Whole old-style metafiles (WMF) in the program's own windows: a document whose
// pictures they are, opened as File > Open opens it, shows each read and drawn in its
// place, black where its drawing is and white elsewhere; and each chosen through
// Browse... on a picture's property sheet is read into the page, OK linking the last.
// Before the metafile library's names were kept from libuemf's, either ended the
// program with every unsaved document.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "dialogs/PicturePage.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "document/LabelFormat.h"
#include "editor/DocumentCommands.h"
#include "objects/DrawPicture.h"
#include "objects/PictureImage.h"
#include "platform/MonoBitmap.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "support/WmfWriter.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The stream is a temporary that closes at the end of this statement, so the whole file is on disk
// before anything reads it.
void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where a picture is black or white, as fractions of its width and height.
struct Spot {
    // Fractions of the picture's size as read, so a spot holds at any resolution: fx 0.125 on a
    // 400-pixel-wide image lands at x 50.
    double fx, fy;
    bool black;
};

// A pixel counts as black only when all three channels are under 64, so a mid grey of 128 counts
// as white.
bool Black(COLORREF c) { return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64; }

TEST(WholeWmfWindow, ADocumentOfMetafilePicturesOpensWithEachDrawnInItsPlace)
{
    const fs::path folder = fs::temp_directory_path() / ("glyph-wmf-window-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Bytes exported;
    {
        // Two ink bars, columns 0–9 and 20–29 of 40, so spots at 0.125 (x 5) and 0.625 (x 25) are
        // black and 0.375 (x 15) falls in the gap.
        CMonoBitmap ink(40, 20);
        for (int x = 0; x < 40; x += 20)
            ink.FillRect(x, 0, x + 10, 20);
        CImage bars;
        ASSERT_TRUE(bars.CreateFromMonoBitmap(ink));
        // The first picture is one the program's own image code encoded as WMF.
        ASSERT_TRUE(bars.Encode(IMAGE_FORMAT_WMF, exported)) << bars.GetLastError();
    }
    test::WmfWriter box(400, 200, 400, true);
    // In the 400 x 200 frame, spot (0.125, 0.25) is (50, 50) inside this box, (0.875, 0.75) is
    // (350, 150) inside the next, and (0.875, 0.25) is (350, 50) outside both.
    box.Box(0, 0, 100, 100);
    box.Box(300, 100, 400, 200);
    test::WmfWriter triangles(400, 200, 400, false);
    triangles.Polygon({{0, 0}, {200, 0}, {0, 200}});
    // The second triangle covers x + y of 400 or more, so spot (0.9, 0.1) at (360, 20) sums to 380
    // and stays white, as it is outside the first too.
    triangles.Polygon({{400, 200}, {400, 0}, {200, 200}});
    test::WmfWriter bitmap(400, 200, 400, false);
    // The spots for this picture expect its top-left and bottom-right quarters black and its
    // top-right white.
    bitmap.Bitmap(0, 0, 400, 200, test::WmfWriter::Quarters(40, 20));
    const struct {
        const char* name;
        Bytes bytes;
        std::vector<Spot> spots;
    } pictures[] = {
        {"exported barcode.wmf", exported, {{0.125, 0.5, true}, {0.375, 0.5, false}, {0.625, 0.5, true}}},
        {"boxes placeable.wmf", box.Bytes(), {{0.125, 0.25, true}, {0.875, 0.75, true}, {0.875, 0.25, false}, {0.5, 0.5, false}}},
        {"polygons.wmf", triangles.Bytes(), {{0.1, 0.1, true}, {0.9, 0.9, true}, {0.9, 0.1, false}}},
        {"bitmap.wmf", bitmap.Bytes(), {{0.25, 0.25, true}, {0.75, 0.75, true}, {0.75, 0.25, false}}},
    };
    const std::string path = (folder / "metafiles.gmd").string();
    {
        CGMDoc doc;
        // Four rows 1000 apart and 800 tall end at 4000, inside the 4400 label.
        doc.GetLabelFormat().m_sizeLabel = {4400, 4400};
        int row = 0;
        for (const auto& picture : pictures) {
            WriteBytes(folder / picture.name, picture.bytes);
            auto object = std::make_unique<CDrawPicture>(CRect(200, 200 + row * 1000, 4200, 200 + row * 1000 + 800));
            // Linked, not embedded, so the pictures are read from their files only when the saved
            // document is opened.
            object->m_nSource = PICSOURCE_LINKED;
            object->m_strFileName = (folder / picture.name).string();
            doc.AddObject(std::move(object));
            ++row;
        }
        // This document is destroyed once saved, so the window below reads the file afresh.
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }

    CGMDocument* opened = test::OpenInWindow(path);
    ASSERT_NE(opened, nullptr);
    test::Settle(5);
    // Objects are paired with pictures by position, so the list must come back in the order the
    // objects were added.
    const std::vector<CDrawObj*> objects = test::ViewOf(opened).GetDocument()->GetObjectList();
    ASSERT_EQ(objects.size(), std::size(pictures));
    std::size_t i = 0;
    for (const CDrawObj* object : objects) {
        const auto& picture = pictures[i++];
        SCOPED_TRACE(picture.name);
        const auto* drawn = dynamic_cast<const CDrawPicture*>(object);
        ASSERT_NE(drawn, nullptr);
        const CImageObject& image = drawn->GetImage();
        ASSERT_TRUE(image.IsValid()) << "the picture is read";
        for (const Spot& spot : picture.spots) {
            // Fraction times size, truncated toward zero: 0.875 of 400 gives 350.
            const int x = static_cast<int>(spot.fx * image.GetWidth());
            const int y = static_cast<int>(spot.fy * image.GetHeight());
            EXPECT_EQ(Black(image.GetPixelColor(x, y)), spot.black) << "at " << x << "," << y;
        }
    }
    // The view on the screen shows the pictures: black among the label's white.
    const wxImage shown = test::Grab(test::CanvasOf(opened));
    test::SaveArtefact(shown, "whole_wmf_document");
    // This threshold of 40 is stricter than Black's 64, so only solid ink counts toward the 2000
    // pixels.
    long black = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            black += shown.GetRed(x, y) < 40 && shown.GetGreen(x, y) < 40 && shown.GetBlue(x, y) < 40;
    EXPECT_GT(black, 2000) << "the pictures are drawn in the view";
    // Documents are closed before the folder holding their linked files is removed.
    test::CloseEveryDocument();
    fs::remove_all(folder);
}

TEST(WholeWmfWindow, MetafilesChosenThroughBrowseOnThePicturePageAreReadAndLinked)
{
    const fs::path folder = fs::temp_directory_path() / ("glyph-wmf-browse-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Bytes exported;
    {
        CMonoBitmap ink(40, 20);
        // Fills the left half, columns 0–19 of 40.
        ink.FillRect(0, 0, 20, 20);
        CImage half;
        ASSERT_TRUE(half.CreateFromMonoBitmap(ink));
        ASSERT_TRUE(half.Encode(IMAGE_FORMAT_WMF, exported)) << half.GetLastError();
    }
    test::WmfWriter placeable(400, 200, 400, true);
    placeable.Box(0, 0, 100, 100);
    test::WmfWriter bitmap(400, 200, 400, false);
    bitmap.Bitmap(0, 0, 400, 200, test::WmfWriter::Quarters(40, 20));
    const std::vector<fs::path> files = {folder / "exported.wmf", folder / "box placeable.wmf", folder / "bitmap.wmf"};
    WriteBytes(files[0], exported);
    WriteBytes(files[1], placeable.Bytes());
    WriteBytes(files[2], bitmap.Bytes());

    wxDocument* doc = test::App().GetDocManager()->CreateDocument("", wxDOC_NEW);
    test::Settle();
    ASSERT_NE(doc, nullptr);
    // The picture starts with no file; selecting it gives Object Properties its target.
    CDrawObj* object = test::ViewOf(doc).GetDocument()->AddObject(std::make_unique<CDrawPicture>(CRect(1000, 1000, 3000, 2000)));
    test::ViewOf(doc).Select(object);
    test::Settle();
    test::OnModal<CObjectSheetWnd> properties([&](CObjectSheetWnd& sheet) {
        CPicturePage& page = sheet.Sheet().PicturePage();
        // The page is found by its index in the sheet, not by a fixed number.
        sheet.GetBookCtrl()->SetSelection(static_cast<std::size_t>(sheet.Sheet().IndexOf(page)));
        test::Settle(10);
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.filename().string());
            // Registered before the click, because Browse runs the file chooser modally inside the
            // event call below.
            test::OnModal<wxFileDialog> choose([&](wxFileDialog& chooser) {
                EXPECT_TRUE(test::ChoosePath(chooser, file.string()));
                test::RespondToChooser(chooser, GTK_RESPONSE_ACCEPT); // Open
            });
            wxWindow* browse = sheet.FindWindow(IDC_PIC_BROWSE);
            ASSERT_NE(browse, nullptr);
            // The click is sent as an event to the button's handler rather than through the mouse.
            wxCommandEvent click(wxEVT_BUTTON, IDC_PIC_BROWSE);
            click.SetEventObject(browse);
            browse->GetEventHandler()->ProcessEvent(click);
            test::Settle(3);
            EXPECT_TRUE(choose.Done()) << "Browse opens the chooser";
            auto* shown = dynamic_cast<wxStaticText*>(sheet.FindWindow(IDC_PIC_FILE));
            ASSERT_NE(shown, nullptr);
            // The file label must show each path in turn, which proves every one of the three was
            // accepted, not just the last.
            EXPECT_EQ(shown->GetLabel().utf8_string(), file.string()) << "the picture is read";
        }
        test::SaveArtefact(test::GrabWhole(&sheet), "whole_wmf_browse");
        wxWindow* ok = sheet.FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        // OK is pressed from inside the sheet's own modal handler, which ends its modal loop so
        // RunCommand can return.
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(press);
        test::Settle(3);
    });
    test::RunCommand(doc, ID_OBJECT_PROPERTIES);
    ASSERT_TRUE(properties.Done());
    test::Settle(3);
    const std::vector<CDrawObj*> objects = test::ViewOf(doc).GetDocument()->GetObjectList();
    ASSERT_EQ(objects.size(), 1u);
    auto* picture = dynamic_cast<CDrawPicture*>(objects.front());
    ASSERT_NE(picture, nullptr);
    // Only the last file chosen stays linked after OK.
    EXPECT_EQ(picture->m_strFileName, files.back().string());
    const CImageObject& image = picture->GetImage();
    ASSERT_TRUE(image.IsValid());
    // These spots are those of bitmap.wmf, the last file chosen.
    for (const Spot& spot : std::vector<Spot>{{0.25, 0.25, true}, {0.75, 0.75, true}, {0.75, 0.25, false}}) {
        const int x = static_cast<int>(spot.fx * image.GetWidth());
        const int y = static_cast<int>(spot.fy * image.GetHeight());
        EXPECT_EQ(Black(image.GetPixelColor(x, y)), spot.black)
            << "at " << x << "," << y << " of " << image.GetWidth() << "x" << image.GetHeight();
    }
    test::CloseEveryDocument();
    fs::remove_all(folder);
}

} // namespace
} // namespace glyph
