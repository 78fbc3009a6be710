#include "editor/Command.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "editor/CommandOps.h"

#include <algorithm>

namespace glyph {

CCommand::CCommand(IDocumentView* view, int op, int type, int nameId)
    : m_nType(type), m_strName(LoadEditorString(nameId)), m_nOp(op),
      m_pDocument(view != nullptr ? view->GetDocument() : nullptr)
{
    if (view == nullptr || m_pDocument == nullptr)
        return;
    // One pass for a selection in list order (select all, a rubber band), a search
    // for any other object: a drag step records its whole selection.
    const std::vector<CDrawObj*> objects = m_pDocument->GetObjectList();
    std::size_t guess = 0;
    for (const CDrawObj* object : view->GetSelection()) {
        if (guess >= objects.size() || objects[guess] != object) {
            const auto it = std::find(objects.begin(), objects.end(), object);
            guess = static_cast<std::size_t>(it - objects.begin());
        }
        m_selection.push_back(guess < objects.size() ? static_cast<int>(guess) : -1);
        ++guess;
    }
}

bool CCommand::Close(bool /*cancel*/)
{
    m_bOpen = false;
    return true;
}

bool CCommand::IsSameSelection(const CCommand& newer) const { return m_selection == newer.m_selection; }

bool CCommand::Merge(const CCommand& /*newer*/) { return false; }

bool CCommand::CanMerge(const CCommand& newer) const
{
    return m_bOpen && m_pDocument == newer.m_pDocument && IsSameSelection(newer);
}

void CCommand::RestoreSelection(bool /*undo*/) { SelectPositions(m_selection); }

void CCommand::SelectPositions(std::span<const int> positions) const
{
    IDocumentView* view = GetView();
    if (view == nullptr)
        return;
    view->Select(nullptr);
    for (int position : positions)
        if (CDrawObj* object = ObjectAt(position))
            view->Select(object, true);
}

IDocumentView* CCommand::GetView() const
{
    if (m_pDocument == nullptr)
        return nullptr;
    for (IDocumentView* view : m_pDocument->GetViews())
        if (view->IsActiveView())
            return view;
    return nullptr;
}

CDrawObj* CCommand::ObjectAt(int position) const
{
    if (m_pDocument == nullptr || position < 0)
        return nullptr;
    const std::vector<CDrawObj*> objects = m_pDocument->GetObjectList();
    return static_cast<std::size_t>(position) < objects.size() ? objects[static_cast<std::size_t>(position)] : nullptr;
}

void CCommand::UpdateAllViews() const
{
    if (m_pDocument != nullptr)
        m_pDocument->UpdateAllViews(nullptr, VIEWHINT_ALL);
}

} // namespace glyph
