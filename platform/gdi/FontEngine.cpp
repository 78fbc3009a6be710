#include "platform/gdi/FontEngine.h"

#include "platform/BoundedCache.h"
#include "platform/Paths.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <strings.h>
#include <tuple>

namespace glyph {

namespace {

constexpr int kMaxFontUnits = 16384;
// Metrics are read once at this size (device units) and scaled: without
// hinting, pango's metrics are linear in the size.
constexpr double kReferenceSize = 1000.0;
constexpr const char* kDefaultFace = "Arial";
constexpr int kDefaultCellHeight = 16;
// Characters advance by their own widths, as on a GDI device: no kerning and no
// ligatures, so that a text's extent is the sum of its characters' widths.
constexpr const char* kFontFeatures = "kern=0,liga=0,clig=0";
// cairo 1.16 embeds these faces in PDF files wrongly; their glyphs go in as outlines.
constexpr const char* kOutlineFamiliesInPdf[] = {"OCR B"};
constexpr std::size_t kFontCacheLimit = 512;
// Shaped texts kept for reuse (the cache keeps those in use as new ones pass).
constexpr std::size_t kShapedTextCacheLimit = 4096;
// Features that our shaping never applies to the texts measured from their
// characters: the ones kFontFeatures turns off, optional ones that no shaper
// applies by itself (as are the stylistic sets "ss01".."ss20" and character
// variants "cv01".."cv99"), the vertical ones (our text runs horizontally) and the
// fraction forms (applied only around U+2044, which is no ASCII character). Any
// other feature of a face may apply to any text.
constexpr std::string_view kFeaturesNeverApplied[] = {
    "kern", "liga", "clig", "dlig", "hlig", "aalt", "salt", "case", "smcp", "c2sc", "pcap", "c2pc", "unic",
    "titl", "onum", "lnum", "pnum", "tnum", "subs", "sups", "sinf", "ordn", "zero", "swsh", "cswh", "hist",
    "ornm", "nalt", "fwid", "hwid", "pwid", "qwid", "twid", "halt", "palt", "frac", "numr", "dnom", "vert",
    "vrt2", "vhal", "vpal", "vkrn", "valt",
};
// GPOS lookup types that only attach marks (mark to base, to ligature, to mark):
// they move a mark glyph from its base and change no glyph's advance.
constexpr int kMarkAttachmentLookups[] = {4, 5, 6};
constexpr int kGposExtensionLookup = 9;
// A character's width alone not yet known, or not the width it takes in every text.
constexpr int kWidthUnknown = INT_MIN;
constexpr int kNotAlone = -1;

// The average character width of a face: the advances of the lowercase letters
// and the space weighted by their frequency in English text (per thousand), the
// definition that GDI's average character width of classic fonts follows.
struct CharWeight {
    char ch;
    int weight;
};
constexpr CharWeight kAverageWidthWeights[] = {
    {'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20}, {'g', 14},
    {'h', 42}, {'i', 63}, {'j', 3},  {'k', 6},  {'l', 35},  {'m', 20}, {'n', 56},
    {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49}, {'s', 56},  {'t', 71}, {'u', 31},
    {'v', 10}, {'w', 18}, {'x', 3},  {'y', 18}, {'z', 2},   {' ', 166},
};

struct GObjectDeleter {
    void operator()(void* p) const { g_object_unref(p); }
};
template <class T> using GPtr = std::unique_ptr<T, GObjectDeleter>;

struct DescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using DescriptionPtr = std::unique_ptr<PangoFontDescription, DescriptionDeleter>;

struct MetricsDeleter {
    void operator()(PangoFontMetrics* m) const { pango_font_metrics_unref(m); }
};
using MetricsPtr = std::unique_ptr<PangoFontMetrics, MetricsDeleter>;

struct AttrListDeleter {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListDeleter>;

void LoadProgramFontConfig()
{
    static const bool loaded = [] {
        const std::string path = GetDataFolder() + "/fontconfig/glyphmill.conf";
        FcConfig* config = FcConfigGetCurrent();
        return config && FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcFalse);
    }();
    (void)loaded;
}

// One context serves measuring and drawing: metrics are unhinted and glyph
// positions unrounded, so that sizes scale linearly and do not depend on the target.
PangoContext* Context()
{
    static GPtr<PangoContext> context = [] {
        LoadProgramFontConfig();
        PangoFontMap* map = pango_cairo_font_map_new();
        GPtr<PangoContext> ctx(pango_font_map_create_context(map));
        g_object_unref(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(ctx.get(), options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(ctx.get(), FALSE);
        // Han characters take the Simplified Chinese forms.
        pango_context_set_language(ctx.get(), pango_language_from_string("zh-cn"));
        pango_context_set_base_dir(ctx.get(), PANGO_DIRECTION_LTR);
        return ctx;
    }();
    return context.get();
}

DescriptionPtr BaseDescription(const LOGFONT& lf)
{
    DescriptionPtr desc(pango_font_description_new());
    pango_font_description_set_family(desc.get(), lf.lfFaceName.empty() ? kDefaultFace : lf.lfFaceName.c_str());
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(desc.get(), static_cast<PangoWeight>(weight));
    pango_font_description_set_style(desc.get(), lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

void SetAbsoluteSize(PangoFontDescription* desc, double size)
{
    pango_font_description_set_absolute_size(desc, std::max(1.0, size * PANGO_SCALE));
}

std::string MakeValidUtf8(std::string_view text)
{
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

// A one-line layout of the text in the description, with the character index of
// every byte. ShapedWidth shapes a text as this layout does without making it: a
// setting changed here changes there too.
GPtr<PangoLayout> ShapeLayout(const PangoFontDescription* desc, const std::string& text,
                              std::vector<int>& charOfByte, int& charCount)
{
    GPtr<PangoLayout> layout(pango_layout_new(Context()));
    pango_layout_set_font_description(layout.get(), desc);
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new(kFontFeatures));
    pango_layout_set_attributes(layout.get(), attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));

    charOfByte.assign(text.size() + 1, 0);
    charCount = 0;
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
        const char* next = g_utf8_next_char(p);
        for (const char* q = p; q < next; ++q)
            charOfByte[static_cast<std::size_t>(q - text.c_str())] = charCount;
        ++charCount;
    }
    charOfByte[text.size()] = charCount;
    return layout;
}

// Calls f(run, glyph index, character index) for every glyph of the layout.
template <class F> void ForEachGlyph(PangoLayout* layout, const std::vector<int>& charOfByte, F&& f)
{
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        const auto* line = static_cast<PangoLayoutLine*>(l->data);
        for (GSList* r = line->runs; r; r = r->next) {
            const auto* run = static_cast<PangoGlyphItem*>(r->data);
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const std::size_t byte = static_cast<std::size_t>(run->item->offset + run->glyphs->log_clusters[i]);
                f(run, i, charOfByte[std::min(byte, charOfByte.size() - 1)]);
            }
        }
    }
}

// A natural advance in pango units as whole device units at the font's scale.
int DeviceAdvance(double natural, double scale) { return static_cast<int>(std::lround(natural / PANGO_SCALE * scale)); }

// Natural advance of each character in pango units.
std::vector<double> NaturalAdvances(PangoLayout* layout, const std::vector<int>& charOfByte, int charCount)
{
    std::vector<double> advances(static_cast<std::size_t>(charCount), 0.0);
    ForEachGlyph(layout, charOfByte, [&](const PangoGlyphItem* run, int i, int ci) {
        if (ci < charCount)
            advances[static_cast<std::size_t>(ci)] += run->glyphs->glyphs[i].geometry.width;
    });
    return advances;
}

// A glyph pango could not find for a character that shows ink: control and format
// characters (line breaks, tabs, marks of direction) show nothing.
bool IsMissingCharacter(PangoGlyph glyph)
{
    if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 || glyph == PANGO_GLYPH_EMPTY)
        return false;
    switch (g_unichar_type(glyph & ~PANGO_GLYPH_UNKNOWN_FLAG)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
    case G_UNICODE_SPACE_SEPARATOR: return false;
    default: return true;
    }
}

bool IsOutlineFamily(PangoFont* font)
{
    DescriptionPtr desc(pango_font_describe(font));
    const char* family = pango_font_description_get_family(desc.get());
    if (!family)
        return false;
    for (const char* name : kOutlineFamiliesInPdf)
        if (strcasecmp(family, name) == 0)
            return true;
    return false;
}

} // namespace

struct RealizedFont {
    DescriptionPtr desc;
    double scale = 1.0;
    TEXTMETRIC tm;
    double underlineTop = 0;
    double underlineThickness = 1;
    double strikeTop = 0;
    double strikeThickness = 1;
    // The width of each ASCII character shaped alone, when it takes that width in
    // every text (see TextWidth); filled as characters are asked for.
    mutable std::array<int, 128> aloneWidth = MakeUnknownWidths();
    // The attributes a measuring layout itemizes the text with (its font
    // description); made when the font first measures a text (see ShapedWidth).
    mutable AttrListPtr itemizeAttributes;

