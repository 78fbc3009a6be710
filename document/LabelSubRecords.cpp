#include "document/LabelSubRecords.h"

#include "services/StringUtil.h"

namespace glyph {

namespace {

// Field i of the split text as an int; a missing field reads as 0.
int IntField(const std::vector<std::string>& fields, std::size_t i)
{
    return i < fields.size() ? AtoI(fields[i]) : 0;
}

template <std::size_t N>
std::string JoinInts(const std::array<int, N>& values, char separator)
{
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i)
            text += separator;
        text += IntToText(values[i]);
    }
    return text;
}

template <std::size_t N>
std::array<int, N> SplitInts(std::string_view text, char separator)
{
    const auto fields = SplitString(text, separator);
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = IntField(fields, i);
    return values;
}

} // namespace

// --- CLabelBlockInfo

std::string CLabelBlockInfo::ToText() const
{
    return JoinInts(std::array{m_bBlocks, m_bBlockOrder, m_nBlockRows, m_nBlockColumns, m_nBlockRowGap,
                               m_nBlockColumnGap},
                    '|');
}

void CLabelBlockInfo::FromText(std::string_view text)
{
    const auto v = SplitInts<6>(text, '|');
    m_bBlocks = v[0];
    m_bBlockOrder = v[1];
    m_nBlockRows = v[2];
    m_nBlockColumns = v[3];
    m_nBlockRowGap = v[4];
    m_nBlockColumnGap = v[5];
}

// --- CLabelExcludeInfo

std::string CLabelExcludeInfo::ToText() const
{
    std::string text = IntToText(m_bExclude) + '|';
    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        if (i)
            text += ',';
        text += IntToText(m_positions[i]);
    }
    return text;
}

void CLabelExcludeInfo::FromText(std::string_view text)
{
    const auto fields = SplitString(text, '|');
    m_bExclude = IntField(fields, 0);
    m_positions.clear();
    if (fields.size() < 2 || fields[1].empty())
        return;
    for (const auto& piece : SplitString(fields[1], ','))
        m_positions.push_back(AtoI(piece));
}

void CLabelExcludeInfo::DropOutOfRange(int labelsPerPage)
{
    while (!m_positions.empty() && m_positions.back() >= labelsPerPage)
        m_positions.pop_back();
}

// --- CPageMarksInfo

std::string CPageMarksInfo::ToText() const
{
    return JoinInts(std::array{m_bPrintMarks, m_nMarkKind, m_bLabelOutline, m_bBlockDivision, m_bLabelHCenter,
                               m_nLabelHCenterDistance, m_bLabelVCenter, m_nLabelVCenterDistance, m_bBlockHCenter,
                               m_nBlockHCenterDistance, m_bBlockVCenter, m_nBlockVCenterDistance,
                               m_nOutlineDistance},
                    '|');
}

void CPageMarksInfo::FromText(std::string_view text)
{
    const auto v = SplitInts<13>(text, '|');
    m_bPrintMarks = v[0];
    m_nMarkKind = v[1];
    m_bLabelOutline = v[2];
    m_bBlockDivision = v[3];
    m_bLabelHCenter = v[4];
    m_nLabelHCenterDistance = v[5];
    m_bLabelVCenter = v[6];
    m_nLabelVCenterDistance = v[7];
    m_bBlockHCenter = v[8];
    m_nBlockHCenterDistance = v[9];
    m_bBlockVCenter = v[10];
    m_nBlockVCenterDistance = v[11];
    m_nOutlineDistance = v[12];
}

// --- CPageNumberInfo

std::string CPageNumberInfo::ToText() const
{
    return JoinInts(std::array{m_bPrint, m_bAutoAdvance, m_nX, m_nY, m_nRotation, m_nFontSize, m_nFontStyle,
                               m_nStartPage},
                    ',')
        + ',' + m_strFontFace + ',' + m_strTemplate;
}

void CPageNumberInfo::FromText(std::string_view text)
{
    // Eight ints and the face are ','-fields taken off the front with their comma;
    // whatever remains is the template, commas included.
    std::string fields[9];
    std::string_view rest = text;
    bool exhausted = false;
    for (auto& field : fields) {
        if (exhausted)
            break;
        const auto comma = rest.find(',');
        if (comma == std::string_view::npos) {
            field = std::string(rest);
            rest = {};
            exhausted = true;
        } else {
            field = std::string(rest.substr(0, comma));
            rest.remove_prefix(comma + 1);
        }
    }
    m_bPrint = AtoI(fields[0]);
    m_bAutoAdvance = AtoI(fields[1]);
    m_nX = AtoI(fields[2]);
    m_nY = AtoI(fields[3]);
    m_nRotation = AtoI(fields[4]);
    m_nFontSize = AtoI(fields[5]);
    m_nFontStyle = AtoI(fields[6]);
    m_nStartPage = AtoI(fields[7]);
    m_strFontFace = fields[8];
    m_strTemplate = exhausted ? std::string() : std::string(rest);
}

// --- COutputOptionInfo

std::string COutputOptionInfo::ToText() const
{
    return JoinInts(std::array{m_bShowQueryFields, m_bHideQuantity, m_bHideCopies, m_bEditInPrintOnlyMode,
                               m_bUseDriverDefaults, m_bUseDeviceDefaults},
                    ',');
}

void COutputOptionInfo::FromText(std::string_view text)
{
    const auto v = SplitInts<6>(text, ',');
    m_bShowQueryFields = v[0];
    m_bHideQuantity = v[1];
    m_bHideCopies = v[2];
    m_bEditInPrintOnlyMode = v[3];
    m_bUseDriverDefaults = v[4];
    m_bUseDeviceDefaults = v[5];
}

// --- CDataCopiesInfo

std::string CDataCopiesInfo::ToText() const
{
    return IntToText(m_bCopiesFromField) + ',' + m_strFieldName + ',' + IntToText(m_nFieldIndex) + ','
        + IntToText(m_bAutoQuantity) + ',' + IntToText(m_bAskFirstCopies);
}

void CDataCopiesInfo::FromText(std::string_view text)
{
    const auto fields = SplitString(text, ',');
    m_bCopiesFromField = IntField(fields, 0);
    m_strFieldName = fields.size() > 1 ? fields[1] : std::string();
    m_nFieldIndex = IntField(fields, 2);
    m_bAutoQuantity = IntField(fields, 3);
    m_bAskFirstCopies = IntField(fields, 4);
}

} // namespace glyph
