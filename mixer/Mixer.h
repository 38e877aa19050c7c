// TEMPORARY stand-in until the real piece lands; delete then.
#pragma once
#include <QDialog>
class CQ58_2Dlg;
class Mixer : public QDialog {
public:
    explicit Mixer(CQ58_2Dlg* p);
    int create() { return 1; }
    void applyEqualiser() {}
    void applyEqualiserSwitch() {}
    float volume = 1.0f; int mute = 0; float pan = 0.0f;
};
