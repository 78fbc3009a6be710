#include "printing/CatalogPrinter.h"

#include "services/Resources.h"
#include "printing/LanguageDetect.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>

namespace glyph {

namespace {

// Printers that exist only inside the program.
constexpr std::array<BUILTINPRINTER, 1> kBuiltInPrinters{{
    {101, PL_PICTURE_FILES, "Glyphmill BW Picture Printer", 300, {"", "", "", "", ""},
     "20,10,2970,4200", "1000,700", "", "", BUILTIN_PICTURES},
}};

// Papers without an id of their own are numbered from here, in the queue's order.
constexpr int kFirstOtherPaperId = DMPAPER_USER + 1;

// The paper that a printer taking custom sizes lists, 1 m square (0.1 mm).
constexpr int kUserPaperSide = 10000;
constexpr const char* kUserPaperName = "User Define";

// The resolution when neither the queue nor its driver name tells one.
constexpr int kDefaultDpi = 203;

// The stand-in entry when no printer is installed.
constexpr const char* kPlaceholderName = "Not Installed";
constexpr int kPlaceholderDpi = 600;

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool IsRangeKeyword(std::string_view keyword, bool& isMax)
{
    isMax = StartsWith(keyword, "custom_max_") || StartsWith(keyword, "roll_max_");
    return isMax || StartsWith(keyword, "custom_min_") || StartsWith(keyword, "roll_min_");
}

int ToTenthMm(int hundredths) { return (hundredths + 5) / 10; }

// The paper id that the queue's settings block gives the media, so that a
// document's paper and its printer settings agree; DMPAPER_USER when the size has
// no id of its own.
int StandardPaperId(const std::string& keyword)
{
    const CDevMode devMode = MakeDevModeFromOptions({}, {{"media", keyword}});
    return devMode.GetShort(CDevMode::offPaperSize);
}

// The papers of the media keywords, each shown name once; ranges are left out.
std::vector<CGMPaper> PapersFromMedia(const std::vector<std::string>& media)
{
    std::vector<CGMPaper> papers;
    int nextOtherId = kFirstOtherPaperId;
    for (const auto& keyword : media) {
        bool isMax = false;
        if (IsRangeKeyword(keyword, isMax))
            continue;
        // Copied at once: libcups answers some keywords from a buffer that its next call reuses.
        const pwg_media_t* pwg = pwgMediaForPWG(keyword.c_str());
        if (!pwg || pwg->width <= 0 || pwg->length <= 0)
            continue;
        std::string name = pwg->ppd && *pwg->ppd ? pwg->ppd : keyword;
        const CSize size{ToTenthMm(pwg->width), ToTenthMm(pwg->length)};
        const bool known = std::any_of(papers.begin(), papers.end(),
                                       [&](const CGMPaper& p) { return p.GetName() == name; });
        if (known)
            continue;
        int id = StandardPaperId(keyword);
        if (id <= 0 || id == DMPAPER_USER)
            id = nextOtherId++;
        papers.emplace_back(std::move(name), size.cx, size.cy, id);
    }
    return papers;
}

// Comma-separated integers; missing items are 0.
template <std::size_t N>
std::array<int, N> ParseInts(const char* text)
{
    std::array<int, N> values{};
    std::string_view rest = text ? text : "";
    for (auto& value : values) {
        const auto comma = rest.find(',');
        value = std::atoi(std::string(rest.substr(0, comma)).c_str());
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return values;
}

} // namespace

std::span<const BUILTINPRINTER> BuiltInPrinters() { return kBuiltInPrinters; }

std::string CGMPaper::GetName() const
{
    if (m_id == DMPAPER_USER) {
        std::string text = LoadResourceString(IDS_USER_PAPER);
        if (!text.empty())
            return text;
    }
    return m_name;
}

void CGMPrn::LoadFromQueue(const CupsQueueInfo& queue)
{
    m_name = queue.name;
    m_description = queue.info;
    m_port = queue.deviceUri;
    m_media = queue.media;
    m_devMode = queue.devMode;
    m_isQueue = true;
    m_outputMode = PRNOUTPUT_SYSTEM;
    m_rawQueue = IsRawMakeAndModel(queue.makeAndModel);
    m_driverName = QueueDriverName(queue);

    m_dpiX = queue.dpiX;
    if (m_dpiX < 1)
        m_dpiX = DpiFromDriverName(m_driverName);
    if (m_dpiX < 1)
        m_dpiX = kDefaultDpi;
    // The label is laid out on a square grid of the x resolution.
    m_dpiY = m_dpiX;

    SetPaperLimits();
    DetectLanguage();
    if (m_language == PL_FARSUN)
        m_language = PL_PPLB;
    // Its name says a printer language, but its printer takes no raw data (a
    // driverless queue of a label printer that takes only raster pages, say): the
    // queue prints through the system driver.
    if (queue.printerRefusesRawData)
        m_language = PL_WINDOWS;
}

void CGMPrn::SetPaperLimits()
{
    m_customRange = false;
    bool haveMin = false;
    bool haveMax = false;
    for (const auto& keyword : m_media) {
        bool isMax = false;
        if (!IsRangeKeyword(keyword, isMax))
            continue;
        const pwg_media_t* pwg = pwgMediaForPWG(keyword.c_str());
        if (!pwg)
            continue;
        const CSize size{ToTenthMm(pwg->width), ToTenthMm(pwg->length)};
        (isMax ? m_maxPaper : m_minPaper) = size;
        (isMax ? haveMax : haveMin) = true;
    }
    m_customRange = haveMin && haveMax;
    if (m_customRange)
        return;

    const auto papers = PapersFromMedia(m_media);
    if (papers.empty()) {
        m_minPaper = {};
        m_maxPaper = m_rawQueue ? CSize{kUserPaperSide, kUserPaperSide} : CSize{};
        return;
    }
    m_minPaper = m_maxPaper = papers.front().GetSize();
    for (const auto& paper : papers) {
        const CSize size = paper.GetSize();
        m_minPaper = {std::min(m_minPaper.cx, size.cx), std::min(m_minPaper.cy, size.cy)};
        m_maxPaper = {std::max(m_maxPaper.cx, size.cx), std::max(m_maxPaper.cy, size.cy)};
    }
}

void CGMPrn::LoadBuiltIn(const BUILTINPRINTER& row)
{
    m_id = row.id;
    m_name = row.name;
    m_brand = row.brand;
    m_builtIn = &row;
    if (row.kind == PL_IMAGE) {
        m_language = PL_WINDOWS;
        m_driverModeLanguage = PL_IMAGE;
    } else {
        m_language = row.kind;
    }
    m_dpiX = m_dpiY = row.dpi;
    m_outputMode = (row.flags & BUILTIN_PICTURES) ? PRNOUTPUT_PICTURES : PRNOUTPUT_PORT;
    const auto limits = ParseInts<4>(row.paperLimits);
    m_minPaper = {limits[0], limits[1]};
    m_maxPaper = {limits[2], limits[3]};
    const auto user = ParseInts<2>(row.userPaper);
    m_papers = {CGMPaper(kUserPaperName, user[0], user[1], DMPAPER_USER)};
    m_userPaper = true;
}

void CGMPrn::LoadPlaceholder()
{
    m_name = kPlaceholderName;
    m_dpiX = m_dpiY = kPlaceholderDpi;
    m_papers = {CGMPaper("A4", 2100, 2970, DMPAPER_A4)};
}

void CGMPrn::DetectLanguage()
{
    const DetectedLanguage detected = glyph::DetectLanguage(m_driverName);
    m_language = detected.language;
    m_brand = detected.brand;
    m_makerGroup = detected.makerGroup;
    m_modelNumber = detected.modelNumber;
    m_speed = {detected.speedLow, detected.speedHigh, 0};
    m_printMethodKind = detected.printMethodKind;
}

bool CGMPrn::LoadPapers()
{
    // Built-in printers and the placeholder keep the papers they were made with.
    if (!m_isQueue)
        return true;
    m_papers = PapersFromMedia(m_media);
    m_userPaper = false;
    if (SupportsCustomSize()) {
        m_papers.emplace_back(kUserPaperName, kUserPaperSide, kUserPaperSide, DMPAPER_USER);
        m_userPaper = true;
    }
    return true;
}

bool CGMPrn::SupportsCustomSize() const { return m_isQueue && (m_customRange || m_rawQueue); }

const CGMPaper* CGMPrn::GetPaper(int index) const
{
    if (index < 0 || index >= GetPaperCount())
        return nullptr;
    return &m_papers[static_cast<std::size_t>(index)];
}

const CGMPaper* CGMPrn::FindPaper(std::string_view name) const
{
    for (const auto& paper : m_papers)
        if (paper.GetName() == name)
            return &paper;
    return nullptr;
}

std::string CGMPrn::GetPaperName(int paperId) const
{
    for (const auto& paper : m_papers)
        if (paper.GetId() == paperId)
            return paper.GetName();
    return {};
}

} // namespace glyph