    static std::array<int, 128> MakeUnknownWidths()
    {
        std::array<int, 128> widths;
        widths.fill(kWidthUnknown);
        return widths;
    }
};

namespace {

std::shared_ptr<RealizedFont> Realize(const LOGFONT& lf)
{
    auto font = std::make_shared<RealizedFont>();
    font->desc = BaseDescription(lf);
    SetAbsoluteSize(font->desc.get(), kReferenceSize);

    GPtr<PangoFont> primary(pango_context_load_font(Context(), font->desc.get()));
    double ascent = 0.8 * kReferenceSize, descent = 0.2 * kReferenceSize;
    double ulPos = -0.1 * kReferenceSize, ulThick = 0.05 * kReferenceSize;
    double stPos = 0.3 * kReferenceSize, stThick = 0.05 * kReferenceSize;
    if (primary) {
        MetricsPtr metrics(pango_font_get_metrics(primary.get(), nullptr));
        ascent = pango_font_metrics_get_ascent(metrics.get()) / double(PANGO_SCALE);
        descent = pango_font_metrics_get_descent(metrics.get()) / double(PANGO_SCALE);
        ulPos = pango_font_metrics_get_underline_position(metrics.get()) / double(PANGO_SCALE);
        ulThick = pango_font_metrics_get_underline_thickness(metrics.get()) / double(PANGO_SCALE);
        stPos = pango_font_metrics_get_strikethrough_position(metrics.get()) / double(PANGO_SCALE);
        stThick = pango_font_metrics_get_strikethrough_thickness(metrics.get()) / double(PANGO_SCALE);
    }
    const double cell = std::max(ascent + descent, 1.0);

    // Negative heights ask for the character height, positive ones for the cell.
    const int requested = lf.lfHeight == 0 ? kDefaultCellHeight : lf.lfHeight;
    const double em = requested < 0 ? -requested : requested * kReferenceSize / cell;
    const double k = em / kReferenceSize;

    TEXTMETRIC& tm = font->tm;
    tm.tmAscent = static_cast<int>(std::lround(ascent * k));
    tm.tmDescent = requested > 0 ? requested - tm.tmAscent : static_cast<int>(std::lround(descent * k));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int>(std::lround(em)));
    tm.tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;

