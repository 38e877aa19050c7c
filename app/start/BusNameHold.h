// The player's name on the session bus, taken from the first moments of its start (no toolkit
// loaded yet) so that a file given to play may sound at once: a second start finds the name taken
// and hands its locations over, as it does once the windows run. The windows' own connection takes
// the name over; the hold lets it.
#pragma once

typedef struct DBusConnection DBusConnection;

// The player's name on the bus, as MPRIS names players.
constexpr const char* PlayerBusName = "org.mpris.MediaPlayer2.vellumtrope";

// Whether a session bus is there to ask: otherwise libdbus would try to launch one through X11 and
// leave it running.
bool sessionBusConfigured();

class BusNameHold {
public:
    enum class Result { Held, NotHeld, NoBus };

    BusNameHold() = default;
    ~BusNameHold() { release(); }
    BusNameHold(const BusNameHold&) = delete;
    BusNameHold& operator=(const BusNameHold&) = delete;

    // Asks for `name`, allowing it to be replaced. NotHeld when another holds it or the bus did not
    // answer in time; NoBus when there is no session bus to ask.
    Result take(const char* name);
    // Closes the connection: a name still held is free again.
    void release();

private:
    DBusConnection* connection = nullptr;
};
