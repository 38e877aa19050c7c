#include "engine/DecodeErrors.h"

namespace engine::detail {

Result decodeErrorResult(GstMessage* message, bool network)
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const bool notFound = error->domain == GST_RESOURCE_ERROR && error->code == GST_RESOURCE_ERROR_NOT_FOUND;
    g_error_free(error);
    if (notFound)
        return ResultFileNotFound;
    // The reading end (file or HTTP) failing is a load or connection failure whatever its error
    // says (a refused connection comes as a generic stream error); everything else failed to decode.
    // A bin holding the reading end carries its flag too, but speaks for what it decodes.
    GstObject* origin = GST_MESSAGE_SRC(message);
    if (GST_IS_ELEMENT(origin) && !GST_IS_BIN(origin) && GST_OBJECT_FLAG_IS_SET(origin, GST_ELEMENT_FLAG_SOURCE))
        return network ? ResultNetConnect : ResultFileBad;
    return ResultFormat;
}

} // namespace engine::detail