    std::string sample;
    for (const CharWeight& w : kAverageWidthWeights)
        sample += w.ch;
    std::vector<int> charOfByte;
    int count = 0;
    GPtr<PangoLayout> layout = ShapeLayout(font->desc.get(), sample, charOfByte, count);
    const std::vector<double> widths = NaturalAdvances(layout.get(), charOfByte, count);
    double weighted = 0;
    for (std::size_t i = 0; i < widths.size() && i < std::size(kAverageWidthWeights); ++i)
        weighted += widths[i] / PANGO_SCALE * kAverageWidthWeights[i].weight;
    const int naturalAverage = std::max(1, static_cast<int>(std::lround(weighted / 1000.0 * k)));
    const int requestedWidth = std::abs(lf.lfWidth);
    font->scale = requestedWidth == 0 ? 1.0 : double(requestedWidth) / naturalAverage;
    tm.tmAveCharWidth = requestedWidth == 0 ? naturalAverage : requestedWidth;

    // Pango gives decoration positions above the baseline; keep them below it.
    font->underlineTop = -ulPos * k;
    font->underlineThickness = std::max(1.0, ulThick * k);
    font->strikeTop = -stPos * k;
    font->strikeThickness = std::max(1.0, stThick * k);

    SetAbsoluteSize(font->desc.get(), em);
    return font;
}

} // namespace

