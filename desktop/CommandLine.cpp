#include "desktop/CommandLine.h"

#include "desktop/LocationUri.h"

#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// Qt writes a placeholder where the program's name belongs when no application object exists yet.
QString withProgramName(QString text)
{
    return text.replace(QStringLiteral("<executable_name>"), QStringLiteral("vellumtrope"));
}

// "scheme://…": a location of another kind, never a relative path.
bool hasScheme(const std::string& argument)
{
    const std::size_t end = argument.find("://");
    return end != std::string::npos && end > 0 && std::isalpha(static_cast<unsigned char>(argument[0]))
        && std::all_of(argument.begin(), argument.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
           });
}

std::string fullLocation(const std::string& argument, const std::string& workingFolder)
{
    // A URL as it is, a file URI as its path, the scheme in any case. Any other scheme stays as
    // given, for the player to say that it cannot open it.
    if (const auto location = locationFromUri(argument))
        return *location;
    if (hasScheme(argument))
        return argument;
    // One name for one file: without "." and "..", as the launcher names what it plays ahead.
    const std::filesystem::path path(argument);
    std::string full = (path.is_absolute() ? path : std::filesystem::path(workingFolder) / path).lexically_normal().string();
    if (full.size() > 1 && full.ends_with('/'))
        full.pop_back();
    return full;
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args, const std::string& workingFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays audio files, folders and internet radio."));
    // Not Qt's own help option: its --help-all promises Qt's options, which are not taken here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    QCommandLineOption helpAll(QStringLiteral("help-all"));
    helpAll.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(helpAll);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("locations"),
                                 QStringLiteral("Files, folders or http(s) URLs, appended to the playlist in "
                                                "order; the first plays."),
                                 QStringLiteral("[FILE|FOLDER|URL]..."));

    // Options go to the parser; locations never do, so their bytes need no decoding.
    CommandLine result;
    QStringList options{QStringLiteral("vellumtrope")};
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (argument.empty())
            continue;   // names nothing (made a path, it would be the working folder)
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
            options << QFile::decodeName(QByteArray::fromStdString(argument));
        else
            result.locations.push_back(fullLocation(argument, workingFolder));
    }

    if (!parser.parse(options)) {
        result.action = Action::Refuse;
        result.text = (parser.errorText() + QLatin1Char('\n') + withProgramName(parser.helpText())).toStdString();
    } else if (parser.isSet(help) || parser.isSet(helpAll)) {
        result.action = Action::PrintHelp;
        result.text = withProgramName(parser.helpText()).toStdString();
    } else if (parser.isSet(version)) {
        result.action = Action::PrintVersion;
        result.text = "vellumtrope " VT_VERSION "\n";
    }
    if (result.action != Action::Run)
        result.locations.clear();
    return result;
}
