#include "printing/languages/BWPICPrinter.h"

#include "DriverTestDocument.h"
#include "PrintingTestSupport.h"
#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "objects/DrawText.h"
#include "objects/ObjectView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/FileUtil.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureFileFacts.h"
#include "printing/ImageOutputSettings.h"
#include "printing/OutputFailure.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "support/BitmapText.h"
#include "support/FolderNames.h"
#include "support/RunProgram.h"
#include "support/ScopedHome.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::DriverDocument;

std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int U16(const std::vector<std::uint8_t>& b, std::size_t at, bool little)
{
    return little ? b[at] | (b[at + 1] << 8) : (b[at] << 8) | b[at + 1];
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at, bool little)
{
    return little ? static_cast<std::uint32_t>(U16(b, at, true) | (U16(b, at + 2, true) << 16))
                  : static_cast<std::uint32_t>((U16(b, at, false) << 16) | U16(b, at + 2, false));
}

// Bits per pixel and colour channels as the file's own header states them, read
// without the picture library: {bits per sample x samples, samples}.
std::pair<int, int> StoredDepth(const std::vector<std::uint8_t>& b, int type)
{
    switch (type) {
    case PICTYPE_BMP:
        return {U16(b, 28, true), 1};
    case PICTYPE_PNG: // IHDR: bit depth, colour type 0 grey, 3 palette
        return {b[24], b[25] == 0 || b[25] == 3 ? 1 : 3};
    case PICTYPE_PCX: // bits per pixel, colour planes
        return {b[3] * b[65], b[65]};
    case PICTYPE_GIF: // the global colour table's size: 2^(n + 1) colours
        return {(b[10] & 0x07) + 1, 1};
    case PICTYPE_JPG:
        for (std::size_t i = 2; i + 9 < b.size();) {
            if (b[i] != 0xFF)
                return {-1, -1};
            const int marker = b[i + 1];
            if (marker == 0xC0 || marker == 0xC2) // start of frame: precision, height, width, components
                return {b[i + 4] * b[i + 9], b[i + 9]};
            i += 2 + static_cast<std::size_t>(U16(b, i + 2, false));
        }
        return {-1, -1};
    case PICTYPE_TIF: {
        const bool little = b[0] == 'I';
        const std::size_t ifd = U32(b, 4, little);
        int bits = 1;
        int samples = 1;
        const int entries = U16(b, ifd, little);
        for (int e = 0; e < entries; ++e) {
            const std::size_t at = ifd + 2 + 12 * static_cast<std::size_t>(e);
            const int tag = U16(b, at, little);
            if (tag == 258)
                bits = U16(b, at + 8, little);
            if (tag == 277)
                samples = U16(b, at + 8, little);
        }
        return {bits * samples, samples};
    }
    default:
        return {-1, -1};
    }
}

// A picture file read back through the picture library as a bitmap (dark = ink).
CMonoBitmap ReadBack(const fs::path& path, CImage& image)
{
    if (!image.Load(path.string(), IMAGE_FORMAT_UNKNOWN))
        return {};
    CMonoBitmap bitmap(image.GetWidth(), image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const COLORREF c = image.GetPixelColor(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128)
                bitmap.SetBlack(x, y);
        }
    return bitmap;
}

std::string DecodedCode128(const CMonoBitmap& bitmap, CRect area = CRect())
{
    test::ZXingOptions options;
    options.formats = ZXing::BarcodeFormat::Code128;
    if (area.IsRectEmpty())
        return test::DecodeWithZXing(bitmap, options).text;
    CMonoBitmap part(area.Width(), area.Height());
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            part.SetBlack(x, y, bitmap.IsBlack(area.left + x, area.top + y));
    return test::DecodeWithZXing(part, options).text;
}