bool CFont::CreateFontIndirect(const LOGFONT& lf)
{
    if (std::abs(static_cast<long long>(lf.lfHeight)) > kMaxFontUnits
        || std::abs(static_cast<long long>(lf.lfWidth)) > kMaxFontUnits) {
        DeleteObject();
        return false;
    }
    m_lf = lf;
    m_created = true;
    return true;
}

CFont CFont::GetStockFont(int id)
{
    LOGFONT lf;
    lf.lfWeight = FW_NORMAL;
    if (id == SYSTEM_FONT)
        lf.lfHeight = kDefaultCellHeight;
    else if (id == DEFAULT_GUI_FONT)
        lf.lfHeight = -12;
    else
        return CFont();
    CFont font;
    font.CreateFontIndirect(lf);
    return font;
}

std::shared_ptr<const RealizedFont> RealizeFont(const LOGFONT& lf)
{
    using Key = std::tuple<std::string, int, int, int, bool, bool, bool>;
    static std::map<Key, std::shared_ptr<const RealizedFont>> cache;
    // The escapement is applied when drawing, so it is not part of the key.
    const Key key{lf.lfFaceName, lf.lfHeight, std::abs(lf.lfWidth), lf.lfWeight, lf.lfItalic != 0,
                  lf.lfUnderline != 0, lf.lfStrikeOut != 0};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() >= kFontCacheLimit)
        cache.clear();
    LOGFONT request = lf;
    request.lfHeight = std::clamp(lf.lfHeight, -kMaxFontUnits, kMaxFontUnits);
    request.lfWidth = std::clamp(lf.lfWidth, -kMaxFontUnits, kMaxFontUnits);
    std::shared_ptr<const RealizedFont> font = Realize(request);
    cache.emplace(key, font);
    return font;
}

TEXTMETRIC GetRealizedMetrics(const RealizedFont& font) { return font.tm; }

double GetRealizedScale(const RealizedFont& font) { return font.scale; }

void GetDecorationBars(const RealizedFont& font, double& underlineTop, double& underlineThickness,
                       double& strikeTop, double& strikeThickness)
{
    underlineTop = font.underlineTop;
    underlineThickness = font.underlineThickness;
    strikeTop = font.strikeTop;
    strikeThickness = font.strikeThickness;
}

struct ShapedText::Impl {
    std::string text;
    std::vector<int> charOfByte;
    GPtr<PangoLayout> layout;
    double scale = 1.0;
};

ShapedText::ShapedText(const RealizedFont& font, std::string_view utf8) : m_impl(std::make_unique<Impl>())
{
    m_impl->text = MakeValidUtf8(utf8);
    m_impl->scale = font.scale;
    int count = 0;
    m_impl->layout = ShapeLayout(font.desc.get(), m_impl->text, m_impl->charOfByte, count);
    const std::vector<double> natural = NaturalAdvances(m_impl->layout.get(), m_impl->charOfByte, count);
    m_advances.reserve(natural.size());
    for (double a : natural)
        m_advances.push_back(DeviceAdvance(a, font.scale));
}

ShapedText::~ShapedText() = default;

int ShapedText::Width() const
{
    int width = 0;
    for (int a : m_advances)
        width += a;
    return width;
}

bool ShapedText::NeedsOutlinesInPdf() const
{
    bool outlines = false;
    for (GSList* l = pango_layout_get_lines_readonly(m_impl->layout.get()); l; l = l->next)
        for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next)
            outlines = outlines || IsOutlineFamily(static_cast<PangoGlyphItem*>(r->data)->item->analysis.font);
    return outlines;
}

