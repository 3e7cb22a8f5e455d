// A fresh folder for a test's files, removed with everything in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <algorithm>

namespace lumdat::test {

class temp_folder {
public:
    // A folder in `base` (the system's folder for temporary files unless
    // told).
    explicit temp_folder(const std::filesystem::path& base =
                             std::filesystem::temp_directory_path()) {
        std::random_device random;
        path_ = base / ("lumdat-test-" + std::to_string(random()) +
                        std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~temp_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    // Returns the path of `name` inside the folder.
    std::string operator/(const std::string& name) const {
        return (path_ / name).string();
    }
    const std::filesystem::path& path() const { return path_; }

    // Writes `bytes` to `name` and returns its path.
    std::string file_write(const std::string& name,
                           const std::string& bytes) const {
        const std::string file = *this / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // Returns the names of the folder's entries, hidden ones included.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// Returns the bytes of the file at `path` ("<missing>" when it cannot be
// read).
inline std::string file_read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace lumdat::test
