/*
 * Copies a label format's data-source settings into one value and back, member by member, so a
 * dialog can edit a copy and a command can compare and apply it whole. From and ApplyTo copy the
 * same nine members, so a new setting must be added to both or it is lost on the round trip.
 */
#include "dialogs/DataSourceSettings.h"

#include "document/LabelFormat.h"

namespace glyph {

DATASOURCESETTINGS DATASOURCESETTINGS::From(const CLabelFormat& format)
{
    DATASOURCESETTINGS settings;
    settings.m_nKind = format.m_nDataSourceKind;
    settings.m_strFieldList = format.m_strFieldList;
    settings.m_strStartRecordSearch = format.m_strStartRecordSearch;
    settings.m_strDataFile = format.m_strDataFile;
    settings.m_strTextFormat = format.m_strTextFormat;
    settings.m_strDataText1 = format.m_strDataText1;
    settings.m_strDataText2 = format.m_strDataText2;
    settings.m_strTable = format.m_strTable;
    settings.m_strConnection = format.m_strConnection;
    return settings;
}

// Overwrites every one of the nine members, so applying a value just taken with From leaves the
// format as it was.
void DATASOURCESETTINGS::ApplyTo(CLabelFormat& format) const
{
    format.m_nDataSourceKind = m_nKind;
    format.m_strFieldList = m_strFieldList;
    format.m_strStartRecordSearch = m_strStartRecordSearch;
    format.m_strDataFile = m_strDataFile;
    format.m_strTextFormat = m_strTextFormat;
    format.m_strDataText1 = m_strDataText1;
    format.m_strDataText2 = m_strDataText2;
    format.m_strTable = m_strTable;
    format.m_strConnection = m_strConnection;
}

} // namespace glyph
