#include "objects/ObjectSizing.h"

#include "objects/DrawObj.h"
#include "objects/ObjectFonts.h"
#include "platform/WorkerPool.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>

namespace glyph {

namespace {

// Objects gathered, shaped and sized together: enough to keep the threads busy, few
// enough that their texts cost little memory.
constexpr std::size_t kObjectsPerRun = 4096;
// Texts to shape below which no thread is started.
constexpr std::size_t kMinTextsForThreads = 256;
constexpr int kMaxSizingWorkers = 3;

} // namespace

void CSizingTexts::Add(const CGMDoc* doc, std::string_view text, const LOGFONT& objectFont)
{
    if (text.size() > kMeasuredPieceBytes)
        return;
    const IObjectFontService& fonts = ObjectFontService();
    if (fonts.GetPrinterFontExtent(doc, text, objectFont))
        return;
    if (!m_lastFont || doc != m_lastDoc || !(objectFont == m_lastRecord)) {
        CFont font;
        if (!fonts.CreateObjectFont(doc, font, objectFont, nullptr, 100))
            return;
        CDC measure;
        measure.SelectObject(font);
        m_lastFont = measure.GetRealizedFont();
        m_lastDoc = doc;
        m_lastRecord = objectFont;
    }
    m_batch.Add(m_lastFont, text);
}

int SizingWorkers() { return SpareThreads(kMaxSizingWorkers); }

std::size_t SizeObjects(std::span<const std::unique_ptr<CDrawObj>> objects, const std::function<void(CDrawObj&)>& size,
                        int workers)
{
    std::size_t shaped = 0;
    CSizingTexts texts;
    for (std::size_t first = 0; first < objects.size(); first += kObjectsPerRun) {
        const auto run = objects.subspan(first, std::min(kObjectsPerRun, objects.size() - first));
        texts.m_batch.Clear();
        for (const auto& object : run)
            object->AddSizingTexts(texts);
        shaped += texts.m_batch.Shape(workers, kMinTextsForThreads);
        const CShapedWidthsInUse inUse(texts.m_batch);
        for (const auto& object : run)
            size(*object);
    }
    return shaped;
}

} // namespace glyph
