// A document of 20,000 objects opened as the desktop opens it (/dde) shows on the
// screen exactly what the view's own drawing paints into memory for the same client
// area (so does one of 500, all of whose objects the opened view shows): after the open, after a window laid over it went away (the toolkit's own
// repaint), after the view shrank and grew back by a few pixels, and after an object
// moved (the view's repaint of its area).
#include "app/wx/AppWindowSupport.h"
#include "editor/wx/GuiTestSupport.h"

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "editor/ViewPainter.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <wx/frame.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace glyph {
namespace {

namespace fs = std::filesystem;

using test::App;
using test::CanvasOf;
using test::ViewOf;

constexpr int kObjects = 20000;
constexpr int kSmallObjects = 500;

// Boxes, lines, texts and Code 128 symbols in turn, in 2 x 1 cm cells; the texts and
// symbols take their data from variables of their own.
void SaveLargeDocument(const std::string& path, int objects)
{
    CGMDoc doc;
    constexpr int columns = 50;
    doc.GetLabelFormat().m_sizeLabel = {columns * 2000 + 200, objects / columns * 1000 + 200};
    for (int i = 0; i < objects; ++i) {
        const int x = 100 + (i % columns) * 2000;
        const int y = 100 + (i / columns) * 1000;
        std::unique_ptr<CDrawObj> object;
        switch (i % 4) {
        case 0: object = std::make_unique<CDrawRect>(CRect(x, y, x + 1800, y + 800)); break;
        case 1: object = std::make_unique<CDrawLine>(CRect(x, y, x + 1800, y + 400)); break;
        case 2: {
            auto text = std::make_unique<CDrawText>(CRect(x, y, x + 1800, y + 800));
            text->m_strFaceName = "Liberation Sans";
            text->m_nFontSize = 900;
            object = std::move(text);
            break;
        }
        default: {
            auto barcode = std::make_unique<CDrawBarcode>(CRect(x, y, x + 1800, y + 800));
            barcode->m_nSymbology = SYM_CODE128;
            object = std::move(barcode);
            break;
        }
        }
        if (i % 4 >= 2) {
            auto variable = std::make_unique<CVariable>(VARKIND_CONSTANT);
            variable->m_strValue = std::to_string(100000 + i);
            object->AddVariable(doc.AddVariable(std::move(variable)));
        }
        doc.AddObject(std::move(object));
    }
    ASSERT_TRUE(OnSaveDocument(doc, path));
}

// The view's client area drawn by the view into memory, as the screen should show it.
wxImage DrawnInMemory(CGMView& view, const wxSize& client)
{
    CDC picture = CDC::CreateColor(client.x, client.y);
    const CPoint scroll = view.Geometry().GetScrollPos();
    picture.SetWindowOrg(scroll);
    const std::optional<CDC> corner = LoadRulerCorner();
    view.Paint(picture, CRect(scroll.x, scroll.y, scroll.x + client.x, scroll.y + client.y), AppOptions().m_nUnit,
               corner ? &*corner : nullptr);
    cairo_surface_t* surface = picture.GetSurface();
    cairo_surface_flush(surface);
    wxImage image(client.x, client.y);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < client.y; ++y) {
        for (int x = 0; x < client.x; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
    return image;
}

class LargeDocumentWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = fs::temp_directory_path() / ("glyph-large-" + std::to_string(::getpid()));
        fs::create_directories(s_folder);
        SaveLargeDocument((s_folder / "large.gmd").string(), kObjects);
        SaveLargeDocument((s_folder / "small.gmd").string(), kSmallObjects);
    }
    static void TearDownTestSuite() { fs::remove_all(s_folder); }
    void TearDown() override
    {
        test::CloseEveryDocument();
    }
    // The screen against the view's drawing in memory; both kept as artefacts.
    static wxImage ExpectDrawnRight(wxDocument* doc, const std::string& name)
    {
        test::Settle(5);
        CViewCanvas* canvas = CanvasOf(doc);
        const wxImage shown = test::Grab(canvas);
        const wxImage drawn = DrawnInMemory(ViewOf(doc), canvas->GetClientSize());
        test::SaveArtefact(shown, name);
        test::SaveArtefact(drawn, name + "_in_memory");
        EXPECT_FALSE(test::OneColour(shown)) << name;
        EXPECT_EQ(test::DifferentPixels(shown, drawn), 0) << name;
        return shown;
    }

