// Driver-mode pages on the printer's dot grid. One label of one- and two-dot
// symbols, placed at millimetre positions that are no whole dots, is printed at the
// resolution of a private scheduler's queue, alone and in two columns. Judges:
// poppler renders every PDF page at the printer's resolution and zxing reads every
// symbol, whose dots must equal the symbol's own 1-bpp bitmap; every image of the PDF
// must sit on whole dots at exactly 72/dpi points per dot; and the PDF printed on a
// queue of the stock ZPL label driver of the CUPS samples (pdftoraster,
// rastertolabel) gives ZPL that an outside renderer draws and zxing reads.
#include "PrintingTestSupport.h"
#include "SheetDocumentSupport.h"
#include "ZplRenderJudge.h"
#include "document/FontsEnum.h"
#include "document/LabelFormat.h"
#include "objects/DrawBarcode.h"
#include "objects/LabelNo.h"
#include "objects/ObjectFonts.h"
#include "printing/CupsQueues.h"
#include "printing/DriverModeJob.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrinterDriverRegistry.h"
#include "services/AppOptions.h"
#include "support/BitmapText.h"
#include "support/CupsFixture.h"
#include "support/PdfRender.h"
#include "support/RunProgram.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

namespace glyph {
namespace {

constexpr int kResolutions[] = {203, 300, 600};

// The label, 0.01 mm, and where two columns put it: none of these is a whole
// number of dots at any of the resolutions.
constexpr CSize kLabel{5000, 3600};
constexpr int kLeftMargin = 70;
constexpr int kTopMargin = 110;
constexpr int kColumnGap = 230;

struct SymbolCase {
    const char* what;
    int symbology;
    int dots; // per module
    const char* data;
    ZXing::BarcodeFormat format;
    CPoint at; // top-left on the label, 0.01 mm
};

const SymbolCase kSymbols[] = {
    {"Code 128, one dot", SYM_CODE128, 1, "GRID-0001", ZXing::BarcodeFormat::Code128, {210, 210}},
    {"EAN-13, one dot", SYM_EAN13, 1, "5901234123457", ZXing::BarcodeFormat::EAN13, {2510, 210}},
    {"Code 128, two dots", SYM_CODE128, 2, "GRID-0002", ZXing::BarcodeFormat::Code128, {210, 1030}},
    {"EAN-13, two dots", SYM_EAN13, 2, "4006381333931", ZXing::BarcodeFormat::EAN13, {210, 1870}},
    {"Data Matrix, two dots", SYM_DATAMATRIX, 2, "GRID DM 2", ZXing::BarcodeFormat::DataMatrix, {3110, 1870}},
    {"QR Code, two dots", SYM_QRCODE, 2, "GRID QR 2", ZXing::BarcodeFormat::QRCode, {4010, 1870}},
};
constexpr int kBarHeight = 600;

int Dots(std::int64_t hundredthsMm, int dpi) { return static_cast<int>(std::lround(hundredthsMm * dpi / 2540.0)); }

// ---- the images of a PDF and where its pages place them

std::string Inflate(std::string_view data)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    std::string out;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return out;
}

struct PdfObject {
    std::string dictionary;
    std::string stream; // decoded
};

// The numbered objects of a PDF that cairo wrote (no object streams).
std::map<int, PdfObject> ReadObjects(const std::string& pdf)
{
    std::map<int, PdfObject> objects;
    static const std::regex header(R"((\d+) 0 obj\b)");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), header); it != std::sregex_iterator(); ++it) {
        const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
        const std::size_t end = pdf.find("endobj", start);
        if (end == std::string::npos)
            break;
        const std::string body = pdf.substr(start, end - start);
        PdfObject object;
        const std::size_t streamAt = body.find("stream");
        object.dictionary = body.substr(0, streamAt);
        if (streamAt != std::string::npos) {
            std::size_t data = streamAt + 6;
            if (body.compare(data, 2, "\r\n") == 0)
                data += 2;
            else if (body[data] == '\n')
                data += 1;
            const std::size_t stop = body.rfind("endstream");
            const std::string raw = body.substr(data, stop - data);
            object.stream = object.dictionary.find("/FlateDecode") != std::string::npos ? Inflate(raw) : raw;
        }
        objects[std::stoi((*it)[1])] = std::move(object);
    }
    return objects;
}

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Matrix Then(const Matrix& m) const // this, then m
    {
        return {a * m.a + b * m.c,       a * m.b + b * m.d,       c * m.a + d * m.c,
                c * m.b + d * m.d,       e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }
};

struct PlacedImage {
    int width = 0;
    int height = 0;
    Matrix ctm; // maps the unit square onto the page, in points from the bottom left
};