// A 50 x 30 mm label at 300 dpi with a serial Code 128, printed as picture files
// into a folder of its own.
class PictureJob : public ::testing::Test {
protected:
    PictureJob() : services(progress, interaction)
    {
        char pattern[] = "/tmp/glyph-pictures-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    ~PictureJob() override { fs::remove_all(folder); }

    std::unique_ptr<DriverDocument> Document(int columns = 1)
    {
        auto job = std::make_unique<DriverDocument>(PL_PICTURE_FILES, 300, columns);
        job->AddSerialBarcode(SYM_CODE128, code128, "P-0001");
        return job;
    }
    static void SetPictures(DriverDocument& job, const std::string& text)
    {
        job.doc.GetLabelFormat().SetProperty(LFPROP_PICTURESETTINGS, text);
    }
    std::string Settings(const std::string& name, int type, int advance) const
    {
        return folder.string() + "/\t" + name + "\t" + std::to_string(type) + "\t" + std::to_string(advance);
    }
    bool Print(DriverDocument& job, int quantity, int copies = 1)
    {
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_nQuantity = quantity;
        f.m_nCopies = copies;
        if (!job.Driver().BeginPrint(true))
            return false;
        const bool ok = job.Driver().Print("Glyphmill BW Picture Printer", false);
        job.Driver().EndPrint();
        return ok;
    }
    std::vector<std::string> Files() const { return test::FolderNames(folder.string()); }

    test::RecordingProgress progress;
    test::RecordingInteraction interaction;
    test::ScopedPrintServices services;
    fs::path folder;
    const CRect code128{300, 300, 4700, 2200};
};

TEST_F(PictureJob, ThreeLabelsGiveThreeNumberedFilesAndTheNextName)
{
    auto job = Document();
    SetPictures(*job, Settings("00001", PICTYPE_BMP, 1));
    ASSERT_TRUE(Print(*job, 3));
    EXPECT_EQ(Files(), (std::vector<std::string>{"00001.bmp", "00002.bmp", "00003.bmp"}));
    EXPECT_EQ(job->doc.GetLabelFormat().GetProperty(LFPROP_PICTURESETTINGS), Settings("00004", PICTYPE_BMP, 1));
    const char* serials[] = {"P-0001", "P-0002", "P-0003"};
    for (int i = 0; i < 3; ++i) {
        CImage image;
        const CMonoBitmap bitmap = ReadBack(folder / Files()[static_cast<std::size_t>(i)], image);
        EXPECT_EQ(DecodedCode128(bitmap), serials[i]);
    }
    EXPECT_TRUE(interaction.messages.empty());
    EXPECT_EQ(job->Driver().GetJobResult().outcome, PrintOutcome::done);

    // Without the advance flag the name stays.
    SetPictures(*job, Settings("A7", PICTYPE_BMP, 0));
    ASSERT_TRUE(Print(*job, 2));
    EXPECT_TRUE(fs::exists(folder / "A7.bmp") && fs::exists(folder / "A8.bmp"));
    EXPECT_EQ(job->doc.GetLabelFormat().GetProperty(LFPROP_PICTURESETTINGS), Settings("A7", PICTYPE_BMP, 0));
}

TEST_F(PictureJob, EveryTypeReadsBackAtItsSizeResolutionAndDepth)
{
    struct Case {
        int type;
        const char* file;
        int bits;    // per pixel, as stored
        int samples; // channels
        int dpi;     // as the library reads it back; 0: the format keeps none
    } const cases[] = {
        {PICTYPE_BMP, "00001.bmp", 1, 1, 300}, {PICTYPE_GIF, "00001.gif", 1, 1, 0},
        {PICTYPE_PCX, "00001.pcx", 1, 1, 300}, {PICTYPE_JPG, "00001.jpg", 8, 1, 300},
        {PICTYPE_TIF, "00001.tif", 1, 1, 300}, {PICTYPE_PNG, "00001.png", 1, 1, 300},
    };
    for (const Case& c : cases) {
        auto job = Document();
        SetPictures(*job, Settings("00001", c.type, 0));
        ASSERT_TRUE(Print(*job, 1)) << c.file;
        const fs::path path = folder / c.file;
        ASSERT_TRUE(fs::exists(path)) << c.file;
        EXPECT_EQ(StoredDepth(ReadBytes(path), c.type), std::make_pair(c.bits, c.samples)) << c.file;
        CImage image;
        const CMonoBitmap bitmap = ReadBack(path, image);
        const CSize page = job->doc.MmToDevicePoint(CSize{5000, 3000}, nullptr);
        EXPECT_EQ(image.GetWidth(), page.cx) << c.file;
        EXPECT_EQ(image.GetHeight(), page.cy) << c.file;
        EXPECT_EQ(image.GetXDPI(), c.dpi) << c.file;
        EXPECT_EQ(image.GetYDPI(), c.dpi) << c.file;
        if (c.type == PICTYPE_JPG) {
            EXPECT_TRUE(image.IsGrayScale()) << c.file;
        }
        EXPECT_EQ(DecodedCode128(bitmap), "P-0001") << c.file;
        fs::remove(path);
    }
}

// The editor's view of a label at 300 pixels an inch, where a 300 dpi label shows
// dot for dot.
class DotView : public IObjectView {
public:
    CSize ClientToDocSize(CSize pixels) const override
    {
        return {MulDiv(pixels.cx, 2540, 300), MulDiv(pixels.cy, 2540, 300)};
    }
    CPoint DocToLogical(CPoint p) const override { return {MulDiv(p.x, 300, 2540), MulDiv(p.y, 300, 2540)}; }
    CRect DocToLogicalRect(const CRect& r) const override
    {
        CRect out(DocToLogical(r.TopLeft()), DocToLogical(r.BottomRight()));
        out.NormalizeRect();
        return out;
    }
    void InvalObj(CDrawObj*) override {}
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return 0; }
};

