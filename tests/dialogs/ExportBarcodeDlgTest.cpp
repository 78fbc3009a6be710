// The export-barcode dialog without a window: the proposed name, the stored
// resolution, the module-width list and the width it gives, Enter in the resolution
// field, the chooser's filters and extensions, and the files written. Every file is
// read back by GraphicsMagick (type, size, resolution, narrow element) and decoded
// by zxing-cpp; metafiles are drawn by libwmf first.
#include "dialogs/ExportBarcodeDlg.h"

#include "document/UserInteraction.h"
#include "objects/DrawBarcodeTestSupport.h"
#include "objects/PictureImage.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"
#include "services/LengthUnits.h"
#include "services/Resources.h"
#include "support/EmfWriter.h"
#include "support/PictureJudge.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace glyph {
namespace {

constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct Shown {
    int id = 0;
    std::vector<MessageArg> args;
    MessageIcon icon = MessageIcon::none;
};

class Messages : public IUserInteraction {
public:
    Messages() { SetUserInteraction(this); }
    ~Messages() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons, MessageIcon icon) override
    {
        shown.push_back({id, args, icon});
        return MessageAnswer::ok;
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const Shown& s : shown)
            ids.push_back(s.id);
        return ids;
    }
    std::vector<Shown> shown;
};

double Number(const std::string& text) { return std::stod(text); }

class ExportBarcodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppOptions().m_nUnit = UNIT_MM;
        m_folder = std::filesystem::temp_directory_path() /
                   ("glyph-export-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_store = std::make_unique<CSettingsStore>((m_folder / "settings.ini").string());
        m_barcode = &m_doc.Add(SYM_CODE128, kLetters);
        m_barcode->m_strFaceName = "Arial"; // the readable line under the symbol
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void StoreDpi(int dpi) { m_store->WriteInt(CSettingsStore::kSettingsSection, OPT_EXPORT_DRIVER_DPI, dpi); }
    int StoredDpi() const { return m_store->GetInt(CSettingsStore::kSettingsSection, OPT_EXPORT_DRIVER_DPI, -1); }

    CExportBarcodeDlg& Open()
    {
        m_dialog = std::make_unique<CExportBarcodeDlg>(*m_store);
        m_dialog->SetBarcode(m_barcode);
        m_dialog->Create();
        return *m_dialog;
    }
    void ChooseModule(CExportBarcodeDlg& dialog, int index)
    {
        dialog.SetSelection(IDC_EXPORT_MODULE, index);
        dialog.Handle(IDC_EXPORT_MODULE, PageEvent::Changed);
    }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    std::vector<std::string> Written() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (entry.path().filename() != "settings.ini")
                names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<CSettingsStore> m_store;
    test::BarcodeDoc m_doc{300};
    CDrawBarcode* m_barcode = nullptr;
    std::unique_ptr<CExportBarcodeDlg> m_dialog;
    Messages m_messages;
};

TEST(ExportBarcodeNames, FirstTwentyBytesOfTheTextAndBmp)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {kLetters, "ABCDEFGHIJKLMNOPQRST.bmp"},
        {"123", "123.bmp"},
        // Two code-page bytes a character: ten fit, never half of one.
        {"条码一二三四五六七八九十", "条码一二三四五六七八.bmp"},
        {"1234567890123456789条码", "1234567890123456789.bmp"},
        // No folder and no control character from the data.
        {"../a/b\tc\nd", ".._a_b_c_d.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CExportBarcodeDlg::ProposedFileName(c.text), c.name) << c.text;
}

