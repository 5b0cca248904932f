// A fresh data root for one test: LOCALAPPDATA points at a new temporary folder, removed afterwards.
// With noRoot() the three root variables are unset, so the game has no data folder at all.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace qv::testing {

class TempDataRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ::setenv("LOCALAPPDATA", root_.c_str(), 1);
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
        std::error_code ec;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(root_, ec);
    }
    void noRoot() {
        for (const char* name : kVariables)
            ::unsetenv(name);
    }
    // The "Quorvane" folder inside the temporary root.
    std::filesystem::path data() const { return root_ / "Quorvane"; }
    void writeFile(const std::filesystem::path& path, const std::string& content) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::filesystem::path root_;

  private:
    static constexpr const char* kVariables[] = {"LOCALAPPDATA", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
};

} // namespace qv::testing
