#include "engine/Tags.h"

namespace engine::detail {
namespace {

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

} // namespace engine::detail
