#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/atomic_file.h"

// A private folder for the files a reader is given, kept for the whole fuzzing run.
inline const std::string& FuzzFolder() {
    static const std::string folder = [] {
        const auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path();
        const auto dir = base / ("zenfa_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }();
    return folder;
}

inline std::string PutFuzzFile(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzFolder() + name;
    WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data), size));
    return path;
}