// The object number a name of a resource dictionary refers to.
int Resource(const std::string& dictionary, const std::string& name)
{
    const std::regex entry("/" + name + R"(\s+(\d+) 0 R)");
    std::smatch m;
    return std::regex_search(dictionary, m, entry) ? std::stoi(m[1]) : -1;
}

// Runs a content stream's q, Q, cm and Do, following form XObjects.
void CollectImages(const std::map<int, PdfObject>& objects, const std::string& content, const std::string& resources,
                   Matrix ctm, std::vector<PlacedImage>& out, int depth = 0)
{
    std::vector<Matrix> saved;
    std::vector<std::string> operands;
    std::istringstream in(content);
    std::string token;
    while (in >> token) {
        if (token == "q") {
            saved.push_back(ctm);
        } else if (token == "Q") {
            if (!saved.empty()) {
                ctm = saved.back();
                saved.pop_back();
            }
        } else if (token == "cm" && operands.size() >= 6) {
            const auto n = [&](std::size_t i) { return std::stod(operands[operands.size() - 6 + i]); };
            ctm = Matrix{n(0), n(1), n(2), n(3), n(4), n(5)}.Then(ctm);
        } else if (token == "Do" && !operands.empty() && operands.back().starts_with("/")) {
            const int number = Resource(resources, operands.back().substr(1));
            const auto found = objects.find(number);
            if (found != objects.end()) {
                const std::string& dict = found->second.dictionary;
                std::smatch m;
                if (dict.find("/Subtype /Image") != std::string::npos) {
                    PlacedImage image;
                    if (std::regex_search(dict, m, std::regex(R"(/Width\s+(\d+))")))
                        image.width = std::stoi(m[1]);
                    if (std::regex_search(dict, m, std::regex(R"(/Height\s+(\d+))")))
                        image.height = std::stoi(m[1]);
                    image.ctm = ctm;
                    out.push_back(image);
                } else if (dict.find("/Subtype /Form") != std::string::npos && depth < 8) {
                    Matrix form = ctm;
                    if (std::regex_search(dict, m, std::regex(R"(/Matrix\s*\[\s*([-\d.\s]+)\])"))) {
                        std::istringstream values(m[1].str());
                        Matrix own;
                        values >> own.a >> own.b >> own.c >> own.d >> own.e >> own.f;
                        form = own.Then(ctm);
                    }
                    CollectImages(objects, found->second.stream, dict + resources, form, out, depth + 1);
                }
            }
        }
        if (token.size() == 1 && std::isalpha(static_cast<unsigned char>(token[0])) && token != "q")
            operands.clear();
        else if (token == "cm" || token == "Do")
            operands.clear();
        else
            operands.push_back(token);
    }
}

// The images of every page, each with the page's resources in reach.
std::vector<PlacedImage> PlacedImages(const std::string& pdf)
{
    const std::map<int, PdfObject> objects = ReadObjects(pdf);
    std::vector<PlacedImage> out;
    for (const auto& [number, object] : objects) {
        if (!std::regex_search(object.dictionary, std::regex(R"(/Type\s*/Page\b)")))
            continue;
        std::smatch m;
        std::string resources = object.dictionary;
        if (std::regex_search(object.dictionary, m, std::regex(R"(/Resources\s+(\d+) 0 R)")))
            resources += objects.at(std::stoi(m[1])).dictionary;
        if (std::regex_search(object.dictionary, m, std::regex(R"(/Contents\s+(\d+) 0 R)")))
            CollectImages(objects, objects.at(std::stoi(m[1])).stream, resources, {}, out);
    }
    return out;
}

// ---- the test

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The ink of one symbol's area of a page as its own bitmap.
CMonoBitmap Ink(const CMonoBitmap& page, const CRect& area, CRect* where = nullptr)
{
    const CMonoBitmap cut = test::CutOut(page, area.left, area.top, area.Width(), area.Height());
    CRect ink = test::InkBounds(cut);
    if (where) {
        *where = ink;
        where->OffsetRect(area.left, area.top);
    }
    return ink.IsRectEmpty() ? CMonoBitmap() : test::CutOut(cut, ink.left, ink.top, ink.Width(), ink.Height());
}

