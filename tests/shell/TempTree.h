// Builds small file trees inside a temporary folder for the drop and import tests.
#pragma once

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

class TempTree {
public:
    // Every path below is relative to the tree's root.
    std::string path(const std::string& name = {}) const { return root.path().toStdString() + "/" + name; }
    void file(const std::string& name) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name)) << "x";
    }
    void folder(const std::string& name) const { std::filesystem::create_directories(path(name)); }
    void link(const std::string& name, const std::string& target) const
    {
        std::filesystem::create_symlink(target, path(name));
    }

private:
    QTemporaryDir root;
};
