#include "app/StatusBarLogic.h"

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "editor/EditorView.h"
#include "editor/ViewInput.h"
#include "editor/ViewGeometry.h"
#include "services/AppOptions.h"
#include "services/LengthUnits.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>

namespace glyph {

namespace {

std::string LabelText(const CGMDoc& doc)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    std::string name = format.m_strName.empty() ? LoadResourceString(IDS_UNTITLED_LABEL) : format.m_strName;
    const int unit = AppOptions().m_nUnit;
    // The label's own size: the display rotation does not swap it.
    return LoadMessageText(IsTemplatePath(doc) ? IDS_STATUS_TEMPLATE_LABEL : IDS_STATUS_LABEL,
                           {std::move(name), FormatLength(format.m_sizeLabel.cx, 2, unit),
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

} // namespace

void FillStatusBarQuery(STATUSBARNOTIFY& record, const CGMDoc& doc, int zoom)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    record.printerText = format.m_strPrinterName + " (" + std::to_string(format.m_nDpiY) + " dpi)";
    record.labelText = LabelText(doc);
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

std::vector<int> CStatusBarLogic::WidthsForMessage(std::vector<int> widths, int barWidth, int messageWidth)
{
    if (widths.size() < 2)
        return widths;
    int taken = 0;
    for (std::size_t i = 0; i + 1 < widths.size(); ++i)
        taken += widths[i];
    int missing = messageWidth - (barWidth - taken);
    for (std::size_t i = widths.size() - 2; i >= 1 && missing > 0; --i) {
        const int given = std::min(widths[i], missing);
        widths[i] -= given;
        missing -= given;
    }
    return widths;
}

int CStatusBarLogic::TypedZoom(const std::string& fieldText) { return AtoI(fieldText); }

void CStatusBarLogic::Refresh(const std::optional<STATUSBARNOTIFY>& answer)
{
    // Panes 4 and 5 stay as the view's mouse handling set them; without a view every
    // pane empties.
    if (!answer) {
        for (Pane& pane : m_panes)
            pane.text.clear();
        m_zoomText.clear();
        m_zoomEnabled = false;
        return;
    }
    const std::string* texts[] = {&answer->printerText, &answer->labelText, &answer->dataText};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        m_panes[i].text = *texts[i];
        m_panes[i].width = PaneWidth(*texts[i]);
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
}

void CStatusBarLogic::SetPaneText(int pane, std::string text)
{
    if (pane < 1 || pane > kStatusViewPanes)
        return;
    Pane& target = m_panes[static_cast<std::size_t>(pane - 1)];
    target.text = std::move(text);
    target.width = PaneWidth(target.text);
    target.iconOffset = target.text.empty() ? -1 : kIconOffsets[static_cast<std::size_t>(pane - 1)];
}

} // namespace glyph