// The number of ink dots of `drawn` that have no ink within a dot of them in
// `printed` once the two ink boxes are laid on each other (rounding may move an edge
// by one), and the ink dots of `drawn`.
std::pair<int, int> MissingInk(const CMonoBitmap& drawn, const CMonoBitmap& printed)
{
    const CRect drawnInk = test::InkBounds(drawn);
    const CRect printedInk = test::InkBounds(printed);
    const CPoint shift{printedInk.left - drawnInk.left, printedInk.top - drawnInk.top};
    const auto inkNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx;
                const int py = y + dy;
                if (px >= 0 && py >= 0 && px < printed.Width() && py < printed.Height() && printed.IsBlack(px, py))
                    return true;
            }
        return false;
    };
    int ink = 0;
    int missing = 0;
    for (int y = drawnInk.top; y < drawnInk.bottom; ++y)
        for (int x = drawnInk.left; x < drawnInk.right; ++x)
            if (drawn.IsBlack(x, y)) {
                ++ink;
                missing += !inkNear(x + shift.x, y + shift.y);
            }
    return {missing, ink};
}

// A crowded circle (28 letters of 13.4 pt round a 10 mm radius, each letter's cell
// over its neighbours) prints whole: the picture holds the dots that the view's
// drawing of the same text has, and the paper's, every letter's ink and not a part
// erased by the next letter's cell.
TEST_F(PictureJob, ACrowdedCircleOfLettersPrintsAsTheViewShowsIt)
{
    DriverDocument job(PL_PICTURE_FILES, 300);
    CDrawText& text = job.AddText(CRect(0, 0, 2000, 2000), "Arial", 1340, "OPQURSOPQURSOPQURSOPQURSOPQU");
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    text.SetProperty(OBJPROP_ARC_RADIUS, "1000");
    text.RecalcRect();
    // The circle's square (about 31 mm) well inside a label of 50 x 40 mm.
    job.doc.GetLabelFormat().m_sizeLabel = {5000, 4000};
    text.m_rect.OffsetRect(900 - text.m_rect.left, 400 - text.m_rect.top);
    SetPictures(job, Settings("00001", PICTYPE_PNG, 0));
    ASSERT_TRUE(Print(job, 1));
    CImage image;
    const CMonoBitmap printed = ReadBack(folder / "00001.png", image);
    ASSERT_FALSE(printed.IsEmpty()) << image.GetLastError();

    DotView view;
    const std::pair<const char*, std::function<void(CDC&)>> references[] = {
        {"the view", [&](CDC& dc) { text.Draw(dc, &view); }},
        {"paper", [&](CDC& dc) { text.DrawForPrint(dc, nullptr, {}, false); }},
    };
    for (const auto& [name, draw] : references) {
        SCOPED_TRACE(name);
        CDC dc = CDC::CreateColor(printed.Width(), printed.Height(), kWhite);
        dc.SetResolution(300, 300);
        draw(dc);
        CMonoBitmap drawn(printed.Width(), printed.Height());
        for (int y = 0; y < drawn.Height(); ++y)
            for (int x = 0; x < drawn.Width(); ++x) {
                const COLORREF c = dc.GetPixel(x, y);
                drawn.SetBlack(x, y, GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128);
            }
        const CRect printedInk = test::InkBounds(printed);
        const CRect drawnInk = test::InkBounds(drawn);
        ASSERT_FALSE(drawnInk.IsRectEmpty());
        EXPECT_LE(std::abs(printedInk.Width() - drawnInk.Width()), 2);
        EXPECT_LE(std::abs(printedInk.Height() - drawnInk.Height()), 2);
        const auto [missing, ink] = MissingInk(drawn, printed);
        EXPECT_LT(missing, ink / 200) << missing << " of " << ink << " dots of the letters are missing";
    }
}

