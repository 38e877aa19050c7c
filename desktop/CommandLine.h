// The command line's rules, free of windows: `vellumtrope [OPTIONS] [FILE|FOLDER|URL]...`.
// Arguments stay bytes from end to end, so any file name the file system allows gets through.
#pragma once

#include <string>
#include <vector>

class CommandLine {
public:
    enum class Action { Run, PrintHelp, PrintVersion, Refuse };

    // args is argv as given (args[0] the program); relative paths are taken against workingFolder.
    static CommandLine parse(const std::vector<std::string>& args, const std::string& workingFolder);

    Action action = Action::Run;
    // For Run: the locations in order, each a full path or a URL.
    std::vector<std::string> locations;
    // For the other actions: what to print (stdout for help and version, stderr for Refuse).
    std::string text;
    // The process's exit status for actions that end it: 0, or 2 for Refuse.
    int exitCode() const { return action == Action::Refuse ? 2 : 0; }
};
