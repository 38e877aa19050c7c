#include "settings/SettingsStore.h"

#include "settings/ReplaceFile.h"

#include <tinyxml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// TinyXML sizes its buffer from the file's end offset, which for a directory is a huge number
// and ends in bad_alloc; a FIFO would block the start. Only a regular file is handed over.
std::FILE* openRegularFile(const std::string& fileName)
{
    const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    std::FILE* in = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr;
    if (!in)
        close(fd);
    return in;
}

// Reading begins only when the section's first child node is an element; a comment or text
// first means the section is read as empty.
TiXmlElement* firstEntry(TiXmlHandle root, const char* section)
{
    return root.FirstChild(section).FirstChild().Element();
}

} // namespace

void SettingsStore::save(const std::string& fileName) const
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* root = new TiXmlElement(name);
    document.LinkEndChild(root);

    auto* comment = new TiXmlComment();
    comment->SetValue(" Settings for " + name + " ");
    root->LinkEndChild(comment);

    auto* messageList = new TiXmlElement("Messages");
    root->LinkEndChild(messageList);
    for (const auto& [key, value] : messages) {
        auto* message = new TiXmlElement(key);
        message->LinkEndChild(new TiXmlText(value));
        messageList->LinkEndChild(message);
    }

    auto* windowList = new TiXmlElement("Windows");
    root->LinkEndChild(windowList);
    for (const WindowSettings& record : windows) {
        auto* window = new TiXmlElement("Window");
        windowList->LinkEndChild(window);
        window->SetAttribute("name", record.name);
        window->SetAttribute("x", record.x);
        window->SetAttribute("y", record.y);
        window->SetAttribute("w", record.w);
        window->SetAttribute("h", record.h);
    }

    replaceFile(fileName, [&](std::FILE* out) { return document.SaveFile(out); });
}

void SettingsStore::load(const std::string& fileName)
{
    std::FILE* in = openRegularFile(fileName);
    if (!in)
        return;
    TiXmlDocument document(fileName);
    const bool parsed = document.LoadFile(in);
    std::fclose(in);
    if (!parsed)
        return;
    TiXmlElement* root = TiXmlHandle(&document).FirstChildElement().Element();
    if (!root)
        return;

    name = root->Value();

    messages.clear();
    for (TiXmlElement* message = firstEntry(root, "Messages"); message; message = message->NextSiblingElement()) {
        if (const char* text = message->GetText())
            messages[message->Value()] = text;
    }

    windows.clear();
    for (TiXmlElement* window = firstEntry(root, "Windows"); window; window = window->NextSiblingElement()) {
        WindowSettings record;
        if (const char* windowName = window->Attribute("name"))
            record.name = windowName;
        // A value that does not start with a number leaves the default in place.
        window->QueryIntAttribute("x", &record.x);
        window->QueryIntAttribute("y", &record.y);
        window->QueryIntAttribute("w", &record.w);
        window->QueryIntAttribute("h", &record.h);
        windows.push_back(record);
    }
}
