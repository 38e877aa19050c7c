// What the windows take while the engine waits for a stream to open: they keep painting and
// ticking, and of the user's input only two things get through, the player's Stop button and a
// close of the player window. Either ends the wait (the engine is released, so the open answers
// at once and reports nothing); everything else the user does meanwhile is dropped.
#pragma once

#include <QObject>

class AudioEngine;

class WaitInput : public QObject {
public:
    explicit WaitInput(AudioEngine& engine) : engine(engine) {}

    // One round of events; the engine calls it repeatedly while it waits.
    void pump();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    AudioEngine& engine;
    bool closing = false;
};