TEST_F(PictureJob, TwoColumnsAreOnePicture)
{
    auto job = Document(2);
    SetPictures(*job, Settings("00001", PICTYPE_PNG, 1));
    ASSERT_TRUE(Print(*job, 3));
    EXPECT_EQ(Files(), (std::vector<std::string>{"00001.png", "00002.png"})) << "a row, then the last label";
    CImage image;
    const CMonoBitmap first = ReadBack(folder / "00001.png", image);
    const CSize page = job->doc.MmToDevicePoint(CSize{2 * 5000 + 200, 3000}, nullptr);
    EXPECT_EQ(image.GetWidth(), page.cx);
    auto column = [&](int c) {
        CRect r = code128;
        r.OffsetRect(c * 5200, 0);
        return job->doc.MmToDeviceRect(r, nullptr);
    };
    EXPECT_EQ(DecodedCode128(first, column(0)), "P-0001");
    EXPECT_EQ(DecodedCode128(first, column(1)), "P-0002");
    const CMonoBitmap last = ReadBack(folder / "00002.png", image);
    EXPECT_EQ(DecodedCode128(last, column(0)), "P-0003");
    EXPECT_EQ(DecodedCode128(last, column(1)), "");
}

TEST_F(PictureJob, CopiesOfALabelAreFilesOfTheirOwn)
{
    auto job = Document();
    SetPictures(*job, Settings("00001", PICTYPE_BMP, 1));
    ASSERT_TRUE(Print(*job, 2, 2));
    EXPECT_EQ(Files(), (std::vector<std::string>{"00001.bmp", "00002.bmp", "00003.bmp", "00004.bmp"}));
    CImage image;
    EXPECT_EQ(DecodedCode128(ReadBack(folder / "00002.bmp", image)), "P-0001");
    EXPECT_EQ(DecodedCode128(ReadBack(folder / "00003.bmp", image)), "P-0002");
}

TEST_F(PictureJob, AFileThatCannotBeWrittenStopsTheJobAndNamesTheFile)
{
    struct RecordingTexts : IUserInteraction {
        MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons, MessageIcon) override
        {
            ids.push_back(id);
            texts.push_back(args.empty() ? std::string() : std::get<std::string>(args.front()));
            return MessageAnswer::ok;
        }
        std::vector<int> ids;
        std::vector<std::string> texts;
    } messages;
    SetUserInteraction(&messages);

    auto job = Document();
    SetPictures(*job, Settings("00001", PICTYPE_BMP, 1));
    fs::create_directory(folder / "00002.bmp"); // the second file's name is taken by a folder
    EXPECT_FALSE(Print(*job, 4));
    EXPECT_EQ(Files(), (std::vector<std::string>{"00001.bmp", "00002.bmp"})) << "nothing after the failed file";
    ASSERT_EQ(messages.ids.size(), 1U) << "one message";
    EXPECT_EQ(messages.ids[0], MSG_PLAIN_TEXT);
    EXPECT_NE(messages.texts[0].find(LoadResourceString(MSG_PRINTER_FAILED)), std::string::npos);
    EXPECT_NE(messages.texts[0].find((folder / "00002.bmp").string()), std::string::npos) << messages.texts[0];
    EXPECT_EQ(job->doc.GetLabelFormat().GetProperty(LFPROP_PICTURESETTINGS), Settings("00002", PICTYPE_BMP, 1))
        << "the counter stays at the first file not written";
    EXPECT_EQ(job->Driver().GetJobResult().outcome, PrintOutcome::failed);
    EXPECT_FALSE(progress.windowDisabled);

    // A folder whose parent is missing is not made: its first file fails.
    messages.ids.clear();
    messages.texts.clear();
    SetPictures(*job, (folder / "missing" / "deeper").string() + "/\tQ1\t0\t1");
    EXPECT_FALSE(Print(*job, 1));
    ASSERT_EQ(messages.texts.size(), 1U);
    EXPECT_NE(messages.texts[0].find((folder / "missing" / "deeper" / "Q1.bmp").string()), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "missing"));

    // A name that would reach outside the folder is never written.
    messages.ids.clear();
    SetPictures(*job, (folder / "inner").string() + "/\t../outer1\t0\t0");
    EXPECT_FALSE(Print(*job, 1));
    EXPECT_EQ(messages.ids.size(), 1U);
    EXPECT_FALSE(fs::exists(folder / "outer1.bmp"));
    SetUserInteraction(&interaction);
}

