#include "app/StatusBarLogic.h"

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "editor/EditorView.h"
#include "editor/ViewInput.h"
#include "editor/ViewGeometry.h"
#include "platform/ControlCharacters.h"
#include "services/AppOptions.h"
#include "services/LengthUnits.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>

namespace glyph {

namespace {

std::string LabelName(const CGMDoc& doc)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    return format.m_strName.empty() ? LoadResourceString(IDS_UNTITLED_LABEL) : format.m_strName;
}

std::string LabelText(const CGMDoc& doc)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    const int unit = AppOptions().m_nUnit;
    // The label's own size: the display rotation does not swap it.
    return LoadMessageText(IsTemplatePath(doc) ? IDS_STATUS_TEMPLATE_LABEL : IDS_STATUS_LABEL,
                           {LabelName(doc), FormatLength(format.m_sizeLabel.cx, 2, unit),
                            FormatLength(format.m_sizeLabel.cy, 2, unit), GetUnitName(unit)});
}

std::string DataText(const CGMDoc& doc)
{
    const int count = doc.GetRecordCount();
    if (count == RECORDS_CLOSED)
        return LoadResourceString(IDS_STATUS_NO_DATABASE);
    if (count == RECORDS_FAILED)
        return LoadResourceString(IDS_STATUS_DATABASE_FAILED);
    const CLabelFormat& format = doc.GetLabelFormat();
    const int record = format.m_nStartRecord;
    const std::string copiesText = format.GetProperty(LFPROP_DATACOPIES);
    if (!copiesText.empty()) {
        CDataCopiesInfo copies;
        copies.FromText(copiesText);
        if (copies.m_bCopiesFromField) {
            // The copies the current record asks for.
            const int asked = AtoI(doc.GetFieldValue(record, copies.m_strFieldName, copies.m_nFieldIndex));
            return LoadMessageText(IDS_STATUS_RECORD_COPIES, {record, count, asked});
        }
    }
    return LoadMessageText(IDS_STATUS_RECORD, {record, count});
}

// The number of characters (code points) of a UTF-8 text.
std::size_t CodePoints(std::string_view text)
{
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

// The first `keep` characters of a name, without the spaces they end on, and the
// ellipsis for the rest; the whole name when nothing is left off.
std::string ShortenedName(std::string_view name, std::size_t keep)
{
    std::size_t end = 0;
    for (std::size_t kept = 0; end < name.size(); ++end)
        if ((name[end] & 0xC0) != 0x80 && kept++ == keep)
            break;
    if (end >= name.size())
        return std::string(name);
    std::string shortened(name.substr(0, end));
    while (!shortened.empty() && shortened.back() == ' ')
        shortened.pop_back();
    return shortened + std::string(kEllipsis);
}

} // namespace

void FillStatusBarQuery(STATUSBARNOTIFY& record, const CGMDoc& doc, int zoom)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    record.printerText = format.m_strPrinterName + " (" + std::to_string(format.m_nDpiY) + " dpi)";
    record.printerName = format.m_strPrinterName;
    record.labelText = LabelText(doc);
    record.labelName = LabelName(doc);
    record.zoom = zoom;
    record.dataText = DataText(doc);
    record.recordCount = doc.GetRecordCount();
}

bool RouteStatusBarNotify(CEditorView* view, int code, STATUSBARNOTIFY* record, void (*focusView)(CEditorView*))
{
    if (view == nullptr || view->GetDocument() == nullptr)
        return false;
    switch (code) {
    case SBN_QUERY:
        if (!record)
            return false;
        FillStatusBarQuery(*record, *view->GetDocument(), view->GetZoom());
        return true;
    case SBN_ZOOM:
        if (!record)
            return false;
        view->ZoomTo(ZOOM_PERCENT, nullptr, record->zoom);
        return true;
    case NM_RETURN:
        if (focusView)
            focusView(view);
        return true;
    default:
        return false;
    }
}

int CStatusBarLogic::PaneWidth(const std::string& text) const { return glyph::PaneWidth(text, m_charWidth); }

