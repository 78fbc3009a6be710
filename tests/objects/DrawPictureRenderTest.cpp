#include "ObjectTestSupport.h"

#include "document/DataRecords.h"
#include "document/UserInteraction.h"
#include "document/Variable.h"
#include "objects/DrawPicture.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/Dib.h"
#include "tests/support/BitmapText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

namespace glyph {
namespace {

using test::BitmapToText;
using test::Stored;

const std::string kPictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";

// The fixtures at 1 bit per pixel: the black square and the red one are ink, the
// light grey square is paper.
const std::string kPattern = "00000000111111110000000000000000\n"
                             "00000000111111110000000000000000\n"
                             "00000000111111110000000000000000\n"
                             "00000000111111110000000000000000\n"
                             "00000000111111110000000000000000\n"
                             "00000000111111110000000000000000\n"
                             "00000000111111110000000000000000\n"
                             "00000000111111110000000000000000\n"
                             "00000000000000000000000011111111\n"
                             "00000000000000000000000011111111\n"
                             "00000000000000000000000011111111\n"
                             "00000000000000000000000011111111\n"
                             "00000000000000000000000011111111\n"
                             "00000000000000000000000011111111\n"
                             "00000000000000000000000011111111\n"
                             "00000000000000000000000011111111\n";

// The fixtures of more than 16 colours (24 bits per pixel) are halftoned: black and
// white stay, the light grey square (brightness 220) holds 9 dots of ink in its 64,
// the red one (brightness 76) 45.
const std::string kPatternHalftone = "00000000111111110000000000000000\n"
                                     "00000000111111110000000000000000\n"
                                     "00000000111111110000000000000000\n"
                                     "00000000111111110000000000000000\n"
                                     "00000000111111110000000000000000\n"
                                     "00000000111111110000000000000000\n"
                                     "00000000111111110000000000000000\n"
                                     "00000000111111110000000000000000\n"
                                     "00000000000000000000000001010101\n"
                                     "00100010000000000000000010111011\n"
                                     "00000000000000000000000001010101\n"
                                     "10001000000000000000000011111111\n"
                                     "00000000000000000000000001010101\n"
                                     "00100010000000000000000011111011\n"
                                     "00000000000000000000000001010101\n"
                                     "10101000000000000000000011111111\n";

// A frame of exactly 32 x 16 dots at the 600 dpi of a label without a document.
const CRect kFrame(0, 0, 136, 68);

std::string Mirrored(const std::string& rows)
{
    std::string out;
    std::size_t start = 0;
    while (start < rows.size()) {
        const std::size_t end = rows.find('\n', start);
        out += std::string(rows.rbegin() + static_cast<std::ptrdiff_t>(rows.size() - end),
                           rows.rbegin() + static_cast<std::ptrdiff_t>(rows.size() - start));
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string Inverted(std::string rows)
{
    for (char& c : rows)
        c = c == '0' ? '1' : c == '1' ? '0' : c;
    return rows;
}

std::unique_ptr<CDrawPicture> Linked(const std::string& path)
{
    auto picture = std::make_unique<CDrawPicture>(kFrame);
    picture->m_nScaling = PICSCALE_FIT;
    picture->m_bKeepAspect = 0;
    picture->m_strFileName = path;
    picture->RecalcRect();
    return picture;
}

class CountingInteraction : public IUserInteraction {
public:
    CountingInteraction() { SetUserInteraction(this); }
    ~CountingInteraction() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int, const std::vector<MessageArg>& args, MessageButtons, MessageIcon) override
    {
        texts.push_back(args.empty() ? std::string() : std::get<std::string>(args.front()));
        return MessageAnswer::ok;
    }
    std::vector<std::string> texts;
};

TEST(DrawPictureRender, EveryPictureTypeRendersToOneBit)
{
    const std::pair<const char*, const std::string&> files[] = {
        {"pattern.bmp", kPattern},         {"pattern.gif", kPattern},         {"pattern.png", kPatternHalftone},
        {"pattern.jpg", kPatternHalftone}, {"pattern.tif", kPatternHalftone}, {"pattern.pcx", kPatternHalftone},
    };
    for (const auto& [file, pattern] : files) {
        SCOPED_TRACE(file);
        auto picture = Linked(kPictures + file);
        ASSERT_TRUE(picture->GetImage().IsValid());
        EXPECT_EQ(kFrame, picture->m_rect);
        const CMonoBitmap bitmap = picture->CreateMonoBitmap(nullptr);
        EXPECT_EQ(pattern, BitmapToText(bitmap));
    }
    // Transparent parts of a picture file become paper.
    auto picture = Linked(kPictures + "transparent.png");
    std::string expected = kPatternHalftone.substr(0, 16 * 33);
    for (std::size_t row = 8; row < 16; ++row)
        std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(row * 33 + 8), 24, '0');
    EXPECT_EQ(expected, BitmapToText(picture->CreateMonoBitmap(nullptr)));
}

// Mirror, flip and invert change what is drawn, each time the same, and never the
// held pixels that the document stores.
TEST(DrawPictureRender, ProcessingIsAppliedForOutputOnly)
{
    auto picture = Linked(kPictures + "pattern.bmp");
    picture->m_nSource = PICSOURCE_EMBEDDED;
    picture->m_strFileName.clear();
    const std::vector<std::uint8_t> stored = Stored(*picture);
    picture->m_nProcessing = PICTURE_MIRROR | PICTURE_INVERT;
    for (int pass = 0; pass < 3; ++pass) {
        picture->RecalcRect();
        EXPECT_EQ(Inverted(Mirrored(kPattern)), BitmapToText(picture->CreateMonoBitmap(nullptr))) << pass;
    }
    picture->m_nProcessing = 0;
    EXPECT_EQ(stored, Stored(*picture));
}

// The mirror mode works along the reading direction, so its axis swaps with a
// quarter turn; a mirroring processing bit undoes a mirror mode along the same axis.
TEST(DrawPictureRender, MirrorModeAndTurns)
{
    const std::vector<std::uint8_t> dib = [] {
        std::vector<std::uint8_t> d = MakeDib(4, 2, 1, std::vector<COLORREF>{RGB(255, 255, 255), RGB(0, 0, 0)});
        SetDibPixel(*ParseDib(d), d.data(), 0, 0, 1);
        return d;
    }();
    struct Case {
        int mirrorMode;
        int turns; // the quarter turns the object has; the pixels carry them already
        int processing;
        const char* rows;
    } cases[] = {
        {0, 0, 0, "1000\n0000\n"},
        {1, 0, 0, "0001\n0000\n"},
        {2, 0, 0, "0000\n1000\n"},
        {1, 1, 0, "0000\n1000\n"},
        {2, 1, 0, "0001\n0000\n"},
        {3, 0, 0, "1000\n0000\n"},
        {1, 0, PICTURE_MIRROR, "1000\n0000\n"},
        {0, 0, PICTURE_FLIP, "0000\n1000\n"},
    };
    for (const Case& c : cases) {
        CImageObject image;
        ASSERT_TRUE(image.Attach(dib));
        CDC dc = CDC::CreateMono(4, 2);
        ASSERT_TRUE(image.Draw(dc, 0, 0, 4, 2, false, c.mirrorMode, c.turns, c.processing));
        EXPECT_EQ(c.rows, BitmapToText(dc.GetMonoBitmap())) << c.mirrorMode << " " << c.turns << " " << c.processing;
    }
}

TEST(DrawPictureRender, TransparentPicturesLeaveTheGroundVisible)
{
    CImageObject image;
    ASSERT_TRUE(image.Attach(CImageObject::LoadFile(kPictures + "pattern.png", nullptr)));
    for (bool transparent : {false, true}) {
        CDC dc = CDC::CreateColor(32, 16, RGB(0, 0, 255));
        ASSERT_TRUE(image.Draw(dc, 0, 0, 32, 16, transparent));
        EXPECT_EQ(transparent ? RGB(0, 0, 255) : RGB(255, 255, 255), dc.GetPixel(2, 2));
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(12, 3));
        EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(28, 12));
    }
    // Without a picture the view shows a crossed box.
    CDrawPicture picture(CRect(0, 0, 100, 100));
    picture.GetImage().Free();
    CDC dc = CDC::CreateMono(10, 10);
    test::FakeView view;
    picture.Draw(dc, &view);
    EXPECT_EQ("1111111111\n"
              "1100000001\n",
              BitmapToText(dc.GetMonoBitmap(), CRect(0, 0, 10, 2)));
    EXPECT_EQ("1000101001\n", BitmapToText(dc.GetMonoBitmap(), CRect(0, 4, 10, 5)));
}