class DriverModeGrid : public ::testing::Test {
protected:
    DriverModeGrid() : services(progress, interaction)
    {
        signal(SIGPIPE, SIG_IGN);
        RegisterCatalogFontService();
        InstallPrinterDrivers();
        AppOptions() = CAppOptions{};
    }
    ~DriverModeGrid() override
    {
        SetApplicationPrinters(nullptr);
        SetObjectFontService(nullptr);
        AppOptions() = CAppOptions{};
    }
    void SetUp() override
    {
        // PDF pages become raster through poppler (pdftoraster), whatever else is installed.
        std::ofstream(cups.Folder() / "poppler.convs")
            << "application/vnd.cups-pdf application/vnd.cups-raster 10 pdftoraster\n";
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        // Queues of the stock ZPL label driver, each at one resolution.
        for (const int dpi : kResolutions) {
            const std::string name = "zebra" + std::to_string(dpi);
            const auto added =
                test::RunProgram({"lpadmin", "-h", cups.Server(), "-p", name, "-E", "-v", zpl.DeviceUri(), "-m",
                                  "drv:///sample.drv/zebra.ppd", "-o", "Resolution=" + std::to_string(dpi) + "dpi"});
            ASSERT_TRUE(added) << "lpadmin for " << name << "\n" << cups.ErrorLog();
        }
        printers.AddQueues(ReadCupsQueues());
        SetApplicationPrinters(&printers);
    }

    // A document of the label laid out at `labelDpi`, `columns` across, on the queue
    // at `dpi`.
    void MakeDocument(CGMDoc& doc, int dpi, int labelDpi, int columns)
    {
        test::MakeSheetDocument(doc, labelDpi, "zebra" + std::to_string(dpi));
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_nPaperId = DMPAPER_USER;
        f.m_nOrientation = 1;
        f.m_sizeLabel = kLabel;
        f.m_nColumns = columns;
        f.m_nRows = 1;
        f.m_nColumnGap = kColumnGap;
        f.m_rectMargins = CRect(kLeftMargin, kTopMargin, 0, 0);
        f.m_ptOffset = {};
        f.m_sizePage = {kLeftMargin + columns * kLabel.cx + (columns - 1) * kColumnGap, kTopMargin + kLabel.cy};
        f.m_nQuantity = 2;
        f.m_nSets = 1;
        for (const SymbolCase& s : kSymbols) {
            auto* barcode = static_cast<CDrawBarcode*>(
                doc.AddObject(std::make_unique<CDrawBarcode>(CRect(s.at, CSize{100, kBarHeight}))));
            barcode->m_nSymbology = s.symbology;
            barcode->m_nTextPosition = BCTEXT_NONE;
            barcode->m_nPrintForm = PRINTFORM_WHOLE;
            barcode->m_nHeight = kBarHeight;
            barcode->m_nModuleWidth = MulDiv(s.dots, kModuleUnitsPerInch, labelDpi);
            CVariable* value = doc.AddVariable(std::make_unique<CVariable>(VARKIND_CONSTANT));
            value->m_strValue = s.data;
            barcode->AddVariable(value);
            barcode->OnPrinterChanged(&doc);
        }
        doc.CreatePrinterDriver();
    }

    test::RecordingProgress progress;
    test::RecordingInteraction interaction;
    test::ScopedPrintServices services;
    test::CupsScheduler cups;
    test::RawJobListener zpl;
    CPrinterEnum printers;
};

