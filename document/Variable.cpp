#include "document/Variable.h"

#include "services/PropertyBag.h"
#include "services/Resources.h"
#include "services/StringUtil.h"
#include "document/DateTimeFormat.h"
#include "document/Document.h"
#include "objects/DrawObj.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <tuple>

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CVariable, nullptr, 0)

namespace {

// The default texts, one string each for every variable that holds them.
const SharedText& DefaultPrompt()
{
    // Per thread, and made again when the language's text changed.
    thread_local SharedText prompt;
    const std::string text = LoadResourceString(IDS_DEFAULT_PROMPT);
    prompt = text.empty() ? std::string_view("输入数据：") : std::string_view(text);
    return prompt;
}

const SharedText& DefaultAlphabet()
{
    static const SharedText alphabet("0123456789");
    return alphabet;
}

const SharedText& DefaultAllowedChars()
{
    static const SharedText allowed("1234567890");
    return allowed;
}

// A bag with the sample script only.
const SharedPropertyBag& SampleScriptBag()
{
    static const SharedPropertyBag bag = [] {
        SharedPropertyBag made;
        made.Set(VARPROP_SCRIPT, kSampleScript);
        return made;
    }();
    return bag;
}

} // namespace

void RegisterVariableClass() { CRuntimeClass::Register(&CVariable::classRecord); }

CVariable::CVariable() { ResetToDefaults(); }

CVariable::CVariable(int kind)
{
    ResetToDefaults();
    m_nKind = kind;
    if (kind == VARKIND_DATE)
        m_strValue = CutBeforeLineFeed(FormatDateValue(0, DateFormatString(0), CurrentTime()));
    else if (kind == VARKIND_TIME)
        m_strValue = CutBeforeLineFeed(FormatTimeValue(TimeFormatString(0), CurrentTime()));
    else if (kind >= VARKIND_CONSTANT && kind <= VARKIND_SCRIPT)
        m_strValue = kNewVariableValue;
}

CVariable::CVariable(std::string_view value)
{
    ResetToDefaults();
    m_strValue = value;
}

CVariable::~CVariable() = default;

void CVariable::ResetToDefaults()
{
    m_nId = 0;
    m_nKind = VARKIND_CONSTANT;
    m_strName.clear();
    m_strValue.clear();
    m_pDoc = nullptr;
    m_nSerialBase = SERIALBASE_DECIMAL;
    m_nStep = 1;
    m_nRepeat = 1;
    m_nSerialMode = SERIALMODE_LABELS;
    m_strAlphabet = DefaultAlphabet();
    m_strReserved1.clear();
    m_strReserved2.clear();
    m_strField.clear();
    m_nFormat = 0;
    m_nOffset = 0;
    m_strReserved3.clear();
    m_strPrompt = DefaultPrompt();
    m_strReserved4.clear();
    m_nTextFlags = 0;
    m_nMinLength = 1;
    m_nPadSide = 0;
    m_nPadChar = '0';
    m_nMaxLength = 8;
    m_nCutSide = 0;
    m_nReserved = 0;
    m_nDropLeft = 0;
    m_nDropRight = 0;
    m_nKeepMode = 0;
    m_nKeepCount = 1;
    m_nAllowedSet = 0;
    m_strAllowedChars = DefaultAllowedChars();
    m_nIllegalAction = 0;
    m_nReplaceChar = '0';
    m_properties = SampleScriptBag();
}

void CVariable::Assign(const CVariable& from)
{
    if (&from == this)
        return;
    m_nId = from.m_nId;
    m_nKind = from.m_nKind;
    m_strName = from.m_strName;
    m_strValue = from.m_strValue;
    m_pDoc = from.m_pDoc;
    m_nSerialBase = from.m_nSerialBase;
    m_nStep = from.m_nStep;
    m_nRepeat = from.m_nRepeat;
    m_nSerialMode = from.m_nSerialMode;
    m_strAlphabet = from.m_strAlphabet;
    m_strReserved1 = from.m_strReserved1;
    m_strReserved2 = from.m_strReserved2;
    m_strField = from.m_strField;
    m_nFormat = from.m_nFormat;
    m_nOffset = from.m_nOffset;
    m_strReserved3 = from.m_strReserved3;
    m_strPrompt = from.m_strPrompt;
    m_strReserved4 = from.m_strReserved4;
    m_nTextFlags = from.m_nTextFlags;
    m_nMinLength = from.m_nMinLength;
    m_nPadSide = from.m_nPadSide;
    m_nPadChar = from.m_nPadChar;
    m_nMaxLength = from.m_nMaxLength;
    m_nCutSide = from.m_nCutSide;
    m_nReserved = from.m_nReserved;
    m_nDropLeft = from.m_nDropLeft;
    m_nDropRight = from.m_nDropRight;
    m_nKeepMode = from.m_nKeepMode;
    m_nKeepCount = from.m_nKeepCount;
    m_nAllowedSet = from.m_nAllowedSet;
    m_strAllowedChars = from.m_strAllowedChars;
    m_nIllegalAction = from.m_nIllegalAction;
    m_nReplaceChar = from.m_nReplaceChar;
    m_properties = from.m_properties;
}

