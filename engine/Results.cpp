/*
 * Maps a result code to a fixed English text; the strings are literals, so the caller never frees
 * them and they stay valid for the whole run.
 */
#include "engine/EngineApi.h"

namespace engine {

const char* resultText(Result result)
{
    switch (result) {
    case ResultOk: return "No errors.";
    case ResultNotInitialised: return "The system has not been initialised. ";
    case ResultAlreadyInitialised: return "This setting must be made before the system is initialised. ";
    case ResultOutput: return "The output device could not be opened. ";
    case ResultNotRegularFile: return "The location is not a regular file. ";
    case ResultFileBad: return "Error loading file. ";
    case ResultFileCouldNotSeek:
        return "Couldn't perform seek operation.  This is a limitation of the medium (ie netstreams) or the file format. ";
    case ResultFileNotFound: return "File not found. ";
    case ResultFormat: return "Unsupported file or audio format. ";
    case ResultInvalidHandle: return "An invalid object handle was used. ";
    case ResultInvalidParam: return "An invalid parameter was passed to this function. ";
    case ResultNetConnect: return "Couldn't connect to the specified host. ";
    case ResultNetUrl: return "The specified URL couldn't be resolved. ";
    // Codes without a case land here, so the function never returns null; a new code needs its own
    // case above to get a specific text.
    default: return "Unknown error.";
    }
}

} // namespace engine