// A file not saved is told with its path and its true reason: the printer's own for
// a name it does not write, the folder's that could not be made with that folder
// (the system's reason for it), and the printer's own for a file put at the name
// while the picture was written, which stays as it is.
TEST_F(PictureJob, AFileNotSavedIsToldWithItsTrueReason)
{
    const std::string home = (folder / "home").string();
    fs::create_directory(home);
    const test::ScopedHome scopedHome(home, (folder / "config").string());
    std::ofstream(folder / "afile") << "a file";
    const std::string photoBytes = "the user's photo";
    struct Case {
        const char* what;
        std::string settings;
        std::string file;   // the file the message names
        std::string reason; // after it
        std::function<void()> before;
        bool printedBefore = false; // a first job put its picture at the name
    };
    const std::string photo = (folder / "photo.jpg").string();
    const Case cases[] = {
        {"a name holding a slash", Settings("sub/N1", PICTYPE_BMP, 0), (folder / "sub/N1.bmp").string(),
         LoadMessageText(IDS_PICTURE_NAME_REFUSED, {})},
        {"a folder whose parent is missing", (folder / "missing/deeper").string() + "/\tQ1\t0\t0",
         (folder / "missing/deeper/Q1.bmp").string(),
         (folder / "missing/deeper").string() + ": " + std::strerror(ENOENT)},
        {"a folder in a file's place", (folder / "afile").string() + "/\tQ1\t0\t0", (folder / "afile/Q1.bmp").string(),
         (folder / "afile").string() + ": " + std::strerror(ENOTDIR)},
        {"the default folder below a home that is a file", "", home + "/Documents/Glyphmill/00001.bmp",
         home + ": " + std::strerror(ENOTDIR),
         [&] {
             fs::remove_all(home);
             std::ofstream(home) << "a file";
         }},
        {"a file put at the name while the picture was written", Settings("00001", PICTYPE_BMP, 0),
         (folder / "00001.bmp").string(), LoadMessageText(IDS_PICTURE_NAME_TAKEN, {}),
         [&] {
             std::ofstream(photo) << photoBytes;
             SetBeforeOwnFileReplaceHook([&](const std::string& path) {
                 ASSERT_EQ(::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, photo.c_str(), RENAME_EXCHANGE), 0);
             });
         },
         true},
    };
    for (const Case& c : cases) {
        interaction.texts.clear();
        auto job = Document();
        SetPictures(*job, c.settings);
        if (c.printedBefore) {
            ASSERT_TRUE(Print(*job, 1)) << c.what;
        }
        if (c.before)
            c.before();
        EXPECT_FALSE(Print(*job, 1)) << c.what;
        SetBeforeOwnFileReplaceHook(nullptr);
        ASSERT_EQ(interaction.texts.size(), 1U) << c.what;
        EXPECT_NE(interaction.texts[0].find(LoadMessageText(IDS_OUTPUT_FILE_FAILED, {c.file, c.reason})),
                  std::string::npos)
            << c.what << ": " << interaction.texts[0];
    }
    EXPECT_EQ(ReadBytes(folder / "00001.bmp"), std::vector<std::uint8_t>(photoBytes.begin(), photoBytes.end()))
        << "the file put at the name stays";
}

