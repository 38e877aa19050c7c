/*
 * Handles title, artist and album through one table of tags and fields: shownTags builds the
 * bounded list to pass on, and mergeTags copies a tag message's values into the matching fields.
 */
#include "engine/Tags.h"

#include <cstring>

namespace engine::detail {
namespace {

struct ShownField {
    const char* tag;
    std::string SoundTags::*field;
};
constexpr ShownField Shown[] = {
    {GST_TAG_TITLE, &SoundTags::title}, {GST_TAG_ARTIST, &SoundTags::artist}, {GST_TAG_ALBUM, &SoundTags::album}};

// Cuts `text` (UTF-8) to at most ShownTagBytes, before the character that would cross the bound.
void cutToBound(gchar* text)
{
    std::size_t length = std::strlen(text);
    if (length <= ShownTagBytes)
        return;
    length = ShownTagBytes;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first byte. If
    // a three-byte character starts at 65535, index 65536 is a continuation and the text ends
    // before 65535.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    text[length] = '\0';
}

void takeString(const GstTagList* list, const char* tag, std::string& field)
{
    gchar* value = nullptr;
    // An absent or empty value leaves the field untouched.
    if (gst_tag_list_get_string(list, tag, &value) && value && *value)
        field = value;
    g_free(value);
}

} // namespace

void mergeTags(GstMessage* message, SoundTags& tags)
{
    GstTagList* list = nullptr;
    gst_message_parse_tag(message, &list);
    if (!list)
        return;
    for (const ShownField& shown : Shown)
        takeString(list, shown.tag, tags.*shown.field);
    gst_tag_list_unref(list);
}

GstTagList* shownTags(const GstTagList* tags)
{
    GstTagList* shown = nullptr;
    for (const ShownField& field : Shown) {
        gchar* value = nullptr;
        if (gst_tag_list_get_string(tags, field.tag, &value) && value && *value) {
            cutToBound(value);
            // Made only for the first value found, so null means none.
            if (!shown)
                shown = gst_tag_list_new_empty();
            gst_tag_list_add(shown, GST_TAG_MERGE_REPLACE, field.tag, value, nullptr);
        }
        g_free(value);
    }
    return shown;
}

} // namespace engine::detail
