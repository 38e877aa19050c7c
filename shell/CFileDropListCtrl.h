// A report-style list (rows of text cells under column headings) that accepts files and folders
// dropped from a file manager, and stream URLs dragged from a browser.
//
// Each dropped path has its symbolic link resolved, is checked against the accept mode, and is
// then either inserted at the top of the list or handed to the accept mode's callback. Dropped
// http(s) URLs are not paths: they are announced through locationsDropped.
#pragma once

#include "shell/ColumnWidths.h"
#include "shell/DropAcceptMode.h"

#include <QTableView>

#include <string>
#include <vector>

class ListTextModel;

constexpr int LVSCW_AUTOSIZE = -1;      // SetColumnWidth: fit the widest cell of the column
constexpr unsigned LVNI_SELECTED = 2;   // GetNextItem: the next selected row

class CFileDropListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CFileDropListCtrl(QWidget* parent);

    int InsertColumn(int column, const std::string& heading, int width);
    int GetItemCount() const;
    // Inserts a row labelled `text` at `index` (at the end when past it); gives the new row's index.
    int InsertItem(int index, const std::string& text);
    bool SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    bool DeleteItem(int row);
    bool DeleteAllItems();
    // The first selected row after `start` (-1 starts at the top), or -1. `flags` must be LVNI_SELECTED.
    int GetNextItem(int start, unsigned flags) const;
    // A width in pixels, or LVSCW_AUTOSIZE.
    bool SetColumnWidth(int column, int width);
    // The first row whose label equals `text` ignoring case, or -1.
    int FindItem(const std::string& text) const;

    // Refuses (and keeps the current mode) a callback mode without a callback.
    bool SetAcceptMode(const DropAcceptMode& newMode);
    // Runs the dropped paths, in order, through link resolution, the check and the delivery.
    void OnDropFiles(const std::vector<std::string>& paths);
    // The stored target of a symbolic link (a relative one taken against the link's folder), or
    // empty when `path` is no link.
    static std::string ResolveShortcut(const std::string& path);
    // Whether `path` is accepted under the mode; sets `kind` to DroppedFile or DroppedFolder.
    bool CheckDroppedPath(const std::string& path, std::uint32_t& kind) const;
    // The own insertion: at the top, skipping a path the list already has unless duplicates are
    // allowed. Gives the new row's index or -1.
    virtual int AddDroppedPath(const std::string& path);

signals:
    // A left double click anywhere in the list, on a row or not.
    void listDoubleClicked();
    // Keys for what the mouse does: Enter as a double click, Delete for the owner's Remove.
    void returnPressed();
    void deletePressed();
    void locationsDropped(const std::vector<std::string>& urls);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void dropPath(std::string path);
    int textWidth(const std::string& text) const;
    void forgetWidths(int row);

    DropAcceptMode mode;
    ListTextModel* cells;
    ColumnWidths widths;
};
