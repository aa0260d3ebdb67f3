// A scratch directory tree for tests of the DOS services, removed when the test ends.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace test {

class TempTree {
public:
    TempTree()
    {
        static std::atomic<int> serial{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("qm_dos_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempTree()
    {
        // Give back every permission a test took away, or the tree cannot be removed. A
        // directory is opened up before the walk descends into it.
        std::error_code ec;
        chmod(m_path.c_str(), 0755);
        for (auto it = std::filesystem::recursive_directory_iterator(
                 m_path, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                chmod(it->path().c_str(), 0755);
        std::filesystem::remove_all(m_path, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }

    std::filesystem::path file(const std::string& relative, const std::string& content = "")
    {
        const std::filesystem::path p = m_path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::filesystem::path dir(const std::string& relative)
    {
        const std::filesystem::path p = m_path / relative;
        std::filesystem::create_directories(p);
        return p;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace test
