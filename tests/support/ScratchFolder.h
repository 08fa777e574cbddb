// A fresh folder for one test, removed with everything in it when the test
// ends. The one scratch folder of every test layer: it uses nothing but the
// standard library, so the core tests share it with the GUI tests. It lies
// in the build's own scratch folder (KEYLOOM_TEST_SCRATCH_DIR), so a test
// run writes nothing anywhere else and two runs never meet.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = Root() + "/keyloom-test-XXXXXX";
        if (const char* made = mkdtemp(pattern.data()))
            m_path = made;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // The names in the folder, sorted: what a test expects a command to have left there.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(m_path, error))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The build's scratch folder, made when the first test needs it.
    static std::string Root()
    {
#ifdef KEYLOOM_TEST_SCRATCH_DIR
        const std::string root = KEYLOOM_TEST_SCRATCH_DIR;
#else
        const char* tmp = getenv("TMPDIR");
        const std::string root = tmp && *tmp ? tmp : "/tmp";
#endif
        // Traversable as /tmp is: a test that saves as another user reaches
        // its own folder inside.
        mkdir(root.c_str(), 0755);
        return root;
    }

private:
    std::string m_path;
};