void ShapedText::Draw(cairo_t* cr, const std::vector<double>& starts, double baseline, bool outlines) const
{
    const double scale = m_impl->scale;
    cairo_save(cr);
    cairo_scale(cr, scale, 1.0);
    if (outlines)
        cairo_new_path(cr);

    std::vector<cairo_glyph_t> glyphs;
    std::vector<std::array<double, 4>> missing;   // boxes standing for glyphs no font has
    // Where character k starts along the line; past the last, where the text ends.
    const auto at = [&](int k) {
        return starts.empty() ? 0.0 : starts[std::min(static_cast<std::size_t>(k), starts.size() - 1)];
    };
    // Runs come in visual order; a right-to-left run lays its characters out from
    // its right end, each in the room its own advance gives it.
    double runX = at(0);
    const auto* lines = pango_layout_get_lines_readonly(m_impl->layout.get());
    for (const GSList* l = lines; l; l = l->next) {
        for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
            const auto* run = static_cast<PangoGlyphItem*>(r->data);
            const auto charAt = [&](int byte) {
                return m_impl->charOfByte[std::min(static_cast<std::size_t>(byte), m_impl->charOfByte.size() - 1)];
            };
            const int first = charAt(run->item->offset);
            const int end = charAt(run->item->offset + run->item->length);
            const bool rtl = (run->item->analysis.level & 1) != 0;
            glyphs.clear();
            // Glyphs of one cluster after its first keep their natural offsets from it.
            int clusterChar = -1;
            double clusterX = 0;
            double inCluster = 0;
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& info = run->glyphs->glyphs[i];
                const int ci = charAt(run->item->offset + run->glyphs->log_clusters[i]);
                if (ci != clusterChar) {
                    // In a right-to-left run the cluster to the left of this one
                    // follows it in the text: this one ends where that one starts.
                    clusterX = rtl ? runX + at(end) - at(clusterChar < 0 ? end : clusterChar)
                                   : runX + at(ci) - at(first);
                    clusterChar = ci;
                    inCluster = 0;
                }
                const double x = clusterX / scale + (inCluster + info.geometry.x_offset) / PANGO_SCALE;
                const double y = baseline + double(info.geometry.y_offset) / PANGO_SCALE;
                if (IsMissingCharacter(info.glyph)) {
                    // No installed font has the character: an empty box keeps its place visible.
                    const double w = double(info.geometry.width) / PANGO_SCALE;
                    PangoFontMetrics* metrics = pango_font_get_metrics(run->item->analysis.font, nullptr);
                    const double h = 0.8 * pango_font_metrics_get_ascent(metrics) / PANGO_SCALE;
                    pango_font_metrics_unref(metrics);
                    missing.push_back({x + 0.1 * w, y - h, 0.8 * w, h});
                } else if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 && info.glyph != PANGO_GLYPH_EMPTY) {
                    glyphs.push_back({info.glyph, x, y});
                }
                inCluster += info.geometry.width;
            }
            runX += at(end) - at(first);
            if (glyphs.empty())
                continue;
            cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
            if (!scaled)
                continue;
            cairo_matrix_t fontMatrix;
            cairo_scaled_font_get_font_matrix(scaled, &fontMatrix);
            cairo_set_font_face(cr, cairo_scaled_font_get_font_face(scaled));
            cairo_set_font_matrix(cr, &fontMatrix);
            if (outlines)
                cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
            else
                cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        }
    }
    if (outlines)
        cairo_fill(cr);
    if (!missing.empty()) {
        cairo_new_path(cr);
        for (const auto& box : missing)
            cairo_rectangle(cr, box[0], box[1], box[2], box[3]);
        cairo_set_line_width(cr, std::max(1.0, missing.front()[2] / 8));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

std::shared_ptr<const ShapedText> ShapeText(const std::shared_ptr<const RealizedFont>& font, std::string_view utf8)
{
    // The entry holds its font, so no other font can take the same address while
    // the entry lives and the pointer is a sound part of the key.
    struct Entry {
        std::shared_ptr<const RealizedFont> font;
        std::shared_ptr<const ShapedText> shaped;
    };
    static CBoundedCache<Entry> cache(kShapedTextCacheLimit);
    static std::string key;
    const RealizedFont* address = font.get();
    key.assign(reinterpret_cast<const char*>(&address), sizeof address);
    key.append(utf8);
    if (const Entry* entry = cache.Find(key))
        return entry->shaped;
    auto shaped = std::make_shared<const ShapedText>(*font, utf8);
    cache.Insert(key, Entry{font, shaped});
    return shaped;
}

namespace {

// ---- characters that take their own width in every text ----

bool NeverApplied(hb_tag_t tag)
{
    char name[5] = {};
    hb_tag_to_string(tag, name);
    const std::string_view text(name, 4);
    const auto twoDigits = [&] { return std::isdigit(static_cast<unsigned char>(name[2])) && std::isdigit(static_cast<unsigned char>(name[3])); };
    if ((text.starts_with("ss") || text.starts_with("cv")) && twoDigits())
        return true;
    return std::find(std::begin(kFeaturesNeverApplied), std::end(kFeaturesNeverApplied), text) !=
           std::end(kFeaturesNeverApplied);
}

struct SetDeleter {
    void operator()(hb_set_t* set) const { hb_set_destroy(set); }
};
using SetPtr = std::unique_ptr<hb_set_t, SetDeleter>;
SetPtr NewSet() { return SetPtr(hb_set_create()); }

// The lookups of a layout table that our shaping may apply: those of every feature
// but the ones never applied, and those of the required features.
SetPtr AppliedLookups(hb_face_t* face, hb_tag_t table)
{
    std::vector<hb_tag_t> tags(hb_ot_layout_table_get_feature_tags(face, table, 0, nullptr, nullptr));
    unsigned count = static_cast<unsigned>(tags.size());
    hb_ot_layout_table_get_feature_tags(face, table, 0, &count, tags.data());
    std::vector<hb_tag_t> never, other;
    for (const hb_tag_t tag : tags)
        (NeverApplied(tag) ? never : other).push_back(tag);
    never.push_back(HB_TAG_NONE);
    other.push_back(HB_TAG_NONE);

    SetPtr applied = NewSet();
    hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, nullptr, applied.get());
    SetPtr neverOnly = NewSet();
    hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, never.data(), neverOnly.get());
    SetPtr otherLookups = NewSet();
    hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, other.data(), otherLookups.get());
    hb_set_subtract(neverOnly.get(), otherLookups.get());
    hb_set_subtract(applied.get(), neverOnly.get());

    // A language system's required feature applies whatever its tag.
    std::vector<hb_tag_t> scripts(hb_ot_layout_table_get_script_tags(face, table, 0, nullptr, nullptr));
    for (unsigned s = 0; s < scripts.size(); ++s) {
        const unsigned languages = hb_ot_layout_script_get_language_tags(face, table, s, 0, nullptr, nullptr);
        for (unsigned l = 0; l <= languages; ++l) {
            const unsigned language = l == languages ? HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX : l;
            unsigned feature = 0;
            if (!hb_ot_layout_language_get_required_feature(face, table, s, language, &feature, nullptr))
                continue;
            std::vector<unsigned> lookups(hb_ot_layout_feature_get_lookups(face, table, feature, 0, nullptr, nullptr));
            unsigned n = static_cast<unsigned>(lookups.size());
            hb_ot_layout_feature_get_lookups(face, table, feature, 0, &n, lookups.data());
            for (const unsigned lookup : lookups)
                hb_set_add(applied.get(), lookup);
        }
    }
    return applied;
}

