// A temporary folder of layout sources for one test, removed when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace layout_test {

class SourceTree {
public:
    SourceTree() {
        static std::atomic<int> s_counter{0};
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::temp_directory_path() /
                 ("layout-" + std::string(info ? info->name() : "test") + "-" +
                  std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }
    ~SourceTree() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    SourceTree(const SourceTree&) = delete;
    SourceTree& operator=(const SourceTree&) = delete;

    std::string root() const { return m_root.string(); }
    // The full path of `relative`, its folders created.
    std::string path(const std::string& relative) const {
        const std::filesystem::path full = m_root / relative;
        std::filesystem::create_directories(full.parent_path());
        return full.string();
    }
    // Writes `text` to `relative`; returns the full path.
    std::string write(const std::string& relative, const std::string& text) const {
        const std::string full = path(relative);
        std::ofstream(full, std::ios::binary | std::ios::trunc) << text;
        return full;
    }

private:
    std::filesystem::path m_root;
};

} // namespace layout_test
