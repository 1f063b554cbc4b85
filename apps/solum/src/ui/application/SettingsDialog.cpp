/*
 * Runs a preferences window in which a list row and a page stack index are the same number:
 * addPage appends to both, and a selection change copies the row to the stack. Buttons reach the
 * pages through signals: OK emits accepted and Apply emits applied, both bound to a page's apply
 * slot, while Cancel leads to cancel and Restore Defaults to revert. OK and Apply first pass
 * settingsWritable, so neither asks a page to save into a file that cannot be written.
 */
#include "ui/application/SettingsDialog.h"

#include "ui/application/CategoryListDelegate.h"
#include "ui/application/SettingsPageBase.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Hueloom {
namespace UI {

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
    , leftColumn(new QVBoxLayout)
    , rightColumn(new QVBoxLayout)
    , categories(new QListWidget(this))
    , pages(new QStackedWidget(this))
    , buttons(new QDialogButtonBox(this))
{
    setWindowTitle(tr("Hueloom Preferences"));
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    columns->addLayout(leftColumn);
    columns->addLayout(rightColumn);
    layout->addLayout(columns);

    categories->setFixedWidth(160);
    categories->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    categories->setItemDelegate(new CategoryListDelegate(categories));
    connect(categories, &QListWidget::itemSelectionChanged, this, &SettingsDialog::categorySelectionChanged);
    leftColumn->addWidget(categories);
    rightColumn->addWidget(pages);

    buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply
                                | QDialogButtonBox::RestoreDefaults);
    // reject is QDialog's own, and its rejected signal is what calls cancel on the pages, so
    // closing with Escape cancels them too.
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &SettingsDialog::apply);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, &SettingsDialog::revert);
    layout->addWidget(buttons);
}

QSize SettingsDialog::sizeHint() const
{
    return QSize(640, 480);
}

void SettingsDialog::addPage(QWidget *page, bool selectFirst, const char *toolTip)
{
    // The window title is read once, here, so a page must have set it before it is added.
    auto *item = new QListWidgetItem(page->windowTitle());
    if (toolTip)
        item->setToolTip(tr(toolTip));
    categories->addItem(item);
    pages->addWidget(page);
    // The count is 1 only for the first page, so selectFirst has no effect on later ones.
    if (selectFirst && categories->count() == 1)
        categories->setCurrentRow(0);
    // Any widget can be a page, but only a SettingsPageBase is connected to the buttons and
    // initialized.
    if (auto *settingsPage = qobject_cast<SettingsPageBase *>(page)) {
        connect(this, &QDialog::accepted, settingsPage, &SettingsPageBase::apply);
        connect(this, &SettingsDialog::applied, settingsPage, &SettingsPageBase::apply);
        connect(this, &QDialog::rejected, settingsPage, &SettingsPageBase::cancel);
        connect(this, &SettingsDialog::reverted, settingsPage, &SettingsPageBase::revert);
        settingsPage->initialize();
    }
}

QPushButton *SettingsDialog::button(QDialogButtonBox::StandardButton which) const
{
    return buttons->button(which);
}

void SettingsDialog::selectCategory(int index)
{
    pages->setCurrentIndex(index);
}

void SettingsDialog::selectCategory(QWidget *page)
{
    // The stack index serves as the list row, which holds as long as both are filled by addPage
    // alone. A page that was never added gives -1.
    const int index = pages->indexOf(page);
    categories->setCurrentRow(index);
    pages->setCurrentIndex(index);
}

void SettingsDialog::categorySelectionChanged()
{
    pages->setCurrentIndex(categories->currentRow());
}

void SettingsDialog::apply()
{
    if (settingsWritable())
        emit applied();
}

void SettingsDialog::revert()
{
    emit reverted();
}

void SettingsDialog::accept()
{
    // QDialog::accept hides the window and emits accepted, the signal on which pages save, so the
    // check has to come first.
    if (settingsWritable())
        QDialog::accept();
}

bool SettingsDialog::settingsWritable()
{
    // Built without arguments, like the object in SettingsPage::apply, so both address the same
    // store.
    const QSettings settings;
    if (settings.isWritable())
        return true;
    QMessageBox::critical(
        this, tr("Error"),
        tr("The preferences could not be saved: the settings file \"%1\" cannot be written.").arg(settings.fileName()));
    return false;
}

} // namespace UI
} // namespace Hueloom
