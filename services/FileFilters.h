// File-dialog filters from a document type's document string: the string's fields
// are separated by "\n" (window title, document name, new-document name, filter
// name, filter extension, type id, type name).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glyph {

enum DocStringField {
    DOCSTRING_WINDOW_TITLE = 0,
    DOCSTRING_DOC_NAME,
    DOCSTRING_FILE_NEW_NAME,
    DOCSTRING_FILTER_NAME,
    DOCSTRING_FILTER_EXT,
    DOCSTRING_TYPE_ID,
    DOCSTRING_TYPE_NAME,
};

// Field `index` of a document string; empty when the string has no such field.
std::string DocumentStringField(std::string_view docString, int index);

struct FileFilter {
    std::string text;     // shown
    std::string pattern;  // "*.gmd"
};

struct FileDialogFilters {
    std::vector<FileFilter> filters;
    std::string defaultExtension; // without the dot
    int selectedFilter = 0;       // the filter selected when the dialog opens, from 1; 0 none
};

// Adds the document type's filter (its filter name and "*" with its extension) when
// its document string gives both; with `makeDefault` its extension becomes the
// dialog's default extension and the new filter the selected one. False when the
// string gives no filter.
bool AppendFilterSuffix(FileDialogFilters& dialog, std::string_view docString, bool makeDefault);

} // namespace glyph