StatusBarLayout CStatusBarLogic::Layout(const StatusBarRoom& room, const StatusTextWidth& textWidth) const
{
    StatusBarLayout layout;
    layout.widths.assign(kStatusPanes, 0);
    layout.widths.front() = kZoomPaneWidth;
    layout.widths.back() = -1;
    // The widths each view pane's text needs whole: the least it is given while the
    // bar can hold it.
    std::array<int, kStatusViewPanes> whole{};
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        layout.texts[i] = pane.text;
        whole[i] = pane.text.empty() ? 0 : room.paneFrame + textWidth(pane.text);
        layout.widths[i + 1] = pane.text.empty() ? kViewPaneWidth : std::max(pane.width, whole[i]);
    }
    const auto missing = [&] {
        int taken = room.messageWidth;
        for (std::size_t i = 0; i + 1 < layout.widths.size(); ++i)
            taken += layout.widths[i];
        return taken - room.barWidth;
    };
    // Room that shows nothing, the last pane's first.
    for (std::size_t i = m_panes.size(); i-- > 0 && missing() > 0;)
        layout.widths[i + 1] -= std::min(layout.widths[i + 1] - whole[i], missing());
    // The names, the printer's first.
    for (std::size_t i = 0; i < m_panes.size() && missing() > 0; ++i) {
        const Pane& pane = m_panes[i];
        const std::size_t at = pane.name.empty() ? std::string::npos : pane.text.find(pane.name);
        if (at == std::string::npos)
            continue;
        const int target = layout.widths[i + 1] - missing();
        const auto shortened = [&](std::size_t keep) {
            return pane.text.substr(0, at) + ShortenedName(pane.name, keep) + pane.text.substr(at + pane.name.size());
        };
        // The most characters of the name that fit; none when not even the ellipsis does.
        std::size_t fits = 0;
        std::size_t tooMany = CodePoints(pane.name);
        while (tooMany - fits > 1) {
            const std::size_t keep = (fits + tooMany) / 2;
            if (room.paneFrame + textWidth(shortened(keep)) <= target)
                fits = keep;
            else
                tooMany = keep;
        }
        layout.texts[i] = shortened(fits);
        layout.widths[i + 1] = room.paneFrame + textWidth(layout.texts[i]);
    }
    // A bar too narrow for the numbers: the view panes give way from the last one.
    int over = missing() - room.messageWidth;
    for (std::size_t i = m_panes.size(); i-- > 0 && over > 0;) {
        const int given = std::min(layout.widths[i + 1], over);
        layout.widths[i + 1] -= given;
        over -= given;
    }
    return layout;
}

int CStatusBarLogic::TypedZoom(const std::string& fieldText) { return AtoI(fieldText); }

void CStatusBarLogic::Refresh(const std::optional<STATUSBARNOTIFY>& answer)
{
    // Without a view every pane empties.
    if (!answer) {
        for (Pane& pane : m_panes)
            pane.text.clear();
        m_pointer.reset();
        m_selection.reset();
        m_zoomText.clear();
        m_zoomEnabled = false;
        return;
    }
    // A pane holds one line: the document's names (the printer's, the label stock's)
    // show their control characters, line breaks included, as replacement characters.
    const std::string* texts[] = {&answer->printerText, &answer->labelText, &answer->dataText};
    const std::string names[] = {answer->printerName, answer->labelName, {}};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        m_panes[i].text = ReplaceControlCharacters(*texts[i], TextLayout::escape);
        m_panes[i].width = PaneWidth(m_panes[i].text);
        m_panes[i].name = ReplaceControlCharacters(names[i], TextLayout::escape);
    }
    // The data pane's icon tells whether records are there.
    const bool noRecords = answer->dataText == LoadResourceString(IDS_STATUS_NO_DATABASE) ||
                           answer->dataText == LoadResourceString(IDS_STATUS_DATABASE_FAILED);
    for (std::size_t i = 0; i < m_panes.size(); ++i)
        m_panes[i].iconOffset = m_panes[i].text.empty() ? -1 : kIconOffsets[i];
    if (!m_panes[2].text.empty() && noRecords)
        m_panes[2].iconOffset = kDataIconNoSource;
    m_zoomText = std::to_string(answer->zoom) + " %";
    m_zoomEnabled = true;
    // The read-outs, made again: a language switch or a new unit shows in them at once.
    ShowReadouts();
}

void CStatusBarLogic::ShowPointer(CPoint point)
{
    m_pointer = point;
    ShowReadouts();
}

bool CStatusBarLogic::ShowSelection(const std::optional<CRect>& bounds)
{
    // The text of the bounds shown is kept in the language and unit in force.
    if (bounds && bounds == m_selection)
        return false;
    const std::string before = GetPane(kSelectionPane).text;
    m_selection = bounds;
    if (!bounds)
        ShowText(kSelectionPane, {});
    ShowReadouts();
    return GetPane(kSelectionPane).text != before;
}

void CStatusBarLogic::ShowReadouts()
{
    const int unit = AppOptions().m_nUnit;
    if (m_pointer)
        ShowText(kPointerPane, CursorPaneText(*m_pointer, unit));
    if (m_selection)
        ShowText(kSelectionPane, BoundsPaneText(*m_selection, unit));
}

void CStatusBarLogic::SetPaneText(int pane, std::string text)
{
    if (pane < 1 || pane > kStatusViewPanes)
        return;
    if (pane == kPointerPane)
        m_pointer.reset();
    if (pane == kSelectionPane)
        m_selection.reset();
    ShowText(pane, std::move(text));
}

void CStatusBarLogic::ShowText(int pane, std::string text)
{
    Pane& target = m_panes[static_cast<std::size_t>(pane - 1)];
    target.text = std::move(text);
    target.name.clear();
    target.width = PaneWidth(target.text);
    target.iconOffset = target.text.empty() ? -1 : kIconOffsets[static_cast<std::size_t>(pane - 1)];
}

} // namespace glyph
