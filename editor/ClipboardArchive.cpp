#include "editor/ClipboardArchive.h"

#include "document/BindingText.h"
#include "document/Document.h"
#include "document/Variable.h"
#include "objects/DrawObj.h"
#include "platform/Archive.h"

#include <map>

namespace glyph {

std::vector<std::uint8_t> WriteObjectArchive(CGMDoc* doc, std::span<CVariable* const> variables,
                                             std::span<CDrawObj* const> objects)
{
    CArchive ar;
    ar.m_pDocument = doc;
    ar.WriteCount(static_cast<std::uint32_t>(variables.size()));
    for (const CVariable* variable : variables)
        ar.WriteObject(variable);
    ar.WriteCount(static_cast<std::uint32_t>(objects.size()));
    for (const CDrawObj* object : objects)
        ar.WriteObject(object);
    ar << BuildBindingText(objects);
    return ar.TakeBytes();
}

std::vector<std::uint8_t> WriteClipboardArchive(CGMDoc* doc, std::span<CDrawObj* const> objects)
{
    std::vector<CVariable*> variables;
    CGMDoc::CollectVariables(objects, variables);
    return WriteObjectArchive(doc, variables, objects);
}

CObjectArchive::CObjectArchive(CGMDoc& doc, std::span<const std::uint8_t> bytes) : m_doc(doc)
{
    if (bytes.size() > kMaxObjectArchiveBytes)
        throw CArchiveException(CArchiveException::tooLarge, "object archive larger than the limit");
    CArchive ar(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ar.m_pDocument = &doc;
    const std::uint32_t variableCount = ar.ReadCount();
    for (std::uint32_t i = 0; i < variableCount; ++i)
        if (auto variable = ar.ReadObjectOf<CVariable>())
            m_variables.push_back(std::move(variable));
    const std::uint32_t objectCount = ar.ReadCount();
    for (std::uint32_t i = 0; i < objectCount; ++i)
        if (auto object = ar.ReadObjectOf<CDrawObj>())
            m_objects.push_back(std::move(object));
    ar >> m_strBinding;
    // Whether the binding text reads does not depend on the variables: reading it
    // once with none finds every fault before anything is bound.
    std::vector<CDrawObj*> objects;
    for (const auto& object : m_objects)
        objects.push_back(object.get());
    ParseBindingText(m_strBinding, objects, {});
}

CObjectArchive::~CObjectArchive()
{
    // Through Remove, so that no variable keeps a pointer to a deleted object.
    for (auto& object : m_objects)
        CDrawObj::Remove(std::move(object));
}

std::vector<CDrawObj*> CObjectArchive::MoveInto(const PlaceVariable& placeVariable, const PlaceObject& placeObject,
                                                const FindKeptVariable& findKept)
{
    std::map<int, CVariable*> byId;
    std::vector<bool> own(m_variables.size());
    for (std::size_t i = 0; i < m_variables.size(); ++i) {
        CVariable* variable = m_variables[i].get();
        CVariable* existing = findKept ? findKept(i, *variable) : nullptr;
        if (existing == nullptr && !variable->m_strName.empty())
            existing = m_doc.FindVariable(variable->m_strName);
        own[i] = existing == nullptr;
        byId[variable->m_nId] = own[i] ? variable : existing;
    }
    std::vector<CDrawObj*> objects;
    for (const auto& object : m_objects)
        objects.push_back(object.get());
    ParseBindingText(m_strBinding, objects, byId);

    for (std::size_t i = 0; i < m_variables.size(); ++i)
        if (own[i] && !m_variables[i]->GetBoundObjects().empty())
            placeVariable(i, std::move(m_variables[i]));
    m_variables.clear();

    std::vector<CDrawObj*> placed;
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        placed.push_back(placeObject(i, std::move(m_objects[i])));
    m_objects.clear();
    for (CDrawObj* object : placed)
        object->RecalcRect();
    return placed;
}

} // namespace glyph
