#include "objects/ObjectSizing.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/FontsEnum.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawGroup.h"
#include "objects/DrawText.h"
#include "objects/ObjectFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

// The catalogue's service under another address: measurements kept under the
// first service's address are not found under this one, so that a second sizing
// measures every text again.
class SecondFontService : public IObjectFontService {
public:
    explicit SecondFontService(const IObjectFontService& inner) : m_inner(inner) {}
    bool CreateObjectFont(const CGMDoc* doc, CFont& font, const LOGFONT& objectFont, const CDC* dc,
                          int zoom) const override
    {
        return m_inner.CreateObjectFont(doc, font, objectFont, dc, zoom);
    }
    std::optional<CSize> GetPrinterFontExtent(const CGMDoc* doc, std::string_view text,
                                              const LOGFONT& objectFont) const override
    {
        return m_inner.GetPrinterFontExtent(doc, text, objectFont);
    }
    bool AppendMeasureKey(const CGMDoc* doc, const LOGFONT& objectFont, std::string& key) const override
    {
        return m_inner.AppendMeasureKey(doc, objectFont, key);
    }

private:
    const IObjectFontService& m_inner;
};

// A document's worth of texts and barcodes, varied in everything their sizes
// depend on, each bound to a constant of its own.
class VariedObjects : public ::testing::Test {
protected:
    VariedObjects()
    {
        RegisterCatalogFontService();
        auto& format = doc.GetLabelFormat();
        format.m_nDpiX = format.m_nDpiY = 203;
        auto fonts = std::make_unique<CFontsEnum>(&format);
        fonts->Enumerate();
        doc.SetFontCatalog(std::move(fonts));
    }
    ~VariedObjects() override { SetObjectFontService(nullptr); }

    CVariable* Constant(std::string value)
    {
        variables.push_back(std::make_unique<CVariable>(VARKIND_CONSTANT));
        variables.back()->m_strValue = std::move(value);
        return variables.back().get();
    }

    void AddVaried(int count)
    {
        const char* faces[] = {"Arial", "DejaVu Sans", "Liberation Serif", "Noto Sans CJK SC", "OCR B",
                               "DejaVu Sans Mono", "Nimbus Roman", "No Such Face"};
        const char* texts[] = {"Office ffi AVA To", "中文标签打印", "", "Line one\nline two is longer", "Ab 12 中文",
                               "Wy", "0123-45", "résumé naïve"};
        const int sizes[] = {600, 1000, 2400, 7200};
        for (int i = 0; i < count; ++i) {
            const std::string value = std::string(texts[i % 8]) + (i % 8 == 2 ? "" : std::to_string(i));
            const int x = (i % 20) * 500, y = (i / 20) * 500;
            if (i % 5 == 4) {
                auto barcode = std::make_unique<CDrawBarcode>(CRect(x, y, x + 3000, y + 1000));
                barcode->m_pDocument = &doc;
                barcode->m_nSymbology = SYM_CODE128;
                barcode->m_strFaceName = faces[i % 8];
                barcode->m_nTextPosition = BCTEXT_BELOW;
                barcode->m_nFontSize = sizes[i % 4];
                barcode->m_nRotation = i % 4;
                barcode->AddVariable(Constant("C" + std::to_string(i) + "x"));
                objects.push_back(std::move(barcode));
                continue;
            }
            auto text = std::make_unique<CDrawText>(CRect(x, y, x + 2000, y + 300));
            text->m_pDocument = &doc;
            text->m_strFaceName = faces[(i / 3) % 8];
            text->m_nFontSize = sizes[(i / 2) % 4];
            text->m_nFontStyle = i % 4; // plain, bold, italic, both
            text->m_nRotation = (i / 7) % 4;
            text->m_nWidthScale = i % 11 == 0 ? 5000 : 0;
            text->m_nCharSpacing = i % 13 == 0 ? 50 : 0;
            text->m_bUnderline = i % 17 == 0;
            text->m_nTextMode = i % 9 == 0 ? TEXTMODE_MULTILINE : i % 23 == 0 ? TEXTMODE_CIRCULAR : TEXTMODE_SINGLELINE;
            text->AddVariable(Constant(value));
            if (i % 31 == 0)
                text->AddVariable(Constant(" and more"));
            objects.push_back(std::move(text));
        }
        // A group's members are sized with it.
        auto group = std::make_unique<CDrawGroup>();
        group->m_pDocument = &doc;
        for (int i = 0; i < 3; ++i) {
            auto member = std::make_unique<CDrawText>(CRect(0, 0, 1000, 300));
            member->m_pDocument = &doc;
            member->m_strFaceName = faces[i];
            member->AddVariable(Constant("Grouped " + std::to_string(i)));
            group->AddMember(std::move(member));
        }
        objects.push_back(std::move(group));
    }

    std::vector<CRect> Rects() const
    {
        std::vector<CRect> rects;
        for (const auto& object : objects)
            rects.push_back(object->m_rect);
        return rects;
    }

    CGMDoc doc;
    std::vector<std::unique_ptr<CVariable>> variables;
    std::vector<std::unique_ptr<CDrawObj>> objects;
};

TEST_F(VariedObjects, ShapedOnSeveralThreadsTheRectanglesAreTheOnesSizedOneByOne)
{
    AddVaried(1200);
    const std::vector<CRect> before = Rects();

    // First on threads, while no text was measured yet: every width found ahead is
    // one the threads shaped.
    const std::size_t shaped = SizeObjects(objects, [](CDrawObj& object) { object.RecalcRect(); }, 3);
    EXPECT_GT(shaped, 500u);
    const std::vector<CRect> threaded = Rects();

    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->m_rect = before[i];
    const SecondFontService second(ObjectFontService());
    SetObjectFontService(&second);
    for (const auto& object : objects)
        object->RecalcRect();
    const std::vector<CRect> oneByOne = Rects();

    ASSERT_EQ(threaded.size(), oneByOne.size());
    int differing = 0;
    std::size_t resized = 0;
    for (std::size_t i = 0; i < threaded.size(); ++i) {
        if (threaded[i] != oneByOne[i] && ++differing <= 10)
            ADD_FAILURE() << "object " << i << ": threaded " << threaded[i].left << "," << threaded[i].top << ","
                          << threaded[i].right << "," << threaded[i].bottom << " one by one " << oneByOne[i].left
                          << "," << oneByOne[i].top << "," << oneByOne[i].right << "," << oneByOne[i].bottom;
        resized += threaded[i] != before[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(resized, objects.size() * 9 / 10);
}

TEST_F(VariedObjects, FewTextsOrNoWorkerStartNoThread)
{
    AddVaried(100);
    int sized = 0;
    EXPECT_EQ(SizeObjects(objects, [&](CDrawObj&) { ++sized; }, 3), 0u);
    EXPECT_EQ(sized, static_cast<int>(objects.size()));

    objects.clear();
    AddVaried(1200);
    EXPECT_EQ(SizeObjects(objects, [](CDrawObj&) {}, 0), 0u);
}

} // namespace
} // namespace glyph
