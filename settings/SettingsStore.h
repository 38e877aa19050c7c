// The settings document: a name, named messages and window records, saved as XML and read back.
#pragma once

#include <map>
#include <string>
#include <vector>

struct WindowSettings {
    WindowSettings() = default;
    WindowSettings(int x, int y, int w, int h, std::string name)
        : x(x), y(y), w(w), h(h), name(std::move(name)) {}

    int x = 0;
    int y = 0;
    int w = 100;
    int h = 100;
    std::string name = "Untitled";
};

class SettingsStore {
public:
    // Writes the whole store; a failed write leaves any previous file whole. Reports nothing.
    void save(const std::string& fileName) const;
    // Replaces the store's contents with the file's; an unreadable file leaves the store as it was.
    void load(const std::string& fileName);

    std::string name;
    std::map<std::string, std::string> messages;
    std::vector<WindowSettings> windows;
};