TEST_F(PictureJob, FoldersAreMadeTheDefaultOneWithItsParents)
{
    const test::ScopedHome home(folder.string(), (folder / "config").string());
    auto job = Document();
    SetPictures(*job, "");
    EXPECT_TRUE(Print(*job, 1));
    EXPECT_TRUE(fs::exists(folder / "Documents" / "Glyphmill" / "00001.bmp"))
        << "the documents folder and its subfolder are made";
    SetPictures(*job, (folder / "stored").string() + "\tS1\t0\t0"); // one level, no final '/'
    EXPECT_TRUE(Print(*job, 1));
    EXPECT_TRUE(fs::exists(folder / "stored" / "S1.bmp"));
}

TEST_F(PictureJob, APageBeyondThePictureLibrarysLimitFailsWithNothingWritten)
{
    auto job = Document();
    // 1 m square at 300 dpi: 139 million pixels, more than the library takes,
    // fewer than the raster printer's page may have.
    job->doc.GetLabelFormat().m_sizeLabel = {100000, 100000};
    SetPictures(*job, Settings("00001", PICTYPE_BMP, 1));
    EXPECT_FALSE(Print(*job, 2));
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PRINTER_FAILED}));
    EXPECT_EQ(job->doc.GetLabelFormat().GetProperty(LFPROP_PICTURESETTINGS), Settings("00001", PICTYPE_BMP, 1));
}

// A picture made by another program (GraphicsMagick's gm): `canvas` ("xc:white",
// "gradient:red-blue") at `size` ("640x480"), with gm's `options` before the file.
void MakeForeignPicture(const fs::path& path, const std::string& size, const std::string& canvas,
                        const std::vector<std::string>& options = {})
{
    std::vector<std::string> args{"gm", "convert", "-size", size, canvas};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(path.string());
    ASSERT_TRUE(test::RunProgram(args).has_value()) << "GraphicsMagick's gm makes the user's pictures: " << path;
}

// The comment a picture file carries, as GraphicsMagick reads it (the whole file: a
// PNG's text chunk may follow its pixels, where gm identify stops).
std::string CommentOf(const fs::path& path)
{
    return test::RunProgram({"gm", "convert", path.string(), "-format", "%c", "info:-"}).value_or("(gm failed)");
}

