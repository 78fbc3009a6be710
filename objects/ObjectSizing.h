// Sizing many objects at once, as opening a document does: the texts their
// rectangles measure are shaped first on several threads, then each object sizes
// itself in order on this thread and finds its widths already shaped. The
// rectangles are the same as without it; only the shaping is spread.
#pragma once

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace glyph {

class CDrawObj;
class CGMDoc;

// The texts a run of objects will measure, as objects name them
// (CDrawObj::AddSizingTexts).
class CSizingTexts {
public:
    // The text as CDrawObj::MeasureTextRaw measures it for the document: only what
    // it shapes in a system font is kept.
    void Add(const CGMDoc* doc, std::string_view text, const LOGFONT& objectFont);

private:
    friend std::size_t SizeObjects(std::span<const std::unique_ptr<CDrawObj>>, const std::function<void(CDrawObj&)>&,
                                   int);
    CTextShapingBatch m_batch;
    // The last record's device font: neighbouring objects mostly share one.
    const CGMDoc* m_lastDoc = nullptr;
    LOGFONT m_lastRecord;
    std::shared_ptr<const RealizedFont> m_lastFont;
};

// Threads that shape texts besides the calling one.
int SizingWorkers();

// Calls size(object) for every object in order, with the texts the objects name
// shaped ahead on this thread and `workers` more. Returns how many texts were shaped
// on several threads; a run of few texts starts no thread.
std::size_t SizeObjects(std::span<const std::unique_ptr<CDrawObj>> objects, const std::function<void(CDrawObj&)>& size,
                        int workers = SizingWorkers());

} // namespace glyph
