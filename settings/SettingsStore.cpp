#include "settings/SettingsStore.h"

#include "settings/ReplaceFile.h"

#include <tinyxml.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// In UTF-8 mode TinyXML steps over the terminating NUL when a text ends inside a multi-byte
// character (a lead byte of length 4 as the last byte puts it three bytes further), and its
// LoadFile leaves no room there. The parser gets the text with NULs to spare instead.
constexpr std::size_t ParserOverrun = 4;

// The file's bytes as TinyXML's LoadFile hands them to its parser: up to the first NUL, with every
// CR LF and lone CR made LF. Only a regular file is read: a FIFO would block the start.
std::optional<std::string> readXmlText(const std::string& fileName)
{
    const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    bool readable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string bytes;
    char chunk[16384];
    while (readable) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0)
            bytes.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0)
            break;
        else if (errno != EINTR)
            readable = false;
    }
    close(fd);
    if (!readable)
        return std::nullopt;

    std::string text;
    text.reserve(bytes.size() + ParserOverrun);
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        text += '\n';
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    return text;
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
    std::optional<std::string> text = readXmlText(fileName);
    if (!text)
        return;
    text->append(ParserOverrun, '\0');
    TiXmlDocument document;
    document.Parse(text->c_str());
    if (document.Error())
        return;
    TiXmlElement* root = TiXmlHandle(&document).FirstChildElement().Element();
    if (!root)
        return;

    name = root->Value();

    messages.clear();
    for (TiXmlElement* message = firstEntry(root, "Messages"); message; message = message->NextSiblingElement()) {
        if (const char* value = message->GetText())
            messages[message->Value()] = value;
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