ino_t Inode(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct TypeRow {
    int type;
    const char* extension;
    bool marked; // the type keeps a comment
};
constexpr TypeRow kTypes[] = {
    {PICTYPE_BMP, ".bmp", false}, {PICTYPE_GIF, ".gif", true}, {PICTYPE_PCX, ".pcx", false},
    {PICTYPE_JPG, ".jpg", true},  {PICTYPE_TIF, ".tif", true}, {PICTYPE_PNG, ".png", true},
};

// A received document names the user's photo folder and a photo's name: nothing
// there that this printer did not write is replaced. The job stops at that file,
// which stays byte for byte; the message names it and says why; the job still tells
// where its pictures went and how many.
TEST_F(PictureJob, AFileThisPrinterDidNotWriteIsNeverReplaced)
{
    const std::string reason = LoadMessageText(IDS_PICTURE_NOT_REPLACED, {});
    for (const TypeRow& t : kTypes) {
        SCOPED_TRACE(t.extension);
        const CSize page = Document()->doc.MmToDevicePoint(CSize{5000, 3000}, nullptr);
        const std::string pageSize = std::to_string(page.cx) + "x" + std::to_string(page.cy);
        struct Case {
            const char* what;
            std::function<void(const fs::path&)> make;
        } const cases[] = {
            {"a colour photo", [](const fs::path& p) { MakeForeignPicture(p, "640x480", "plasma:fractal"); }},
            {"a text file", [](const fs::path& p) { std::ofstream(p) << "shopping list\n"; }},
            // Of the page's size but not its depth: a colour picture.
            {"a colour picture of the page's size",
             [&](const fs::path& p) { MakeForeignPicture(p, pageSize, "plasma:fractal"); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const fs::path photo = folder / ("IMG_1236" + std::string(t.extension));
            c.make(photo);
            const std::vector<std::uint8_t> before = ReadBytes(photo);
            interaction.messages.clear();
            interaction.texts.clear();
            progress.told.clear();
            auto job = Document();
            SetPictures(*job, Settings("IMG_1234", t.type, 0));
            EXPECT_FALSE(Print(*job, 3));
            EXPECT_EQ(ReadBytes(photo), before) << "the user's file stays as it was";
            EXPECT_TRUE(fs::exists(folder / ("IMG_1234" + std::string(t.extension))));
            EXPECT_TRUE(fs::exists(folder / ("IMG_1235" + std::string(t.extension))));
            EXPECT_EQ(job->Driver().GetJobResult().outcome, PrintOutcome::failed);
            ASSERT_EQ(interaction.texts.size(), 1U);
            EXPECT_NE(interaction.texts[0].find(LoadMessageText(IDS_OUTPUT_FILE_FAILED, {photo.string(), reason})),
                      std::string::npos)
                << interaction.texts[0];
            EXPECT_EQ(progress.told, (std::vector<std::string>{
                                         LoadMessageText(IDS_PICTURES_WRITTEN, {2, folder.string() + "/"})}));
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
    }
}

// A repeated print replaces its own earlier pictures; after a change of label size
// the pictures of the types that keep the printer's mark are still its own, those of
// the types that keep none are no longer told from someone else's.
TEST_F(PictureJob, ItsOwnPicturesAreReplacedAlsoAfterALabelSizeChangeWhereTheyCarryItsMark)
{
    for (const TypeRow& t : kTypes) {
        SCOPED_TRACE(t.extension);
        const fs::path first = folder / ("00001" + std::string(t.extension));
        auto job = Document();
        SetPictures(*job, Settings("00001", t.type, 0));
        ASSERT_TRUE(Print(*job, 2));
        EXPECT_EQ(CommentOf(first), t.marked ? "Glyphmill BW Picture Printer\n" : "\n") << "the printer's mark";
        const ino_t printed = Inode(first);

        // The same job again: the pictures are replaced (each by a new file).
        progress.told.clear();
        ASSERT_TRUE(Print(*job, 2));
        EXPECT_NE(Inode(first), printed);
        EXPECT_EQ(progress.told,
                  (std::vector<std::string>{LoadMessageText(IDS_PICTURES_WRITTEN, {2, folder.string() + "/"})}));

        // A smaller label.
        interaction.messages.clear();
        job->doc.GetLabelFormat().m_sizeLabel = {4000, 2500};
        const ino_t larger = Inode(first);
        EXPECT_EQ(Print(*job, 1), t.marked);
        EXPECT_EQ(Inode(first) != larger, t.marked);
        EXPECT_EQ(interaction.messages.size(), t.marked ? 0U : 1U);
        fs::remove_all(folder);
        fs::create_directory(folder);
    }
}

// A picture of the job's type at the page's size and depth that another program
// wrote is taken for one of the printer's own where its type keeps no mark.
TEST_F(PictureJob, AnUnmarkedPictureOfThePagesSizeAndDepthIsReplaced)
{
    auto job = Document();
    const CSize page = job->doc.MmToDevicePoint(CSize{5000, 3000}, nullptr);
    const fs::path picture = folder / "00001.bmp";
    MakeForeignPicture(picture, std::to_string(page.cx) + "x" + std::to_string(page.cy), "xc:white",
                       {"-monochrome", "-colors", "2", "-type", "bilevel"});
    const PictureFileFacts made = ReadPictureFileFacts(ReadBytes(picture), "");
    ASSERT_EQ(made.depth, 1) << "gm wrote a two-coloured picture";
    SetPictures(*job, Settings("00001", PICTYPE_BMP, 0));
    EXPECT_TRUE(Print(*job, 1));
    CImage image;
    EXPECT_EQ(DecodedCode128(ReadBack(picture, image)), "P-0001");
}

} // namespace
} // namespace glyph