bool CVariable::IsEqual(const CVariable& other) const
{
    if (&other == this)
        return true;
    const auto settings = [](const CVariable& v) {
        return std::tie(v.m_nKind, v.m_strName, v.m_strValue, v.m_pDoc, v.m_nSerialBase, v.m_nStep, v.m_nRepeat,
                        v.m_nSerialMode, v.m_strAlphabet, v.m_strReserved1, v.m_strReserved2, v.m_strField,
                        v.m_nFormat, v.m_nOffset, v.m_strReserved3, v.m_strPrompt, v.m_strReserved4,
                        v.m_nTextFlags, v.m_nMinLength, v.m_nPadSide, v.m_nPadChar, v.m_nMaxLength, v.m_nCutSide,
                        v.m_nReserved, v.m_nDropLeft, v.m_nDropRight, v.m_nKeepMode, v.m_nKeepCount,
                        v.m_nAllowedSet, v.m_strAllowedChars, v.m_nIllegalAction, v.m_nReplaceChar);
    };
    // Equal maps hold the same ids with the same values.
    return settings(*this) == settings(other) && m_properties == other.m_properties;
}

std::unique_ptr<CVariable> CVariable::Clone() const
{
    auto clone = std::make_unique<CVariable>(std::string_view(m_strValue));
    clone->Assign(*this);
    return clone;
}

CVariable* CVariable::Clone(CGMDoc& doc) const { return doc.AddVariable(Clone()); }

void CVariable::BindObject(CDrawObj* object) { m_boundObjects.push_back(object); }

bool CVariable::UnbindObject(CDrawObj* object)
{
    // From the end: objects go in reverse order when a document closes.
    const auto it = std::find(m_boundObjects.rbegin(), m_boundObjects.rend(), object);
    if (it != m_boundObjects.rend())
        m_boundObjects.erase(std::next(it).base());
    if (!m_boundObjects.empty() || !m_pDoc)
        return false;
    // The document owns the variable: removing it there deletes it.
    return m_pDoc->RemoveVariable(this);
}

void CVariable::NotifyBoundObjects() const
{
    // A copy: an object's reaction must not disturb the walk.
    const std::vector<CDrawObj*> objects = m_boundObjects;
    for (CDrawObj* object : objects)
        object->OnContentChanged();
}

bool CVariable::IsPrompted() const
{
    return m_nKind == VARKIND_KEYBOARD || (m_nKind == VARKIND_SERIAL && (m_nTextFlags & VARFLAG_PROMPTSTART));
}

std::string CVariable::GetProperty(int id) const { return m_properties.Get(id); }

std::string CVariable::SetProperty(int id, std::string_view value) { return m_properties.Set(id, value); }

void CVariable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteInt(ar, m_nId);
        WriteInt(ar, m_nKind);
        ar << m_strName << m_strValue;
        for (int v : {m_nSerialBase, m_nStep, m_nRepeat, m_nSerialMode})
            WriteInt(ar, v);
        ar << m_strAlphabet << m_strReserved1 << m_strReserved2 << m_strField;
        WriteInt(ar, m_nFormat);
        WriteInt(ar, m_nOffset);
        ar << m_strReserved3 << m_strPrompt << m_strReserved4;
        for (int v : {m_nTextFlags, m_nMinLength, m_nPadSide, m_nPadChar, m_nMaxLength, m_nCutSide, m_nReserved,
                      m_nDropLeft, m_nDropRight, m_nKeepMode, m_nKeepCount, m_nAllowedSet})
            WriteInt(ar, v);
        ar << m_strAllowedChars;
        WriteInt(ar, m_nIllegalAction);
        WriteInt(ar, m_nReplaceChar);
        m_properties.Store(ar);
        return;
    }

    m_nId = ReadInt(ar);
    m_nKind = ReadInt(ar);
    ar >> m_strName >> m_strValue;
    for (int* v : {&m_nSerialBase, &m_nStep, &m_nRepeat, &m_nSerialMode})
        *v = ReadInt(ar);
    ar >> m_strAlphabet >> m_strReserved1 >> m_strReserved2 >> m_strField;
    m_nFormat = ReadInt(ar);
    m_nOffset = ReadInt(ar);
    ar >> m_strReserved3 >> m_strPrompt >> m_strReserved4;
    for (int* v : {&m_nTextFlags, &m_nMinLength, &m_nPadSide, &m_nPadChar, &m_nMaxLength, &m_nCutSide, &m_nReserved,
                   &m_nDropLeft, &m_nDropRight, &m_nKeepMode, &m_nKeepCount, &m_nAllowedSet})
        *v = ReadInt(ar);
    ar >> m_strAllowedChars;
    m_nIllegalAction = ReadInt(ar);
    m_nReplaceChar = ReadInt(ar);
    // Items are merged into the bag: the sample script stays unless the file has one,
    // and a stored sample script keeps the one string every variable shares.
    m_properties.Merge(ar);
    m_pDoc = ar.m_pDocument;
}

} // namespace glyph
