#include "dialogs/RecordSearchDlg.h"

#include "dialogs/DialogText.h"
#include "document/DataRecords.h"
#include "document/Document.h"
#include "services/Resources.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace glyph {

namespace {

// Direction texts in direction order: forward, backward, forward wrapping, backward wrapping.
constexpr std::array<int, 4> kDirectionIds{14170, 14169, 14173, 14172};

std::vector<CSearchRecord::Field> ParseFieldList(std::string_view list)
{
    std::vector<CSearchRecord::Field> fields;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        const std::string_view item = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        const std::size_t cr = item.find('\r');
        if (cr != std::string_view::npos)
            fields.push_back({std::string(item.substr(cr + 1)), std::atoi(std::string(item.substr(0, cr)).c_str())});
    }
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return fields;
}

} // namespace

CSearchRecord::CSearchRecord(CGMDoc& doc) : m_doc(doc) {}

std::vector<std::string> CSearchRecord::DirectionTexts()
{
    std::vector<std::string> texts;
    for (const int id : kDirectionIds)
        texts.push_back(LoadResourceString(id));
    return texts;
}

std::vector<std::string> CSearchRecord::FieldEntries() const
{
    std::vector<std::string> entries;
    for (const Field& field : m_fields)
        entries.push_back(ShownName(field.name));
    return entries;
}

int CSearchRecord::GetRecordCount() const { return m_doc.GetRecordCount(); }

void CSearchRecord::OnInitDialog()
{
    const CLabelFormat& format = m_doc.GetLabelFormat();
    m_strRecordNumber = std::to_string(format.m_nStartRecord);
    m_fields = ParseFieldList(format.m_strFieldList);
    // "mode\rdirection\rfield"
    std::string_view stored = format.m_strStartRecordSearch;
    const std::size_t first = stored.find('\r');
    m_nMode = std::atoi(std::string(stored.substr(0, first)).c_str()) == 1 ? 1 : 0;
    stored = first == std::string_view::npos ? std::string_view{} : stored.substr(first + 1);
    const std::size_t second = stored.find('\r');
    m_nDirection = std::clamp(std::atoi(std::string(stored.substr(0, second)).c_str()), 0, 3);
    const std::string_view name = second == std::string_view::npos ? std::string_view{} : stored.substr(second + 1);
    const auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const Field& f) { return f.name == name; });
    m_nField = m_fields.empty() ? -1 : it == m_fields.end() ? 0 : static_cast<int>(it - m_fields.begin());
    m_strFieldText = CurrentValue();
}

std::string CSearchRecord::CurrentValue() const
{
    if (m_nField < 0 || m_nField >= static_cast<int>(m_fields.size()))
        return {};
    const Field& field = m_fields[static_cast<std::size_t>(m_nField)];
    return m_doc.GetFieldValue(m_doc.GetLabelFormat().m_nStartRecord, field.name, field.column);
}

void CSearchRecord::OnSelChangeIndexField(int index)
{
    m_nField = index;
    m_strFieldText = CurrentValue();
}

CSearchRecord::Result CSearchRecord::OnOK()
{
    const std::string name =
        m_nField >= 0 && m_nField < static_cast<int>(m_fields.size()) ? m_fields[static_cast<std::size_t>(m_nField)].name : "";
    CLabelFormat& format = m_doc.GetLabelFormat();
    format.m_strStartRecordSearch = std::to_string(m_nMode) + "\r" + std::to_string(m_nDirection) + "\r" + name;
    if (m_nMode == 0) {
        const long number = std::strtol(m_strRecordNumber.c_str(), nullptr, 10);
        format.m_nStartRecord = static_cast<int>(std::clamp<long>(number, 1, std::max(GetRecordCount(), 1)));
        return Result::closed;
    }
    return SetStartRecord(m_doc, m_strFieldText) ? Result::closed : Result::notFound;
}

} // namespace glyph