// A data-source picture takes each label's file; a failing file is reported once
// per job, however many labels ask for it, and leaves its label blank.
TEST(DrawPictureRender, DataSourcePicturePerLabel)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glyph-picture-data";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kPictures + "pattern.png", folder / "good.png");
    std::ofstream(folder / "bad.png") << "\x89PNG\r\n\x1a\n not really";

    CountingInteraction messages;
    CVariable variable((folder / "missing.png").string());
    CDrawPicture picture(CRect(0, 0, 2540, 2540));
    picture.m_nSource = PICSOURCE_DATA;
    picture.m_nScaling = PICSCALE_FIT;
    picture.AddVariable(&variable);
    // The editor finds no picture: the frame stays, and the reason is shown.
    picture.RecalcRect();
    EXPECT_EQ(CRect(0, 0, 2540, 2540), picture.m_rect);
    EXPECT_EQ(1u, messages.texts.size());
    messages.texts.clear();

    CLabelNo label;
    variable.m_strValue = (folder / "good.png").string();
    picture.GetDataVariability();
    // 32 x 16 pixels in a 600 x 600 dot frame, keeping the aspect, centred.
    EXPECT_EQ(CRect(0, 150, 600, 450), picture.GetDeviceRect(nullptr, &label));
    const CMonoBitmap bitmap = picture.CreateMonoBitmap(&label);
    EXPECT_EQ((CSize{600, 300}), (CSize{bitmap.Width(), bitmap.Height()}));
    // The squares, scaled; the light grey one on the left edge halftoned.
    EXPECT_EQ(CRect(0, 0, 600, 300), test::InkBounds(bitmap));

    variable.m_strValue = (folder / "bad.png").string();
    picture.GetDataVariability();
    for (int i = 0; i < 3; ++i) {
        label.m_nIndex = i;
        EXPECT_EQ(CRect(0, 0, 600, 600), picture.GetDeviceRect(nullptr, &label));
        const CMonoBitmap blank = picture.CreateMonoBitmap(&label);
        EXPECT_EQ(600, blank.Width());
        EXPECT_EQ(CRect(), test::InkBounds(blank));
        CDC printer = CDC::CreateMono(700, 700);
        picture.DrawForPrint(printer, &label, {50, 50}, false);
        EXPECT_EQ(CRect(), test::InkBounds(printer.GetMonoBitmap()));
    }
    EXPECT_EQ(1u, messages.texts.size());
    EXPECT_FALSE(messages.texts.front().empty());
    picture.GetDataVariability(); // the next job
    picture.CreateMonoBitmap(&label);
    EXPECT_EQ(2u, messages.texts.size());
    picture.RemoveVariable(&variable);
    std::filesystem::remove_all(folder);
}

