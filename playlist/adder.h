// The small dialog in which the user types a location (a path or a URL) to append.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

class adder : public QDialog {
    Q_OBJECT
public:
    // What exec() gives for each way of leaving: "ADD" gives 0.
    enum Result { IDOK = 1, IDCANCEL = 2, IDABORT = 3 };

    explicit adder(QWidget* owner);
    // Runs the dialog until it is left and gives its result. Only the owner is blocked meanwhile.
    int DoModal();
    std::string getEnteredText() const { return enteredText; }

    void OnAddClicked();

public slots:
    void accept() override;     // Enter
    void reject() override;     // Esc and the close box

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* edit;
    std::string enteredText;
};