TEST_F(DriverModeGrid, EverySymbolLandsOnWholePrinterDotsAndScans)
{
    struct Case {
        int dpi;
        int columns;
        int labelDpi;
    };
    std::vector<Case> cases;
    for (const int dpi : kResolutions)
        for (const int columns : {1, 2})
            cases.push_back({dpi, columns, dpi});
    // A label laid out for 203 dpi printed on the 300 dpi queue: its symbols are made
    // in the queue's dots, whole dots per module.
    cases.push_back({300, 1, 203});

    for (const Case& c : cases) {
        const std::string why = std::to_string(c.dpi) + " dpi, " + std::to_string(c.columns) + " column(s), label at " +
                                std::to_string(c.labelDpi) + " dpi";
        SCOPED_TRACE(why);
        CGMDoc doc;
        MakeDocument(doc, c.dpi, c.labelDpi, c.columns);
        CPrnProcessor& driver = *doc.GetPrinterDriver();
        ASSERT_TRUE(driver.BeginPrint(true));
        const std::string path = (cups.Folder() / ("grid" + std::to_string(c.dpi) + ".pdf")).string();
        bool cancelled = false;
        ASSERT_TRUE(WriteDriverModePdf(doc, driver, path, cancelled));
        const std::string pdf = ReadFile(path);
        const CLabelFormat& f = doc.GetLabelFormat();
        const int pages = c.columns == 1 ? 2 : 1;
        ASSERT_EQ(test::ReadPdfInfo(path).value_or(test::PdfInfo{}).pages, pages);

        // Every image covers whole dots from the page's top-left corner (where
        // rasterisers start), one dot per image pixel: its edges lie on the dots'
        // boundaries or a hair inside them.
        const double dot = 72.0 / c.dpi;
        const double pageHeight = f.m_sizePage.cy * 72.0 / 2540;
        const std::vector<PlacedImage> images = PlacedImages(pdf);
        EXPECT_EQ(images.size(), std::size(kSymbols) * 2) << "one image per symbol and label";
        for (const PlacedImage& image : images) {
            const Matrix& m = image.ctm;
            EXPECT_EQ(m.b, 0);
            EXPECT_EQ(m.c, 0);
            const double left = std::min(m.e, m.e + m.a) / dot;
            const double right = std::max(m.e, m.e + m.a) / dot;
            const double top = (pageHeight - std::max(m.f, m.f + m.d)) / dot;
            const double bottom = (pageHeight - std::min(m.f, m.f + m.d)) / dot;
            for (const auto& [low, high, pixels] :
                 {std::tuple{left, right, image.width}, std::tuple{top, bottom, image.height}}) {
                EXPECT_NEAR(low, std::round(low) + 0.025, 0.025) << low << " dots";
                EXPECT_NEAR(high, std::round(high) - 0.025, 0.025) << high << " dots";
                EXPECT_EQ(std::lround(high) - std::lround(low), pixels) << "one dot per pixel";
            }
        }

        // The pages at the printer's resolution: every symbol reads, dot for dot as its bitmap.
        std::vector<CMonoBitmap> rendered;
        for (int page = 1; page <= pages; ++page)
            rendered.push_back(test::RenderPdfPage(path, page, c.dpi));
        // The ZPL the label driver makes of the same job, drawn by the outside renderer.
        int jobId = 0;
        const PrintJobResult result = PrintDriverModeJob(doc, driver, &jobId);
        ASSERT_EQ(result.outcome, PrintOutcome::done) << cups.ErrorLog();
        const std::string stream = zpl.WaitForJob(std::chrono::seconds(60)).value_or("");
        ASSERT_FALSE(stream.empty()) << cups.ErrorLog();
        // The renderer centres the print width on a label of whole dots per mm: a label
        // as wide as that width keeps the dots where the driver put them.
        std::smatch printWidth;
        ASSERT_TRUE(std::regex_search(stream, printWidth, std::regex(R"(\^PW(\d+))")));
        const double dotsPerMm = std::round(c.dpi / 25.4);
        const test::ZplRendering drawn =
            test::RenderZpl(stream, std::stoi(printWidth[1]) / dotsPerMm, f.m_sizePage.cy / 100.0, c.dpi, false);
        ASSERT_TRUE(drawn.ok) << drawn.error;
        ASSERT_EQ(drawn.labels.size(), static_cast<std::size_t>(pages)) << "one printed label per page";
        driver.EndPrint();

        CLabelNo label;
        for (int index = 0; index < 2; ++index) {
            const int page = c.columns == 1 ? index : 0;
            const CPoint origin{Dots(kLeftMargin + (index % c.columns) * (kLabel.cx + kColumnGap), c.dpi),
                                Dots(kTopMargin, c.dpi)};
            int n = 0;
            for (CDrawObj* object : doc.GetObjectList()) {
                auto& barcode = static_cast<CDrawBarcode&>(*object);
                const SymbolCase& s = kSymbols[n++];
                SCOPED_TRACE(std::string(s.what) + ", label " + std::to_string(index));
                CRect area(Dots(barcode.m_rect.left, c.dpi), Dots(barcode.m_rect.top, c.dpi),
                           Dots(barcode.m_rect.right, c.dpi), Dots(barcode.m_rect.bottom, c.dpi));
                area.OffsetRect(origin);
                area.InflateRect(3, 3);
                const test::ZXingOptions options{.formats = s.format};
                using Judged = std::pair<const char*, const CMonoBitmap*>;
                for (const auto& [judge, picture] :
                     {Judged{"poppler", &rendered[page]}, Judged{"ZPL", &drawn.labels[page]}}) {
                    const test::ZXingResult read =
                        test::DecodeWithZXing(test::CutOut(*picture, area.left, area.top, area.Width(), area.Height()),
                                              options);
                    EXPECT_TRUE(read.valid) << judge;
                    EXPECT_EQ(read.text, s.data) << judge;
                }
                if (c.labelDpi != c.dpi)
                    continue; // the symbol's own bitmap is in label dots
                label.m_nIndex = index;
                const CMonoBitmap own = barcode.CreateMonoBitmap(&label);
                EXPECT_EQ(test::BitmapToText(Ink(rendered[page], area)),
                          test::BitmapToText(Ink(own, CRect(0, 0, own.Width(), own.Height()))))
                    << "the page's dots are the symbol's own bitmap";
            }
        }
    }
}

} // namespace
} // namespace glyph
