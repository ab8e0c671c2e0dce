#include "common/data_folder.h"

// On this platform only "/" separates folders: a colon or a backslash is part of a name.
std::string DataFolderFromExecutablePath(std::string_view executablePath) {
    const std::size_t cut = executablePath.find_last_of('/');
    if (cut == std::string_view::npos) return "./";
    return std::string(executablePath.substr(0, cut + 1));
}