// Whether a GPOS lookup only attaches marks; an extension lookup as the lookups it
// wraps. A lookup whose record does not read counts as changing advances.
bool OnlyAttachesMarks(hb_face_t* face, unsigned lookupIndex)
{
    hb_blob_t* blob = hb_face_reference_table(face, HB_OT_TAG_GPOS);
    unsigned length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(hb_blob_get_data(blob, &length));
    const auto u16 = [&](std::size_t at) -> std::optional<std::size_t> {
        if (data == nullptr || at + 2 > length)
            return std::nullopt;
        return std::size_t{data[at]} << 8 | data[at + 1];
    };
    const auto markType = [](std::optional<std::size_t> type) {
        return type && std::find(std::begin(kMarkAttachmentLookups), std::end(kMarkAttachmentLookups),
                                 static_cast<int>(*type)) != std::end(kMarkAttachmentLookups);
    };
    bool marksOnly = false;
    const std::optional<std::size_t> list = u16(8);
    const std::optional<std::size_t> offset = list ? u16(*list + 2 + 2 * std::size_t{lookupIndex}) : std::nullopt;
    if (list && offset && lookupIndex < u16(*list).value_or(0)) {
        const std::size_t lookup = *list + *offset;
        const std::optional<std::size_t> type = u16(lookup);
        if (type == std::size_t{kGposExtensionLookup}) {
            const std::size_t subtables = u16(lookup + 4).value_or(0);
            marksOnly = subtables > 0;
            for (std::size_t i = 0; i < subtables && marksOnly; ++i) {
                const std::optional<std::size_t> sub = u16(lookup + 6 + 2 * i);
                marksOnly = sub && markType(u16(lookup + *sub + 2));
            }
        } else {
            marksOnly = markType(type);
        }
    }
    hb_blob_destroy(blob);
    return marksOnly;
}

