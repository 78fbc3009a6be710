// The archive that carries label objects through the clipboard, and that the delete
// command keeps to bring deleted objects back: the bound variables (a count, then
// each variable with its class tag), the objects (the same way), then the binding
// text of the objects. Ids in it are those of the document it came from; reading
// binds by them and the objects and variables get fresh ids where they go.
//
// Clipboard data may come from any program on the display: it is read whole and
// checked as a document file is, within a size limit, before anything of it reaches
// a document. Data that fails leaves the document as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace glyph {

class CDrawObj;
class CGMDoc;
class CVariable;

// The message shown for clipboard data in the objects' format that cannot be read.
inline constexpr int MSG_CLIPBOARD_UNREADABLE = 21102;
// Larger data is refused unread.
inline constexpr std::size_t kMaxObjectArchiveBytes = std::size_t{64} << 20;

// The archive of the objects with the given variables.
std::vector<std::uint8_t> WriteObjectArchive(CGMDoc* doc, std::span<CVariable* const> variables,
                                             std::span<CDrawObj* const> objects);
// The clipboard form: the objects with every variable bound to them or to their
// members, each once.
std::vector<std::uint8_t> WriteClipboardArchive(CGMDoc* doc, std::span<CDrawObj* const> objects);

// An archive read in full and checked, in no document yet. What is not handed over
// is deleted with it.
class CObjectArchive {
public:
    // Reads in the document's context (objects and variables find their document);
    // the document itself does not change. Raises CArchiveException.
    CObjectArchive(CGMDoc& doc, std::span<const std::uint8_t> bytes);
    ~CObjectArchive();
    CObjectArchive(const CObjectArchive&) = delete;
    CObjectArchive& operator=(const CObjectArchive&) = delete;

    std::size_t VariableCount() const { return m_variables.size(); }
    std::size_t ObjectCount() const { return m_objects.size(); }

    // Puts the i-th variable read into the document; answers it as it is there.
    using PlaceVariable = std::function<CVariable*(std::size_t, std::unique_ptr<CVariable>)>;
    // Puts the i-th object read into the document; answers it as it is there.
    using PlaceObject = std::function<CDrawObj*(std::size_t, std::unique_ptr<CDrawObj>)>;

    // A variable of the document the i-th variable read stands for (one that never
    // left it), or none.
    using FindKeptVariable = std::function<CVariable*(std::size_t, const CVariable&)>;

    // Hands everything to the document. A variable that `findKept` answers, or whose
    // name the document already has, is not placed: the objects bind to that
    // variable of the document. Every other variable read is placed, unless no
    // object binds to it. Then the objects are bound, placed in order and size
    // themselves from their content. Answers the objects as placed, in order.
    std::vector<CDrawObj*> MoveInto(const PlaceVariable& placeVariable, const PlaceObject& placeObject,
                                    const FindKeptVariable& findKept = {});

private:
    CGMDoc& m_doc;
    std::vector<std::unique_ptr<CVariable>> m_variables;
    std::vector<std::unique_ptr<CDrawObj>> m_objects;
    std::string m_strBinding;
};

} // namespace glyph