// A data field names the label's picture as people and databases write names: with
// blanks and letters beyond ASCII, relative to the document's folder, and padded with
// spaces by a fixed-width text column. Each prints the picture.
TEST(DrawPictureRender, DataSourceNamesOfEveryForm)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glyph-picture-names";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "logos");
    for (const char* name : {"logos/our logo.png", "logos/Étiquette 标签.png"})
        std::filesystem::copy_file(kPictures + "pattern.png", folder / std::filesystem::u8path(name));

    // The data layer, which resolves names relative to the document, as the program
    // installs it.
    struct Installed {
        Installed() { SetDocumentData(&records); }
        ~Installed() { SetDocumentData(nullptr); }
        CDataRecords records;
    } data;
    CGMDoc doc;
    doc.SetPathName((folder / "label.gmd").string());
    CVariable variable("");
    auto* picture = static_cast<CDrawPicture*>(doc.AddObject(std::make_unique<CDrawPicture>(CRect(0, 0, 2540, 2540))));
    picture->m_nSource = PICSOURCE_DATA;
    picture->m_nScaling = PICSCALE_FIT;
    picture->AddVariable(&variable);
    const std::string absolute = (folder / "logos/our logo.png").string();
    const std::string cases[] = {
        absolute,
        "logos/our logo.png",
        "logos/Étiquette 标签.png",
        absolute + "      ",
        "logos/our logo.png   ",
    };
    CountingInteraction messages;
    for (const std::string& name : cases) {
        SCOPED_TRACE("[" + name + "]");
        variable.m_strValue = name;
        picture->GetDataVariability();
        const CLabelNo label;
        EXPECT_EQ(CRect(0, 0, 600, 300), test::InkBounds(picture->CreateMonoBitmap(&label)));
    }
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    picture->RemoveVariable(&variable);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace glyph
