// Helpers of the object tests: a view that maps 0.01 mm to pixels by a fixed factor,
// and a builder for the stored bytes that fixtures spell out.
#pragma once

#include "document/Document.h"
#include "objects/DrawObj.h"
#include "objects/ObjectView.h"
#include "platform/Archive.h"
#include "printing/PrnProcessor.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

namespace glyph::test {

// 10 units (0.1 mm) per pixel, no scrolling.
class FakeView : public IObjectView {
public:
    static constexpr int kUnitsPerPixel = 10;

    CSize ClientToDocSize(CSize pixels) const override
    {
        return {pixels.cx * kUnitsPerPixel, pixels.cy * kUnitsPerPixel};
    }
    CPoint DocToLogical(CPoint p) const override
    {
        return {MulDiv(p.x, 1, kUnitsPerPixel), MulDiv(p.y, 1, kUnitsPerPixel)};
    }
    CRect DocToLogicalRect(const CRect& r) const override
    {
        CRect out(DocToLogical(r.TopLeft()), DocToLogical(r.BottomRight()));
        out.NormalizeRect();
        return out;
    }
    void InvalObj(CDrawObj*) override { ++invalidated; }
    bool EditObjectProperties(CDrawObj*) override { return true; }
    int GetCurrentToolShape() const override { return toolShape; }

    int invalidated = 0;
    int toolShape = SHAPE_SELECT;
};

// A driver that answers 1 to the listed capability questions.
class CapabilityDriver : public CPrnProcessor {
public:
    CapabilityDriver(CGMDoc& doc, std::set<int> capabilities) : CPrnProcessor(doc), m_capabilities(std::move(capabilities)) {}
    int GetCapability(int what, int) const override { return m_capabilities.count(what) != 0 ? 1 : 0; }

private:
    std::set<int> m_capabilities;
};

// Gives the document a driver with those capabilities (4 colours, 5 shapes).
inline void GiveDriver(CGMDoc& doc, std::set<int> capabilities)
{
    SetPrinterDriverFactory([capabilities](CGMDoc& owner, PRINTLANGUAGE) {
        return std::make_unique<CapabilityDriver>(owner, capabilities);
    });
    doc.CreatePrinterDriver();
    SetPrinterDriverFactory(nullptr);
}

// Little-endian fields in the archive's layout.
class Bytes {
public:
    Bytes& I32(std::int32_t v) { return Raw(&v, 4); }
    Bytes& U32(std::uint32_t v) { return Raw(&v, 4); }
    Bytes& U16(std::uint16_t v) { return Raw(&v, 2); }
    // A short ASCII string: one length byte, then the bytes.
    Bytes& Str(std::string_view s)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(s.size()));
        return Raw(s.data(), s.size());
    }
    // A new class tag: 0xFFFF, schema 0, the name.
    Bytes& NewClass(std::string_view name)
    {
        U16(0xFFFF).U16(0).U16(static_cast<std::uint16_t>(name.size()));
        return Raw(name.data(), name.size());
    }
    // The common record of every object, with an empty property bag.
    Bytes& Base(int id, int kind, int flags, CRect r, int rotation, int transparent, std::string_view remark)
    {
        I32(id).I32(kind).I32(flags).I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
        I32(rotation).I32(transparent).Str(remark).I32(0);
        return U16(0);
    }
    Bytes& Raw(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
        return *this;
    }
    const std::vector<std::uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The bytes an object's Serialize writes.
inline std::vector<std::uint8_t> Stored(CDrawObj& object)
{
    CArchive ar;
    object.Serialize(ar);
    return ar.TakeBytes();
}

// An object of class T read back from bytes by its own Serialize.
template <class T>
std::unique_ptr<T> Loaded(const std::vector<std::uint8_t>& bytes, std::size_t* left = nullptr)
{
    CArchive ar(bytes);
    auto object = std::make_unique<T>();
    object->Serialize(ar);
    if (left != nullptr)
        *left = ar.Remaining();
    return object;
}

} // namespace glyph::test
