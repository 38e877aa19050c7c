// TEMPORARY stand-in until the real piece lands; delete then.
#pragma once
#include <QTableWidget>
#include <cstdint>
#include <string>
#include <vector>
class CFileDropListCtrl;
using DropCallback = void (*)(CFileDropListCtrl*, const std::string&, std::uint32_t&);
enum : std::uint32_t { DropModeFiles = 1, DropModeFolders = 2, DropModeDuplicates = 4, DropModeFilterExtension = 0x10, DropModeCallback = 0x20, DroppedFolder = 0x40, DroppedFile = 0x80 };
struct DropAcceptMode { std::uint32_t flags = 3; std::string extension; DropCallback callback = nullptr; };
constexpr int LVSCW_AUTOSIZE = -1; constexpr int LVNI_SELECTED = 2;
class CFileDropListCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CFileDropListCtrl(QWidget* p) : QTableWidget(p) { setSelectionBehavior(SelectRows); setSelectionMode(ExtendedSelection); }
    int InsertColumn(int c, const std::string& h, int w) { insertColumn(c); setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromStdString(h))); setColumnWidth(c, w); return c; }
    int GetItemCount() const { return rowCount(); }
    int InsertItem(int i, const std::string& t) { insertRow(i); setItem(i, 0, new QTableWidgetItem(QString::fromStdString(t))); return i; }
    bool SetItemText(int r, int c, const std::string& t) { setItem(r, c, new QTableWidgetItem(QString::fromStdString(t))); return true; }
    std::string GetItemText(int r, int c) const { auto* i = item(r, c); return i ? i->text().toStdString() : std::string(); }
    bool DeleteItem(int r) { if (r < 0 || r >= rowCount()) return false; removeRow(r); return true; }
    bool DeleteAllItems() { setRowCount(0); return true; }
    int GetNextItem(int start, int) const { for (int r = start + 1; r < rowCount(); ++r) if (selectionModel()->isRowSelected(r, QModelIndex())) return r; return -1; }
    void SetColumnWidth(int c, int) { resizeColumnToContents(c); }
    bool SetAcceptMode(const DropAcceptMode& m) { mode = m; return true; }
    void OnDropFiles(const std::vector<std::string>& paths) { for (auto p : paths) { std::uint32_t k = DroppedFile; mode.callback(this, p, k); } }
    DropAcceptMode mode;
signals:
    void listDoubleClicked();
    void locationsDropped(const std::vector<std::string>& urls);
};