    // Opens a saved document as the desktop does; null unless it came into a view whole.
    static wxDocument* OpenWhole(const std::string& file, int objects)
    {
        EXPECT_TRUE(App().OpenDocumentFile((s_folder / file).string()));
        wxDocument* doc = App().GetDocManager()->GetCurrentDocument();
        const bool whole = doc != nullptr && CanvasOf(doc) != nullptr &&
                           ViewOf(doc).GetDocument()->GetObjectList().size() == static_cast<std::size_t>(objects);
        EXPECT_TRUE(whole) << file;
        return whole ? doc : nullptr;
    }

    static fs::path s_folder;
};

fs::path LargeDocumentWindowTest::s_folder;

TEST_F(LargeDocumentWindowTest, TheOpenedDocumentIsDrawnWholeAndStaysRightAfterRepaints)
{
    wxDocument* doc = OpenWhole("large.gmd", kObjects);
    ASSERT_NE(doc, nullptr);
    const wxImage opened = ExpectDrawnRight(doc, "large_document_opened");

    // A window over the view and away again: the toolkit repaints what it uncovers.
    CViewCanvas* canvas = CanvasOf(doc);
    auto* cover = new wxFrame(nullptr, wxID_ANY, "cover", canvas->GetScreenPosition(), canvas->GetSize(),
                              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP); // wx owns top-level windows
    cover->Show();
    test::WaitUntilMapped(cover);
    test::Settle(5);
    cover->Destroy();
    ExpectDrawnRight(doc, "large_document_uncovered");

    // At 100 % the label reaches past the view. The view a little smaller and back to
    // its size, as the window manager's maximising after the first paint makes it:
    // the label stays where it was on the screen, what the view showed stays where it
    // still fits, and the strips it did not cover are drawn.
    canvas->ZoomTo(ZOOM_PERCENT, nullptr, 100);
    ExpectDrawnRight(doc, "large_document_zoomed");
    const CViewGeometry& geometry = ViewOf(doc).Geometry();
    const auto mapping = [&geometry] { return std::tuple(geometry.GetZoom(), geometry.GetOrigin(), geometry.GetScrollPos()); };
    const auto zoomed = mapping();
    const wxSize full = canvas->GetSize();
    canvas->SetSize(full - wxSize(2, 6));
    ExpectDrawnRight(doc, "large_document_shrunk");
    canvas->GetParent()->SendSizeEvent();
    test::Settle(5);
    ASSERT_EQ(canvas->GetSize(), full);
    EXPECT_EQ(mapping(), zoomed) << "the label stays where it was";
    ExpectDrawnRight(doc, "large_document_grown");

    // An object moved by the program to the middle of the view's right quarter, off
    // the label: the view repaints its old and new places, and the rest stays as it
    // was.
    CDrawObj* first = ViewOf(doc).GetDocument()->GetObjectList().front();
    const wxSize client = canvas->GetClientSize();
    const CPoint target = ViewOf(doc).ClientToDoc(CPoint{client.x * 3 / 4, client.y / 2});
    first->Invalidate();
    first->m_rect = CRect(target.x, target.y, target.x + 1800, target.y + 800);
    first->Invalidate();
    const wxImage moved = ExpectDrawnRight(doc, "large_document_moved");
    EXPECT_GT(test::DifferentPixels(opened, moved), 0) << "the move shows";
}

TEST_F(LargeDocumentWindowTest, AFiveHundredObjectDocumentIsDrawnWhole)
{
    wxDocument* doc = OpenWhole("small.gmd", kSmallObjects);
    ASSERT_NE(doc, nullptr);
    ExpectDrawnRight(doc, "small_document_opened");
}

} // namespace
} // namespace glyph