TEST_F(ExportBarcodeTest, OpeningProposesTheNameAndListsModuleWidthsAtTheStoredResolution)
{
    const struct {
        std::optional<int> stored;
        int shown;
        int entries;  // up to 100 mil
        int selected; // 10 mil in whole dots, less one
    } cases[] = {
        {std::nullopt, 600, 60, 5}, {300, 300, 30, 2}, {203, 203, 20, 1}, {50, 72, 7, 0}, {9999, 600, 60, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.stored)
            StoreDpi(*c.stored);
        CExportBarcodeDlg& dialog = Open();
        EXPECT_EQ(dialog.Control(IDC_EXPORT_PATH).text, "ABCDEFGHIJKLMNOPQRST.bmp");
        EXPECT_EQ(dialog.Control(IDC_EXPORT_DPI).text, std::to_string(c.shown));
        EXPECT_EQ(dialog.Control(IDC_EXPORT_MODULE).items.size(), static_cast<std::size_t>(c.entries));
        EXPECT_EQ(dialog.Control(IDC_EXPORT_MODULE).selection, c.selected);
        EXPECT_EQ(StoredDpi(), c.stored.value_or(-1)); // opening writes nothing
        EXPECT_EQ(dialog.Control(IDC_EXPORT_HEIGHT).text, "10.00");
        EXPECT_EQ(dialog.Control(IDC_EXPORT_HEIGHT_UNIT).text, GetUnitName(UNIT_MM));
        EXPECT_FALSE(dialog.Control(IDC_EXPORT_WIDTH).enabled);
        EXPECT_FALSE(dialog.Control(IDC_EXPORT_REDUCTION).visible);
    }
    const std::vector<std::string>& items = Open().Control(IDC_EXPORT_MODULE).items;
    ASSERT_GE(items.size(), 6u);
    EXPECT_EQ(items[0], "1.67 mil");
    EXPECT_EQ(items[1], "3.33 mil");
    EXPECT_EQ(items[2], "5.00 mil");
    EXPECT_EQ(items[5], "10.00 mil");
    EXPECT_EQ(items.back(), "100.00 mil");
}

// The width field is the symbol's width at the chosen module: it follows the list,
// not the height field, and matches the columns of the exported picture.
TEST_F(ExportBarcodeTest, WidthFollowsTheModuleWidthChosen)
{
    m_barcode->m_strFaceName.clear(); // the picture is the symbol alone
    StoreDpi(300);
    CExportBarcodeDlg& dialog = Open();
    ChooseModule(dialog, 1);
    const double two = Number(dialog.Control(IDC_EXPORT_WIDTH).text);
    ChooseModule(dialog, 3);
    const double four = Number(dialog.Control(IDC_EXPORT_WIDTH).text);
    EXPECT_NEAR(four, 2 * two, 0.02);
    dialog.SetText(IDC_EXPORT_HEIGHT, "25");
    dialog.Handle(IDC_EXPORT_HEIGHT, PageEvent::Changed);
    EXPECT_EQ(Number(dialog.Control(IDC_EXPORT_WIDTH).text), four);

    dialog.SetText(IDC_EXPORT_PATH, Path("code.png"));
    ASSERT_TRUE(dialog.OnExport());
    const auto picture = test::ReadWithGraphicsMagick(Path("code.png"));
    ASSERT_TRUE(picture);
    EXPECT_NEAR(four, picture->width * 25.402 / 300, 0.01);
    EXPECT_EQ(picture->height, MulDiv(2500, 300 * 10, 25402)); // the height typed, in dots
}

// A module width beyond the list selects nothing: the width shows 0 and Export fails.
TEST_F(ExportBarcodeTest, ModuleWidthOutsideTheListSelectsNothing)
{
    m_barcode->m_nModuleWidth = 12000; // 120 mil
    CExportBarcodeDlg& dialog = Open();
    EXPECT_EQ(dialog.Control(IDC_EXPORT_MODULE).selection, -1);
    EXPECT_EQ(dialog.Control(IDC_EXPORT_WIDTH).text, "0.00");
    dialog.SetText(IDC_EXPORT_PATH, Path("code.bmp"));
    EXPECT_FALSE(dialog.OnExport());
    EXPECT_EQ(m_messages.Ids(), std::vector<int>{MSG_EXPORT_FAILED});
    EXPECT_TRUE(Written().empty());
}

