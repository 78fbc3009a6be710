// The archive of stored documents and clipboard data: the byte layout of the class
// library our file format comes from. Little-endian integers; counts as a WORD or
// 0xFFFF + DWORD; strings with a byte / 0xFF+WORD / 0xFF 0xFFFF+DWORD length prefix
// (the wide form 0xFF 0xFFFE is read too); object references with class tags and one
// index map per archive. Bad input raises CArchiveException, never undefined behaviour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glyph {

class CArchive;
class CGMDoc;
class CObject;

class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        generic,
        readOnly,      // storing into a loading archive
        writeOnly,     // loading from a storing archive
        endOfFile,     // the data ended early
        badIndex,      // an object or class index that the map does not hold, or a refused back-reference
        badClass,      // an unknown class name, or a class of the wrong kind
        badSchema,     // a schema other than the registered one
        tooLarge,      // a length or count beyond what the input can hold
    };
    CArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

// A serializable class: its name as stored in files, its schema and its factory.
struct CRuntimeClass {
    const char* m_lpszClassName;
    std::uint16_t m_wSchema;
    std::unique_ptr<CObject> (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered class of that name, or nullptr.
    static const CRuntimeClass* FromName(std::string_view name);
    // Adds the class to the registry (by name); registering a name twice keeps the first.
    static void Register(const CRuntimeClass* cls);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const = 0;
    virtual void Serialize(CArchive& ar) = 0;
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
};

class CArchive {
public:
    enum Mode { store, load };
    static constexpr int kMaxObjectDepth = 256;

    // A storing archive that collects its bytes in memory.
    CArchive();
    // A loading archive over the given bytes.
    explicit CArchive(std::vector<std::uint8_t> bytes);

    // Largest file LoadFile accepts unless told otherwise.
    static constexpr std::size_t kDefaultMaxFileBytes = std::size_t{256} << 20;
    // A loading archive over the whole file; raises CFileException (platform/FileUtil.h).
    static CArchive LoadFile(const std::string& path, std::size_t maxBytes = kDefaultMaxFileBytes);
    // A loading archive that reads the file piece by piece as it is read, so that the
    // file's bytes are never held whole. Raises CFileException when the file cannot be
    // opened or read; a file that is shorter than it was when opened ends the archive
    // early (endOfFile).
    static CArchive OpenFile(const std::string& path, std::size_t maxBytes = kDefaultMaxFileBytes);
    // Writes the stored bytes over the file atomically (WriteFileAtomically): a failed
    // write leaves the old file as it was. Raises CFileException.
    void StoreToFile(const std::string& path) const;

    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // The bytes written so far (storing).
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> TakeBytes();
    // Loading: bytes not yet read.
    std::size_t Remaining() const { return (m_file ? m_fileSize : m_bytes.size()) - m_pos; }
    std::size_t Position() const { return m_pos; }

    // The document being stored or loaded; objects take their owner from it.
    CGMDoc* m_pDocument = nullptr;

    // Raw bytes.
    void Write(const void* data, std::size_t size);
    // Reads up to size bytes; answers how many were read.
    std::size_t Read(void* data, std::size_t size);
    // Reads exactly size bytes or raises endOfFile.
    void ReadExact(void* data, std::size_t size);

    // Integers, little-endian.
    CArchive& operator<<(std::uint8_t v);
    CArchive& operator<<(std::int8_t v);
    CArchive& operator<<(std::uint16_t v);
    CArchive& operator<<(std::int16_t v);
    CArchive& operator<<(std::uint32_t v);
    CArchive& operator<<(std::int32_t v);
    CArchive& operator<<(std::int64_t v);
    CArchive& operator<<(double v);
    CArchive& operator>>(std::uint8_t& v);
    CArchive& operator>>(std::int8_t& v);
    CArchive& operator>>(std::uint16_t& v);
    CArchive& operator>>(std::int16_t& v);
    CArchive& operator>>(std::uint32_t& v);
    CArchive& operator>>(std::int32_t& v);
    CArchive& operator>>(std::int64_t& v);
    CArchive& operator>>(double& v);

    // Counts: a WORD, or 0xFFFF and a DWORD for 0xFFFF and above. Every counted item
    // takes at least one byte, so ReadCount raises tooLarge for a count beyond the
    // bytes left: a forged count never drives a huge allocation or loop.
    void WriteCount(std::uint32_t count);
    std::uint32_t ReadCount();

