// The command line's rules and the location <-> URI forms the bus carries. Runs without any Qt
// application object, as the program parses before it has one.
#include "desktop/CommandLine.h"
#include "desktop/LocationUri.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

// One row: the arguments, and everything the result is compared with. Rows for help, version and
// refusal expect no locations even when a file was named, as in "a.mp3 -h".
struct ParseCase {
    const char* name;
    std::vector<std::string> args;   // after the program's name
    Action action;
    std::vector<std::string> locations;
    int exitCode;
    const char* textHas;             // part of what is printed ("" for Run)
};

// Test names show the case, not its bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class CommandLineCases : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineCases, ActionLocationsExitCodeAndText)
{
    const ParseCase& c = GetParam();
    // parse takes the program's name as the first element, as in argv, and skips it. Its second
    // parameter is the folder relative names are joined to: "b.mp3" becomes "/home/u/music/b.mp3".
    std::vector<std::string> args{"/usr/bin/vellumtrope"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandLine parsed = CommandLine::parse(args, "/home/u/music");
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.locations, c.locations);
    EXPECT_EQ(parsed.exitCode(), c.exitCode);
    // An empty textHas is found at position 0 of any text, so this says nothing about Run rows;
    // the stricter check below covers them.
    EXPECT_NE(parsed.text.find(c.textHas), std::string::npos) << parsed.text;
    if (c.action == Action::Run) {
        EXPECT_EQ(parsed.text, "");
    }
}

// The space and the dot also end the two hex escapes, which would otherwise take in any hex digit
// that followed.
const std::string latin1Name = "caf\xe9 \xff.mp3";   // not UTF-8: bytes must survive as they are

// A scheme needs "//" to count, except for file: "a:b.mp3" is a name in the folder, but
// "file:/tmp/d%23.mp3" is the path "/tmp/d#.mp3". A file URI naming another host is kept whole, as
// it has no local path. The row's name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineCases,
    testing::Values(
        ParseCase{"Nothing", {}, Action::Run, {}, 0, ""},
        ParseCase{"InOrderRelativeTakenAgainstTheFolder",
                  {"b.mp3", "/abs/a.ogg", "sub/dir", "http://radio.example/live", "HTTPS://x/y"},
                  Action::Run,
                  {"/home/u/music/b.mp3", "/abs/a.ogg", "/home/u/music/sub/dir", "http://radio.example/live",
                   "HTTPS://x/y"},
                  0, ""},
        ParseCase{"DotsAndDoubleSlashesLeftOut", {".", "../a/./b.wav", "/abs//c/../d.ogg", "sub/"}, Action::Run,
                  {"/home/u/music", "/home/u/a/b.wav", "/abs/d.ogg", "/home/u/music/sub"}, 0, ""},
        ParseCase{"FileUriBecomesItsPath", {"file:///tmp/a%20b.mp3", "FILE:///tmp/c.ogg", "file:/tmp/d%23.mp3"},
                  Action::Run, {"/tmp/a b.mp3", "/tmp/c.ogg", "/tmp/d#.mp3"}, 0, ""},
        ParseCase{"OtherSchemesStayAsGiven", {"sftp://host/a.mp3", "file://otherhost/b.mp3", "a:b.mp3"}, Action::Run,
                  {"sftp://host/a.mp3", "file://otherhost/b.mp3", "/home/u/music/a:b.mp3"}, 0, ""},
        ParseCase{"EmptyArgumentNamesNothing", {"", "a.mp3", ""}, Action::Run, {"/home/u/music/a.mp3"}, 0, ""},
        ParseCase{"BytesKept", {latin1Name}, Action::Run, {"/home/u/music/" + latin1Name}, 0, ""},
        ParseCase{"DoubleDashEndsOptions", {"--", "-v.mp3", "--help"}, Action::Run,
                  {"/home/u/music/-v.mp3", "/home/u/music/--help"}, 0, ""},
        ParseCase{"LoneDashIsALocation", {"-"}, Action::Run, {"/home/u/music/-"}, 0, ""},
        ParseCase{"Help", {"--help"}, Action::PrintHelp, {}, 0, "Usage: vellumtrope [options] [FILE|FOLDER|URL]..."},
        ParseCase{"HelpAll", {"--help-all"}, Action::PrintHelp, {}, 0, "Usage: vellumtrope"},
        ParseCase{"ShortHelpWinsOverLocations", {"a.mp3", "-h"}, Action::PrintHelp, {}, 0, "--version"},
        ParseCase{"Version", {"--version"}, Action::PrintVersion, {}, 0, "vellumtrope 0."},
        ParseCase{"ShortVersion", {"-v", "a.mp3"}, Action::PrintVersion, {}, 0, "vellumtrope 0."},
        ParseCase{"UnknownOption", {"--frobnicate", "a.mp3"}, Action::Refuse, {}, 2, "Unknown option 'frobnicate'"},
        ParseCase{"UnknownOptionShowsUsage", {"-x"}, Action::Refuse, {}, 2, "Usage: vellumtrope"}),
    [](const auto& info) { return std::string(info.param.name); });

// The help lists only what the program takes: Qt's own options (-platform, ...) are not.
TEST(CommandLine, HelpPromisesNoQtOptions)
{
    const CommandLine parsed = CommandLine::parse({"vellumtrope", "--help"}, "/");
    EXPECT_EQ(parsed.text.find("Qt"), std::string::npos) << parsed.text;
    // The option is still accepted, as the HelpAll row shows; it is only left out of the list.
    EXPECT_EQ(parsed.text.find("help-all"), std::string::npos) << parsed.text;
    // An empty text would pass both checks above; this one rules it out.
    EXPECT_NE(parsed.text.find("--help"), std::string::npos) << parsed.text;
}

TEST(LocationUri, PathsAndUrlsRoundTripThroughUris)
{
    // Escaping works byte by byte, so the single byte E9 becomes %E9 without being taken for text
    // in some encoding. A literal percent sign becomes %25, or the way back would read it as the
    // start of an escape. An http address passes unchanged, with its port and query.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/music/a b#1%.mp3", "file:///music/a%20b%231%25.mp3"},
        {"/m/" + latin1Name, "file:///m/caf%E9%20%FF.mp3"},
        {"http://radio.example:8000/live?x=1", "http://radio.example:8000/live?x=1"},
    };
    for (const auto& [location, uri] : cases) {
        EXPECT_EQ(uriFromLocation(location), uri);
        EXPECT_EQ(locationFromUri(uri), location);
    }
    // Other spellings of a local file are understood too: localhost as the host, a single slash,
    // and a scheme in mixed case.
    EXPECT_EQ(locationFromUri("file://localhost/m/x.ogg"), "/m/x.ogg");
    EXPECT_EQ(locationFromUri("File:/m/a%20b.ogg"), "/m/a b.ogg");
    EXPECT_EQ(locationFromUri("ftp://host/x.mp3"), std::nullopt);
    EXPECT_EQ(locationFromUri("file://otherhost/x.mp3"), std::nullopt);
    EXPECT_EQ(locationFromUri("relative.mp3"), std::nullopt);
}

} // namespace
