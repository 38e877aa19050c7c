// TEMPORARY stand-in until the real piece lands; delete then.
#pragma once
#include <string>
#include <QWidget>
class CFolderDialog { public: enum { IDOK = 1, IDCANCEL = 2 }; CFolderDialog(std::string, unsigned, QWidget*) {} int DoModal() { return IDCANCEL; } std::string GetSelectedFolder() const { return {}; } };