    // Strings: UTF-8 in memory, the code page (GB18030) in the archive.
    CArchive& operator<<(const std::string& utf8);
    CArchive& operator>>(std::string& utf8);
    // Strings whose bytes are stored unconverted.
    void WriteByteString(std::string_view bytes);
    std::string ReadByteString();
    // The same into a string whose storage is reused (for readers of many items).
    void ReadByteString(std::string& bytes);
    // A count, then each string.
    void WriteStringList(const std::vector<std::string>& list);
    std::vector<std::string> ReadStringList();

    // Object references. Writing an object met before in this archive writes a
    // back-reference; nullptr writes the null tag.
    void WriteObject(const CObject* object);
    // Reads a reference to a new object of the given base class (or any class when
    // base is nullptr). The null tag gives nullptr. Objects nested more than
    // kMaxObjectDepth deep raise tooLarge. A back-reference to an object read
    // earlier raises badIndex: our files never hold one, and accepting it would let a
    // group contain itself.
    std::unique_ptr<CObject> ReadObject(const CRuntimeClass* base);
    // Like ReadObject, but a back-reference is answered with the earlier object
    // (not owned by the caller) in `existing`.
    struct ObjectRef {
        std::unique_ptr<CObject> created;
        CObject* existing = nullptr;
        CObject* get() const { return created ? created.get() : existing; }
    };
    ObjectRef ReadObjectRef(const CRuntimeClass* base);
    // ReadObject for a class T with a run-time class record (GLYPH_DECLARE_SERIAL).
    template <class T>
    std::unique_ptr<T> ReadObjectOf()
    {
        std::unique_ptr<CObject> object = ReadObject(&T::classRecord);
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }

private:
    enum class StringWidth { narrow, wide };
    // Reads a length prefix; a wide prefix marks UTF-16LE text of that many units.
    std::uint32_t ReadStringLength(StringWidth& width);
    // Reads a stored string: the code-page bytes, or the wide text as UTF-8.
    std::string ReadStoredString(StringWidth& width);
    void WriteStringLength(std::size_t length);
    void WriteIndexTag(std::uint32_t index, std::uint32_t flag);
    std::uint32_t AddToLoadMap(const void* entry, bool isClass);
    void AddToStoreMap(const void* entry);
    void Need(std::size_t size) const;
    void CheckStoring() const;
    void CheckLoading() const;
    void WriteClassTag(const CRuntimeClass* cls);
    const CRuntimeClass* ReadClassTag(std::uint32_t& objectIndex, bool& isBackReference,
                                      const CRuntimeClass* base);

    struct FileSource;
    CArchive(std::unique_ptr<FileSource> file, std::size_t size);
    // Copies size bytes at the position from the file's window, refilling it.
    void ReadFromFile(std::uint8_t* data, std::size_t size);

    Mode m_mode;
    // Storing: the bytes written. Loading from memory: all the bytes; from a file: the
    // window of the file that holds the position.
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    // Loading from a file: the file and its size when it was opened.
    std::unique_ptr<FileSource> m_file;
    std::size_t m_fileSize = 0;

    // One index map per archive; classes and objects share the numbering from 1.
    std::unordered_map<const void*, std::uint32_t> m_storeMap;
    std::vector<const void*> m_loadMap; // index -> class or object; [0] unused
    std::vector<bool> m_loadIsClass;
    std::uint32_t m_nextIndex = 1;
    // Objects being read inside one another; bounded so that forged nesting cannot
    // exhaust the stack.
    int m_loadDepth = 0;
};

// Stored fields that are 32-bit ints in the file.
inline void WriteInt(CArchive& ar, int v) { ar << static_cast<std::int32_t>(v); }
inline int ReadInt(CArchive& ar)
{
    std::int32_t v = 0;
    ar >> v;
    return v;
}

// Declares and defines the run-time class record of a serializable class.
#define GLYPH_DECLARE_SERIAL(cls)                                          \
public:                                                                    \
    static const ::glyph::CRuntimeClass classRecord;                      \
    const ::glyph::CRuntimeClass* GetRuntimeClass() const override { return &classRecord; } \
    static std::unique_ptr<::glyph::CObject> CreateObject();

#define GLYPH_IMPLEMENT_SERIAL(cls, base, schema)                          \
    std::unique_ptr<::glyph::CObject> cls::CreateObject() { return std::make_unique<cls>(); } \
    const ::glyph::CRuntimeClass cls::classRecord = {#cls, schema, &cls::CreateObject, base}; \
    namespace {                                                            \
    const bool registered_##cls = (::glyph::CRuntimeClass::Register(&cls::classRecord), true); \
    }

} // namespace glyph
