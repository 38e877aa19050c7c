#include "playlist/adder.h"

#include "shell/DialogUnits.h"

#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace {

// Takes the input from one window while a dialog runs, as the dialog framework does with a modal
// dialog's owner. Qt passes a disabled state on to the windows a window owns (the playlist, the
// mixer, this dialog), so those get theirs back. (Qt's own window modality would block them all.)
class OwnerBlock {
public:
    explicit OwnerBlock(QWidget* owner) : owner(owner), wasEnabled(owner && owner->isEnabled())
    {
        if (!wasEnabled)
            return;
        std::vector<QWidget*> ownedWindows;
        for (QObject* child : owner->children())
            if (auto* window = qobject_cast<QWidget*>(child); window && window->isWindow() && window->isEnabled())
                ownedWindows.push_back(window);
        owner->setEnabled(false);
        for (QWidget* window : ownedWindows)
            window->setEnabled(true);
    }
    ~OwnerBlock()
    {
        if (wasEnabled)
            owner->setEnabled(true);
    }
    OwnerBlock(const OwnerBlock&) = delete;
    OwnerBlock& operator=(const OwnerBlock&) = delete;

private:
    QWidget* owner;
    bool wasEnabled;
};

} // namespace

adder::adder(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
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

    setFixedSize(dlu.x(252), dlu.y(28));
}

int adder::DoModal()
{
    const OwnerBlock blocked(parentWidget());
    setEnabled(true);   // a further dialog opened from the playlist is born disabled with its owner
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::exit);
    show();
    // The field takes the keys at every opening, wherever the focus was before.
    activateWindow();
    edit->setFocus();
    return loop.exec();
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