// Enter acts only in the resolution field: a new resolution is brought into range,
// lists the widths again with the barcode's own selected, and is stored.
TEST_F(ExportBarcodeTest, EnterInTheResolutionField)
{
    CExportBarcodeDlg& dialog = Open();
    ChooseModule(dialog, 0);
    dialog.SetText(IDC_EXPORT_DPI, "300");
    dialog.OnOK(IDC_EXPORT_PATH); // the focus elsewhere: nothing
    EXPECT_EQ(dialog.GetDpi(), 600);
    EXPECT_EQ(StoredDpi(), -1);

    const struct {
        const char* typed;
        const char* shown;
        int entries;
        int selected;
        bool message;
    } cases[] = {
        {"300", "300", 30, 2, false},
        {"50", "72", 7, 0, true},
        {"5000", "600", 60, 5, true},
        {"203", "203", 20, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_messages.shown.clear();
        ChooseModule(dialog, 0);
        dialog.SetText(IDC_EXPORT_DPI, c.typed);
        dialog.OnOK(IDC_EXPORT_DPI);
        EXPECT_EQ(dialog.Control(IDC_EXPORT_DPI).text, c.shown);
        EXPECT_EQ(dialog.GetDpi(), std::stoi(c.shown));
        EXPECT_EQ(StoredDpi(), std::stoi(c.shown));
        EXPECT_EQ(dialog.Control(IDC_EXPORT_MODULE).items.size(), static_cast<std::size_t>(c.entries));
        EXPECT_EQ(dialog.Control(IDC_EXPORT_MODULE).selection, c.selected);
        if (c.message) {
            ASSERT_EQ(m_messages.shown.size(), 1u);
            EXPECT_EQ(m_messages.shown[0].id, MSG_EXPORT_DPI_RANGE);
            EXPECT_EQ(m_messages.shown[0].args, (std::vector<MessageArg>{72, 600}));
        } else {
            EXPECT_TRUE(m_messages.shown.empty());
        }
    }
    // The resolution in use typed again changes nothing, not even the choice.
    ChooseModule(dialog, 0);
    dialog.OnOK(IDC_EXPORT_DPI);
    EXPECT_EQ(dialog.Control(IDC_EXPORT_MODULE).selection, 0);
}

// Each type the extension names: GraphicsMagick reads the file as that type, at the
// resolution where the type keeps one, with the chosen dots as the narrow element,
// and zxing-cpp reads the barcode.
TEST_F(ExportBarcodeTest, ExportWritesTheTypeOfTheExtension)
{
    const struct {
        const char* name;
        int dpi;
        int dots;
        const char* coder;
        bool keepsDpi;
    } cases[] = {
        {"code.bmp", 600, 6, "BMP", true},   {"code.gif", 300, 3, "GIF", false},
        {"code.png", 203, 2, "PNG", true},   {"code.tif", 600, 4, "TIFF", true},
        {"code.pcx", 300, 2, "PCX", true},   {"code.tga", 300, 3, "TGA", false},
        {"CODE.PNG", 300, 3, "PNG", true},   {"code.jpg", 600, 6, "JPEG", true},
        {"code.wbmp", 300, 2, "WBMP", false}, {"code.ppm", 300, 2, "PBM", false},
        {"code.ras", 300, 2, "SUN", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.shown.clear();
        StoreDpi(c.dpi);
        CExportBarcodeDlg& dialog = Open();
        ChooseModule(dialog, c.dots - 1);
        dialog.SetText(IDC_EXPORT_PATH, Path(c.name));
        ASSERT_TRUE(dialog.OnExport());
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_EQ(m_messages.shown[0].id, MSG_EXPORT_DONE);
        EXPECT_EQ(m_messages.shown[0].args, std::vector<MessageArg>{Path(c.name)});
        EXPECT_EQ(m_messages.shown[0].icon, MessageIcon::information);

        const auto picture = test::ReadWithGraphicsMagick(Path(c.name));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->coder, c.coder);
        if (c.keepsDpi) {
            // BMP keeps pixels per metre, which the reader rounds to whole pixels per
            // centimetre: within 1.27 dpi.
            EXPECT_NEAR(picture->xDpi, c.dpi, 1.5);
            EXPECT_NEAR(picture->yDpi, c.dpi, 1.5);
        }
        EXPECT_EQ(test::ShortestRun(picture->bitmap, picture->height / 4), c.dots);
        const test::ZXingResult read = test::DecodeWithZXing(picture->bitmap, {ZXing::BarcodeFormat::Code128});
        EXPECT_TRUE(read.valid);
        EXPECT_EQ(read.text, kLetters);
    }
}

// "wmf" and "emf" both give an old-style metafile, which libwmf draws.
TEST_F(ExportBarcodeTest, MetafileForWmfAndEmf)
{
    for (const char* name : {"code.wmf", "code.emf"}) {
        SCOPED_TRACE(name);
        StoreDpi(300);
        CExportBarcodeDlg& dialog = Open();
        ChooseModule(dialog, 2);
        dialog.SetText(IDC_EXPORT_PATH, Path(name));
        ASSERT_TRUE(dialog.OnExport());
        // The placeable header: key, then the bounding box (pixels) and units per inch.
        std::ifstream file(Path(name), std::ios::binary);
        unsigned char header[16] = {};
        file.read(reinterpret_cast<char*>(header), sizeof header);
        const auto word = [&](int at) { return header[at] | header[at + 1] << 8; };
        EXPECT_EQ(word(0) | static_cast<unsigned>(word(2)) << 16, 0x9AC6CDD7u);
        const int width = word(10), height = word(12);
        EXPECT_EQ(word(14), 300);
        const auto natural = test::RenderWmfWithLibwmf(Path(name));
        ASSERT_TRUE(natural) << "wmf2gd (libwmf-bin) refused the file or is missing";
        EXPECT_NEAR(natural->width, width * 72.0 / 300, 1);
        const auto drawn = test::RenderWmfWithLibwmf(Path(name), width, height);
        ASSERT_TRUE(drawn);
        // libwmf may round an edge by a pixel.
        EXPECT_NEAR(test::ShortestRun(drawn->bitmap, drawn->height / 4), 3, 1);
        const test::ZXingResult read = test::DecodeWithZXing(drawn->bitmap, {ZXing::BarcodeFormat::Code128});
        EXPECT_TRUE(read.valid);
        EXPECT_EQ(read.text, kLetters);
    }
}

// JPEG 2000 in the form the extension names (".jp2" the JP2 file format, the others a
// bare codestream) and PGX: OpenJPEG's own tools read each back to the very dots of
// the PNG of the same barcode, and zxing-cpp decodes them.
TEST_F(ExportBarcodeTest, Jpeg2000AndPgxReadBackByOpenJpegToTheDotsOfThePng)
{
    StoreDpi(300);
    const auto exportAs = [&](const std::string& name) {
        m_messages.shown.clear();
        CExportBarcodeDlg& dialog = Open();
        ChooseModule(dialog, 2);
        dialog.SetText(IDC_EXPORT_PATH, Path(name));
        return dialog.OnExport() && m_messages.Ids() == std::vector<int>{MSG_EXPORT_DONE};
    };
    ASSERT_TRUE(exportAs("code.png"));
    const auto png = test::ReadWithGraphicsMagick(Path("code.png"));
    ASSERT_TRUE(png);
    const std::string jp2Signature("\0\0\0\x0CjP  \r\n\x87\n", 12);
    const std::string codestreamSignature("\xFF\x4F\xFF\x51");
    const struct {
        const char* name;
        std::string signature;
    } cases[] = {
        {"code.jp2", jp2Signature},
        {"code.j2k", codestreamSignature},
        {"code.jpc", codestreamSignature},
        {"code.pgx", "PG ML + 8 " + std::to_string(png->width) + " " + std::to_string(png->height) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(exportAs(c.name));
        std::ifstream file(Path(c.name), std::ios::binary);
        std::string start(c.signature.size(), '\0');
        file.read(start.data(), static_cast<std::streamsize>(start.size()));
        EXPECT_EQ(start, c.signature);

        const auto read = test::ReadWithOpenJpeg(Path(c.name));
        ASSERT_TRUE(read) << "opj_compress or opj_decompress (libopenjp2-tools) refused the file or is missing";
        ASSERT_EQ(read->width, png->width);
        ASSERT_EQ(read->height, png->height);
        int differing = 0;
        for (int y = 0; y < png->height; ++y)
            for (int x = 0; x < png->width; ++x)
                differing += read->bitmap.IsBlack(x, y) != png->bitmap.IsBlack(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(test::ShortestRun(read->bitmap, read->height / 4), 3);
        const test::ZXingResult decoded = test::DecodeWithZXing(read->bitmap, {ZXing::BarcodeFormat::Code128});
        EXPECT_TRUE(decoded.valid);
        EXPECT_EQ(decoded.text, kLetters);
    }
}

// Failures write nothing: an empty path says so; a name without extension, an
// unknown extension and a type without a writer end in the failure message (after
// the picture library's reason, when it gives one).
TEST_F(ExportBarcodeTest, FailuresWriteNothing)
{
    const struct {
        std::string path;
        std::vector<int> messages;
    } cases[] = {
        {"", {MSG_EXPORT_EMPTY_PATH}},
        {Path("code"), {MSG_EXPORT_FAILED}},
        {Path("code.xyz"), {MSG_PLAIN_TEXT, MSG_EXPORT_FAILED}},
        {Path("code.ico"), {MSG_PLAIN_TEXT, MSG_EXPORT_FAILED}},
        {Path("dir.x") + "/code", {MSG_EXPORT_FAILED}}, // a dot in a folder name is no extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        m_messages.shown.clear();
        CExportBarcodeDlg& dialog = Open();
        dialog.SetText(IDC_EXPORT_PATH, c.path);
        EXPECT_FALSE(dialog.OnExport());
        EXPECT_EQ(m_messages.Ids(), c.messages);
        if (c.messages.back() == MSG_EXPORT_FAILED) {
            EXPECT_EQ(m_messages.shown.back().args, std::vector<MessageArg>{c.path});
            EXPECT_EQ(m_messages.shown.back().icon, MessageIcon::warning);
        }
        EXPECT_TRUE(Written().empty());
    }
}

TEST(ExportBarcodeFilters, FilterOfThePathAndTheExtensionItGives)
{
    const std::vector<FileFilter> filters = CExportBarcodeDlg::ExportFilters();
    ASSERT_EQ(filters.size(), 8u);
    EXPECT_EQ(filters[0].pattern, "*.bmp");
    EXPECT_EQ(filters[1].pattern, "*.gif");
    EXPECT_EQ(filters[7].pattern, "*.wmf");
    const struct {
        const char* path;
        int preselected;
        int chosen;
        const char* result;
    } cases[] = {
        {"a.bmp", 0, 1, "a.gif"},
        {"a", 0, 1, "a.gif"},
        {"a.gif", 1, 1, "a.gif"},
        {"a.jpeg", 4, 4, "a.jpeg"},   // one of the filter's own extensions stays
        {"a.tiff", 5, 0, "a.bmp"},
        {"a.BMP", 0, 0, "a.bmp"},     // extensions compare exactly
        {"a.xyz", 0, 6, "a.png"},
        {"my.dir/a", 0, 3, "my.dir/a.tga"},
        {"my.dir/a.b.wmf", 7, 7, "my.dir/a.b.wmf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CExportBarcodeDlg::FilterForPath(filters, c.path), c.preselected);
        EXPECT_EQ(CExportBarcodeDlg::WithFilterExtension(c.path, filters[c.chosen]), c.result);
    }
}

// Browse asks the chooser on the current path with its filter preselected; on OK
// the chosen filter's extension is put on the path, which is exported at once.
TEST_F(ExportBarcodeTest, BrowseExportsTheChosenPathWithTheFilterExtension)
{
    CExportBarcodeDlg& dialog = Open();
    std::vector<ExportFileRequest> asked;
    std::optional<ExportFileAnswer> answer;
    dialog.SetFileChooser([&](const ExportFileRequest& request) {
        asked.push_back(request);
        return answer;
    });
    dialog.Handle(IDC_EXPORT_BROWSE, PageEvent::Clicked); // cancelled
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, LoadResourceString(IDS_EXPORT_CHOOSER_TITLE));
    EXPECT_EQ(asked[0].path, "ABCDEFGHIJKLMNOPQRST.bmp");
    EXPECT_EQ(asked[0].filters.size(), 8u);
    EXPECT_EQ(asked[0].selectedFilter, 0);
    EXPECT_EQ(dialog.Control(IDC_EXPORT_PATH).text, "ABCDEFGHIJKLMNOPQRST.bmp");
    EXPECT_TRUE(m_messages.shown.empty());

    for (const char* chosen : {"code.bmp", "plain"}) {
        SCOPED_TRACE(chosen);
        m_messages.shown.clear();
        answer = ExportFileAnswer{Path(chosen), 1}; // the GIF filter
        dialog.Handle(IDC_EXPORT_BROWSE, PageEvent::Clicked);
        const std::string expected = Path(std::filesystem::path(chosen).stem().string() + ".gif");
        EXPECT_EQ(dialog.Control(IDC_EXPORT_PATH).text, expected);
        EXPECT_EQ(m_messages.Ids(), std::vector<int>{MSG_EXPORT_DONE});
        const auto picture = test::ReadWithGraphicsMagick(expected);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->coder, "GIF");
    }
    dialog.SetText(IDC_EXPORT_PATH, Path("again.jpg"));
    dialog.Handle(IDC_EXPORT_BROWSE, PageEvent::Clicked);
    EXPECT_EQ(asked.back().selectedFilter, 4);
}

// The export writes no EMF of its own (its ".emf" is an old-style metafile), so the
// bars of its PNG are written as an EMF of filled boxes, as a drawing program would
// export them: read as a picture, the EMF gives the PNG's dots exactly, at its
// resolution and size on paper, and zxing-cpp reads the barcode with the same
// narrow element.
TEST_F(ExportBarcodeTest, AnEmfOfTheExportedBarsReadsAsThePng)
{
    StoreDpi(300);
    CExportBarcodeDlg& dialog = Open();
    ChooseModule(dialog, 2);
    dialog.SetText(IDC_EXPORT_PATH, Path("code.png"));
    ASSERT_TRUE(dialog.OnExport());
    CImageObject png;
    ASSERT_TRUE(png.Load(Path("code.png"), false)) << png.GetLastError();
    CMonoBitmap ink(png.GetWidth(), png.GetHeight());
    for (int y = 0; y < png.GetHeight(); ++y)
        for (int x = 0; x < png.GetWidth(); ++x)
            ink.SetBlack(x, y, png.GetPixelColor(x, y) != RGB(255, 255, 255));
    const std::vector<std::uint8_t> bytes = test::EmfOfInk(ink, 1, 300);
    std::ofstream(Path("code.emf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    CImageObject emf;
    ASSERT_TRUE(emf.Load(Path("code.emf"), false)) << emf.GetLastError();
    ASSERT_EQ(emf.GetWidth(), png.GetWidth());
    ASSERT_EQ(emf.GetHeight(), png.GetHeight());
    EXPECT_EQ(emf.m_nWidthMM, png.m_nWidthMM);
    EXPECT_EQ(emf.m_nHeightMM, png.m_nHeightMM);
    CMonoBitmap drawn(emf.GetWidth(), emf.GetHeight());
    int differing = 0;
    for (int y = 0; y < emf.GetHeight(); ++y)
        for (int x = 0; x < emf.GetWidth(); ++x) {
            const COLORREF colour = emf.GetPixelColor(x, y);
            drawn.SetBlack(x, y, colour == RGB(0, 0, 0));
            differing += colour != (ink.IsBlack(x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255)) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(test::ShortestRun(drawn, drawn.Height() / 4), 3);
    const test::ZXingResult read = test::DecodeWithZXing(drawn, {ZXing::BarcodeFormat::Code128});
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.text, kLetters);
}

} // namespace
} // namespace glyph