// The glyphs of a face that a lookup our shaping may apply can reach (as input or
// as context), so that they may shape otherwise in a text than alone: every
// substitution, and every positioning but mark attachment. A face laid out by
// other tables (AAT, Graphite) reaches every glyph.
struct ReachableGlyphs {
    bool all = false;
    SetPtr glyphs = NewSet();
};

ReachableGlyphs FindReachableGlyphs(hb_face_t* face)
{
    ReachableGlyphs reachable;
    hb_blob_t* graphite = hb_face_reference_table(face, HB_TAG('S', 'i', 'l', 'f'));
    reachable.all = hb_blob_get_length(graphite) > 0 || hb_aat_layout_has_substitution(face) ||
                    hb_aat_layout_has_positioning(face) || hb_aat_layout_has_tracking(face);
    hb_blob_destroy(graphite);
    if (reachable.all)
        return reachable;
    for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        const SetPtr lookups = AppliedLookups(face, table);
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &lookup);) {
            if (table == HB_OT_TAG_GPOS && OnlyAttachesMarks(face, lookup))
                continue;
            hb_ot_layout_lookup_collect_glyphs(face, table, lookup, reachable.glyphs.get(), reachable.glyphs.get(),
                                               reachable.glyphs.get(), nullptr);
        }
    }
    return reachable;
}

bool Reachable(hb_face_t* face, hb_codepoint_t glyph)
{
    // Faces stay referenced by the cache, so no other face takes a known address.
    static std::map<hb_face_t*, ReachableGlyphs> cache;
    auto it = cache.find(face);
    if (it == cache.end())
        it = cache.emplace(hb_face_reference(face), FindReachableGlyphs(face)).first;
    return it->second.all || hb_set_has(it->second.glyphs.get(), glyph);
}

// ASCII characters outside the letters are of no script of their own: a text made
// of them is one run in the context's language, as each of them is alone, so each
// takes the same font in the text as alone.
bool ScriptlessAscii(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7F && !std::isalpha(u);
}

// The width of a character alone, when it takes that width in every text of such
// characters: one glyph, found in its font, that no applied lookup reaches.
int AloneWidth(const RealizedFont& font, char c)
{
    if (!ScriptlessAscii(c))
        return kNotAlone;
    int& width = font.aloneWidth[static_cast<unsigned char>(c)];
    if (width != kWidthUnknown)
        return width;
    const std::string text(1, c);
    std::vector<int> charOfByte;
    int count = 0;
    GPtr<PangoLayout> layout = ShapeLayout(font.desc.get(), text, charOfByte, count);
    int glyphs = 0;
    bool alone = true;
    double natural = 0;
    ForEachGlyph(layout.get(), charOfByte, [&](const PangoGlyphItem* run, int i, int) {
        const PangoGlyphInfo& info = run->glyphs->glyphs[i];
        hb_font_t* hb = pango_font_get_hb_font(run->item->analysis.font);
        ++glyphs;
        natural += info.geometry.width;
        alone = alone && (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 && hb != nullptr &&
                !Reachable(hb_font_get_face(hb), info.glyph);
    });
    width = glyphs == 1 && alone ? DeviceAdvance(natural, font.scale) : kNotAlone;
    return width;
}

} // namespace

namespace {

// ---- a text's width from shaping it as its layout does, keeping nothing ----

// Characters a one-line layout does more with than shape them: it sets a tab to
// the next tab stop and shows line breaks, paragraph separators and the other
// control characters as boxes. A text holding one is measured through its layout.
bool SetByTheLayout(gunichar c)
{
    switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR: return true;
    default: return false;
    }
}

// What a ShapeLayout layout itemizes its text with: its font description.
PangoAttrList* ItemizingAttributes(const RealizedFont& font)
{
    if (!font.itemizeAttributes) {
        font.itemizeAttributes.reset(pango_attr_list_new());
        pango_attr_list_insert(font.itemizeAttributes.get(), pango_attr_font_desc_new(font.desc.get()));
    }
    return font.itemizeAttributes.get();
}

