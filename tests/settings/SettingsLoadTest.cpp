/*
 * Runs a table of file contents through load and compares the whole resulting store with the
 * expected one. Each case loads into a store that already holds data, which shows both what was
 * read and what was replaced. Where the file cannot be used, the store must come back unchanged.
 * The table gives one test per row, named after the row's label, and a separate test puts a
 * directory in the file's place.
 */
#include "SettingsTestSupport.h"

#include <cctype>
#include <optional>

namespace {

using namespace std::string_literals;
using Messages = std::map<std::string, std::string>;
using Windows = std::vector<WindowSettings>;

// What every case loads into: anything left of it shows which members load kept.
SettingsStore filledStore()
{
    SettingsStore store;
    store.name = "before";
    store.messages = {{"old", "kept"}};
    store.windows = {{1, 2, 3, 4, "Old"}};
    return store;
}

// An absent file and an empty one are different cases, hence an optional instead of an empty
// string. An expected store is compared whole, so a section the file lacks must end up empty and
// not keep its old content.
struct LoadCase {
    const char* label;
    std::optional<std::string> file;    // nullopt: no file at all
    std::optional<SettingsStore> expected;    // nullopt: the store stays as it was
};

// googletest finds this through the argument's type and prints the label in place of the raw bytes
// of the struct.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.label; }

SettingsStore store(std::string name, Messages messages, Windows windows)
{
    SettingsStore result;
    result.name = std::move(name);
    result.messages = std::move(messages);
    result.windows = std::move(windows);
    return result;
}

// Holds the defaults of a record without attributes; the rows below show them as 0, 0, 100, 100
// and "Untitled". It has to stand above the table, which copies it while being initialized.
const WindowSettings untitled;

// An attribute without a leading number keeps its default: h="-" stays 100, while w="0x10" stops
// after the first digit and gives 0. A section whose first child is a comment or text yields no
// entries, though a comment between later records does no harm. Line breaks inside a message
// condense to one space, so "v\r\nw" loads as "v w". The row with a NUL needs the s suffix,
// because a plain literal turned into a string would end there.
const LoadCase loadCases[] = {
    {"every element under Windows is a record, attributes or not",
     "<r><Windows><Window name=\"A\" x=\"1\" y=\"2\" w=\"3\" h=\"4\" extra=\"9\"/>loose text<Frame name=\"B\"/>"
     "<!-- between --><Window/></Windows></r>",
     store("r", {}, {{1, 2, 3, 4, "A"}, {0, 0, 100, 100, "B"}, untitled})},
    {"a comment first hides the sections' elements",
     "<r><Messages><!-- c --><a>1</a></Messages><Windows><!-- c --><Window name=\"A\"/></Windows></r>",
     store("r", {}, {})},
    {"text first hides the sections' elements too",
     "<r><Messages>lead<a>1</a></Messages><Windows>lead<Window/></Windows></r>", store("r", {}, {})},
    {"messages without leading text are skipped; a later duplicate wins",
     "<r><Messages><empty /><nested><c>x</c></nested><d>first</d><mixed>text<f/></mixed><d>later</d>"
     "</Messages></r>",
     store("r", {{"d", "later"}, {"mixed", "text"}}, {})},
    {"integers are read as %d reads them",
     "<r><Windows><Window x=\"12.7\" y=\"abc\" w=\"-8\" h=\" +5px\"/><Window x=\"007\" y=\"\" w=\"0x10\" h=\"-\"/>"
     "</Windows></r>",
     store("r", {}, {{12, 0, -8, 5, "Untitled"}, {7, 0, 0, 100, "Untitled"}})},
    {"attribute values are taken as written, entities decoded",
     "<r><Windows><Window name=\"  a &amp; b &quot;c&quot; \"/></Windows></r>",
     store("r", {}, {{0, 0, 100, 100, "  a & b \"c\" "}})},
    {"the root's name is taken, whatever it is; only the first section counts",
     "<?xml version=\"1.0\" ?><!-- lead --><other><Messages><k>v</k></Messages><Messages><k2>v2</k2></Messages>"
     "<Windows><Window name=\"A\"/></Windows></other>",
     store("other", {{"k", "v"}}, {{0, 0, 100, 100, "A"}})},
    {"a root without Windows empties the records",
     "<xmlfile><Messages><k>v</k></Messages></xmlfile>", store("xmlfile", {{"k", "v"}}, {})},
    {"CR LF and CR line ends", "<r>\r\n<Messages>\r\n<k>v\r\nw</k>\r</Messages>\r<Windows>\r<Window x=\"3\"/>\r\n</Windows></r>\r\n",
     store("r", {{"k", "v w"}}, {{3, 0, 100, 100, "Untitled"}})},
    {"whatever follows a NUL byte is not read",
     "<r><Windows><Window x=\"1\"/></Windows></r>\0<Windows><Window/></Windows>"s,
     store("r", {}, {{1, 0, 100, 100, "Untitled"}})},
    {"UTF-8 names and values", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r><Messages><schlüssel>wert ä</schlüssel>"
     "</Messages><Windows><Window name=\"日本\"/></Windows></r>",
     store("r", {{"schlüssel", "wert ä"}}, {{0, 0, 100, 100, "日本"}})},
    {"cut inside a UTF-8 character",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r><Windows><Window name=\"\xf0", std::nullopt},
    {"no root element", "<?xml version=\"1.0\" ?>\n<!-- nothing else -->\n", std::nullopt},
    {"not well-formed: cut short", "<xmlfile><Windows><Window name=\"Playlist\" x=", std::nullopt},
    {"not well-formed: wrong end tag", "<r><Windows></Window></r>", std::nullopt},
    {"not XML at all", "ID3 binary \x01\x02", std::nullopt},
    {"empty file", "", std::nullopt},
    {"missing file", std::nullopt, std::nullopt},
};

// "a root without Windows" -> "ARootWithoutWindows"
std::string testName(const char* label)
{
    // googletest takes only letters, digits and underscores in these names and wants them unique,
    // so two labels must differ in more than punctuation. Each run of other characters is dropped
    // and the next letter raised: "not well-formed: cut short" becomes "NotWellFormedCutShort".
    std::string name;
    bool wordStart = true;
    for (const char* c = label; *c; ++c) {
        // The cast matters for bytes above 127, which may be negative as char; isalnum and toupper
        // are undefined for those.
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        wordStart = false;
    }
    return name;
}

// ScratchFolder already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class SettingsLoad : public ScratchFolder, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoad, GivesTheExpectedStore)
{
    const LoadCase& c = GetParam();
    // Without content nothing is written, and the path stays absent in the fresh folder.
    if (c.file)
        writeFile(path(), *c.file);
    SettingsStore loaded = filledStore();
    loaded.load(path());
    // For an unusable file the comparison is with a newly built filledStore(), not with a copy of
    // what load worked on.
    expectStore(loaded, c.expected.value_or(filledStore()));
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsLoad, ::testing::ValuesIn(loadCases),
                         [](const auto& info) { return testName(info.param.label); });

using LoadingSettings = ScratchFolder;

TEST_F(LoadingSettings, ADirectoryInPlaceOfTheFileLeavesTheStoreAsItWas)
{
    // On Linux a directory can be opened for reading and only the read itself fails, so a
    // successful open does not prove there is content.
    std::filesystem::create_directory(path());
    SettingsStore loaded = filledStore();
    loaded.load(path());
    expectStore(loaded, filledStore());
}

} // namespace
