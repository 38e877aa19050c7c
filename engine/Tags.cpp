#include "engine/Tags.h"

#include <cstring>

namespace engine::detail {
namespace {

constexpr const char* ShownFields[] = {GST_TAG_TITLE, GST_TAG_ARTIST, GST_TAG_ALBUM};

// Cuts `text` (UTF-8) to at most ShownTagBytes, before the character that would cross the bound.
void cutToBound(gchar* text)
{
    std::size_t length = std::strlen(text);
    if (length <= ShownTagBytes)
        return;
    length = ShownTagBytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    text[length] = '\0';
}

void takeString(const GstTagList* list, const char* tag, std::string& field)
{
    gchar* value = nullptr;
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
    takeString(list, GST_TAG_TITLE, tags.title);
    takeString(list, GST_TAG_ARTIST, tags.artist);
    takeString(list, GST_TAG_ALBUM, tags.album);
    gst_tag_list_unref(list);
}

GstTagList* shownTags(const GstTagList* tags)
{
    GstTagList* shown = nullptr;
    for (const char* field : ShownFields) {
        gchar* value = nullptr;
        if (gst_tag_list_get_string(tags, field, &value) && value && *value) {
            cutToBound(value);
            if (!shown)
                shown = gst_tag_list_new_empty();
            gst_tag_list_add(shown, GST_TAG_MERGE_REPLACE, field, value, nullptr);
        }
        g_free(value);
    }
    return shown;
}

} // namespace engine::detail
