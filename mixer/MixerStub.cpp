// TEMPORARY stand-in until the real piece lands; delete then.
#include "mixer/Mixer.h"
#include "app/CQ58_2Dlg.h"
Mixer::Mixer(CQ58_2Dlg* p) : QDialog(p) {}