// What a ShapeLayout layout gives its items for shaping: our font features, and
// line breaks shown, as a single-paragraph layout shows them.
PangoAttrList* ShapingAttributes()
{
    static const AttrListPtr attributes = [] {
        AttrListPtr list(pango_attr_list_new());
        pango_attr_list_insert(list.get(), pango_attr_font_features_new(kFontFeatures));
        pango_attr_list_insert_before(list.get(), pango_attr_show_new(PANGO_SHOW_LINE_BREAKS));
        return list;
    }();
    return attributes.get();
}

} // namespace

std::optional<int> ShapedWidth(const RealizedFont& font, std::string_view utf8)
{
    // The text as the layout holds it: valid UTF-8, up to a NUL.
    std::string repaired;
    std::string_view text = utf8;
    if (!g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
        repaired = MakeValidUtf8(utf8);
        text = repaired;
    }

    // The character index of every byte (past the end, the character count).
    static std::vector<int> charOfByte;
    charOfByte.resize(text.size() + 1);
    int count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t next = at + 1;
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F)
                return std::nullopt;
        } else {
            if (SetByTheLayout(g_utf8_get_char(text.data() + at)))
                return std::nullopt;
            next = static_cast<std::size_t>(g_utf8_next_char(text.data() + at) - text.data());
        }
        for (; at < next; ++at)
            charOfByte[at] = count;
        ++count;
    }
    charOfByte[text.size()] = count;

    // A layout with automatic direction takes the direction of the text's first
    // strong character, else its context's; pango's layout finds it by this same
    // (deprecated) call.
    PangoContext* context = Context();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    PangoDirection direction = pango_find_base_dir(text.data(), static_cast<int>(text.size()));
#pragma GCC diagnostic pop
    if (direction == PANGO_DIRECTION_NEUTRAL)
        direction = pango_context_get_base_dir(context);
    GList* items = pango_itemize_with_base_dir(context, direction, text.data(), 0, static_cast<int>(text.size()),
                                               ItemizingAttributes(font), nullptr);
    PangoAttrIterator* attributes = pango_attr_list_get_iterator(ShapingAttributes());
    for (GList* l = items; l; l = l->next)
        pango_item_apply_attrs(static_cast<PangoItem*>(l->data), attributes);
    pango_attr_iterator_destroy(attributes);

    // Each item shaped in the whole text, as the layout shapes the runs of a line it
    // does not wrap; the natural advances summed per character, as ShapedText does.
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    static std::vector<double> natural;
    natural.assign(static_cast<std::size_t>(count), 0.0);
    static PangoGlyphString* const glyphs = pango_glyph_string_new();
    for (GList* l = items; l; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        pango_shape_item(item, text.data(), static_cast<int>(text.size()), nullptr, glyphs, flags);
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            const std::size_t byte = static_cast<std::size_t>(item->offset + glyphs->log_clusters[i]);
            const int ci = charOfByte[std::min(byte, charOfByte.size() - 1)];
            if (ci < count)
                natural[static_cast<std::size_t>(ci)] += glyphs->glyphs[i].geometry.width;
        }
    }
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));

    int width = 0;
    for (const double a : natural)
        width += DeviceAdvance(a, font.scale);
    return width;
}

int TextWidth(const std::shared_ptr<const RealizedFont>& font, std::string_view utf8)
{
    int width = 0;
    for (const char c : utf8) {
        const int alone = AloneWidth(*font, c);
        if (alone == kNotAlone) {
            if (const std::optional<int> shaped = ShapedWidth(*font, utf8))
                return *shaped;
            return ShapeText(font, utf8)->Width();
        }
        width += alone;
    }
    return width;
}

std::string ResolveFontFamily(const std::string& face)
{
    LOGFONT lf;
    lf.lfFaceName = face;
    DescriptionPtr desc = BaseDescription(lf);
    SetAbsoluteSize(desc.get(), 12);
    GPtr<PangoFont> font(pango_context_load_font(Context(), desc.get()));
    if (!font)
        return {};
    DescriptionPtr used(pango_font_describe(font.get()));
    const char* family = pango_font_description_get_family(used.get());
    return family ? family : std::string();
}

} // namespace glyph
