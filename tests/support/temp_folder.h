#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Its name holds the process id, a counter and the running test's name, so tests
// running side by side, in one process or in many, never share a folder.
class TempFolder {
  public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        const std::string stem = "zenfa-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + "-" + CurrentTestName();
        m_dir = std::filesystem::temp_directory_path() / stem;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        std::filesystem::create_directories(m_dir, ec);
        if (ec) ADD_FAILURE() << "cannot make " << m_dir << ": " << ec.message();
    }
    ~TempFolder() { Remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Dir() const { return m_dir; }
    // With its trailing "/", the way the program keeps its data folder.
    std::string Folder() const { return m_dir.string() + "/"; }
    std::string Path(const std::string& name) const { return Folder() + name; }

    // Writes bytes as they are; a file that cannot be written fails the test.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
        out.close();
        if (!out) ADD_FAILURE() << "cannot write " << Path(name);
    }
    // The whole file; one that cannot be read fails the test and reads as empty.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        if (!in) {
            ADD_FAILURE() << "cannot read " << Path(name);
            return {};
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    static std::string CurrentTestName() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "";
        // Parameterised tests carry "/" in their names; keep the name one path component.
        for (char& c : name) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
            if (!plain) c = '_';
        }
        return name.substr(0, 150);  // well inside a file name's length limit
    }

    // A test may have made the folder, or something in it, read-only to provoke a failed
    // save; give the owner back every right first so the removal can reach everything.
    void Remove() const {
        namespace fs = std::filesystem;
        std::error_code ec;
        const auto all = fs::perm_options::add;
        fs::permissions(m_dir, fs::perms::owner_all, all, ec);
        for (auto it = fs::recursive_directory_iterator(m_dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, all, ec);
            ec.clear();
        }
        fs::remove_all(m_dir, ec);
    }

    std::filesystem::path m_dir;
};
