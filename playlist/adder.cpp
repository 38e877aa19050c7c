#include "playlist/adder.h"

#include "shell/DialogUnits.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

adder::adder(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // Only the owner is blocked while typing; the playlist window stays usable.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Dialog"));
    setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    const DialogUnits dlu(font());

    auto* addButton = new QPushButton(QStringLiteral("ADD"), this);
    setControlId(addButton, 1029);
    addButton->setGeometry(dlu.rect(194, 7, 50, 14));
    addButton->setAutoDefault(false);
    addButton->setFocusPolicy(Qt::ClickFocus);
    connect(addButton, &QPushButton::clicked, this, &adder::OnAddClicked);

    edit = new QLineEdit(this);
    setControlId(edit, 1028);
    edit->setGeometry(dlu.rect(7, 7, 186, 14));
    edit->setFocus();

    setFixedSize(dlu.x(252), dlu.y(28));
}

void adder::OnAddClicked()
{
    enteredText = QFile::encodeName(edit->text()).toStdString();
    done(0);
}

void adder::accept()
{
    enteredText = QFile::encodeName(edit->text()).toStdString();
    done(IDOK);
}

void adder::reject()
{
    done(IDCANCEL);
}

void adder::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
