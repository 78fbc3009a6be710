#include "services/FileFilters.h"

namespace glyph {

std::string DocumentStringField(std::string_view docString, int index)
{
    for (int i = 0; i < index; ++i) {
        const auto next = docString.find('\n');
        if (next == std::string_view::npos)
            return {};
        docString.remove_prefix(next + 1);
    }
    return std::string(docString.substr(0, docString.find('\n')));
}

bool AppendFilterSuffix(FileDialogFilters& dialog, std::string_view docString, bool makeDefault)
{
    const std::string name = DocumentStringField(docString, DOCSTRING_FILTER_NAME);
    const std::string extension = DocumentStringField(docString, DOCSTRING_FILTER_EXT);
    if (name.empty() || extension.empty())
        return false;
    if (makeDefault) {
        dialog.defaultExtension = extension.front() == '.' ? extension.substr(1) : extension;
        dialog.selectedFilter = static_cast<int>(dialog.filters.size()) + 1;
    }
    dialog.filters.push_back({name, "*" + extension});
    return true;
}

} // namespace glyph
